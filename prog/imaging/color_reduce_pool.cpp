// The pool of octree nodes: a palette build takes a bounded number of nodes
// and every render clears its tree, so freed nodes are kept and reused.
#include <cstdlib>
#include <cstring>

#include "core/error_box.h"
#include "imaging/color_reduce.h"

namespace {

OctTreeNode *FreeNodes = nullptr;
int FreeCount = 0;
int FailAfter = -1;

}  // namespace

OctTreeNode *OctTreeNodeAlloc() {
    OctTreeNode *node = nullptr;
    if (FailAfter != 0) {
        if (FailAfter > 0) FailAfter--;
        if (FreeNodes) {
            node = FreeNodes;
            FreeNodes = node->Next;
            FreeCount--;
            std::memset(node, 0, sizeof *node);
        } else {
            node = static_cast<OctTreeNode *>(std::calloc(1, sizeof(OctTreeNode)));
        }
    }
    if (!node) ErrorBox("OctTree Node allocate failed.", nullptr);
    return node;
}

void OctTreeNodeFree(OctTreeNode *node) {
    if (!node) return;
    node->Next = FreeNodes;
    FreeNodes = node;
    FreeCount++;
}

void OctTreePoolRelease() {
    int freed = 0;
    while (FreeNodes) {
        OctTreeNode *next = FreeNodes->Next;
        std::free(FreeNodes);
        FreeNodes = next;
        freed++;
    }
    if (freed != FreeCount) ErrorBox("Internal error freeing OctTree.", nullptr);
    FreeCount = 0;
}

int OctTreePoolCount() { return FreeCount; }

void OctTreeNodeSetFailAfter(int allocations) { FailAfter = allocations; }
