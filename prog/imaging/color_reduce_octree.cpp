// The colour octree: insertion with reduction to a bounded number of
// leaves, the palette of its leaves, nearest-leaf lookup, clearing and
// copying. Nodes are listed per depth in the palette state: Levels[7] holds
// the root and depth 1, Levels[6] depth 2, .. Levels[0] depth 8.
#include <cstring>

#include "core/error_box.h"
#include "imaging/color_reduce.h"
#include "imaging/pixmap_buffer.h"

namespace {

constexpr int kMaxLeavesWhileInserting = 256;

int LevelOfDepth(int depth) { return depth == 0 ? 7 : 8 - depth; }

void ListPush(OctTreeNode **list, OctTreeNode *node) {
    node->Next = *list;
    *list = node;
}

bool ListRemove(OctTreeNode **list, OctTreeNode *node) {
    for (OctTreeNode **at = list; *at; at = &(*at)->Next) {
        if (*at == node) {
            *at = node->Next;
            node->Next = nullptr;
            return true;
        }
    }
    return false;
}

// Every listed node goes back to the pool; the tree is empty afterwards.
void NodesRelease(PaletteState *state) {
    for (OctTreeNode *&list : state->Levels) {
        while (list) {
            OctTreeNode *next = list->Next;
            OctTreeNodeFree(list);
            list = next;
        }
    }
    state->Root = nullptr;
    state->LeafCount = 0;
}

// Bits of v spread three apart, the most significant bit first: bit 7 of v
// goes to bit 0, bit 6 to bit 3, .. bit 0 to bit 21.
struct SpreadTable {
    uint32_t Entry[256];
    SpreadTable() {
        for (int v = 0; v < 256; v++) {
            uint32_t spread = 0;
            for (int j = 0; j < 8; j++)
                if (v & (0x80 >> j)) spread |= 1u << (3 * j);
            Entry[v] = spread;
        }
    }
};

// For every child mask and octant k: the first of k^1, k^2, k^4 (one
// channel off), k^3, k^5, k^6 (two off) that exists, else k^7.
struct NearestTable {
    uint8_t Entry[256][8];
    NearestTable() {
        static const int order[6] = {1, 2, 4, 3, 5, 6};
        for (int mask = 0; mask < 256; mask++) {
            for (int k = 0; k < 8; k++) {
                int chosen = k ^ 7;
                for (int flip : order) {
                    if (mask & (1 << (k ^ flip))) {
                        chosen = k ^ flip;
                        break;
                    }
                }
                Entry[mask][k] = static_cast<uint8_t>(chosen);
            }
        }
    }
};

const NearestTable &Nearest() {
    static const NearestTable table;
    return table;
}

// Merges the children of one node of the deepest level but one into it.
// False when there is nothing left to merge.
bool ReduceOnce(PaletteState *state) {
    int lowest = 0;
    while (lowest < 7 && !state->Levels[lowest]) lowest++;
    if (lowest > 5) return false;
    OctTreeNode *node = state->Levels[lowest + 1];
    while (node && node->IsLeaf) node = node->Next;
    if (!node) return false;
    for (int k = 0; k < 8; k++) {
        OctTreeNode *child = node->Children[k];
        if (!child) continue;
        node->SumR += child->SumR;
        node->SumG += child->SumG;
        node->SumB += child->SumB;
        node->PixelCount += child->PixelCount;
        node->Children[k] = nullptr;
        node->ChildMask &= ~(1u << k);
        if (child->IsLeaf) state->LeafCount--;
        // A node missing from its list may be held elsewhere; it is not
        // handed out again.
        if (ListRemove(&state->Levels[lowest], child))
            OctTreeNodeFree(child);
        else
            ErrorBox("Internal error during oct tree reduction", nullptr);
    }
    node->IsLeaf = 1;
    state->LeafCount++;
    return true;
}

void PaletteNumber(OctTreeNode *node, PaletteState *state, int *next) {
    if (!node->IsLeaf) {
        for (OctTreeNode *child : node->Children)
            if (child) PaletteNumber(child, state, next);
        return;
    }
    if (*next >= 256) return;
    const uint64_t count = node->PixelCount;
    node->MeanR = count ? static_cast<uint32_t>(node->SumR / count) : 0;
    node->MeanG = count ? static_cast<uint32_t>(node->SumG / count) : 0;
    node->MeanB = count ? static_cast<uint32_t>(node->SumB / count) : 0;
    node->PaletteIndex = *next;
    PALETTEENTRY &entry = state->Palette.palPalEntry[*next];
    entry.peRed = static_cast<BYTE>(node->MeanR);
    entry.peGreen = static_cast<BYTE>(node->MeanG);
    entry.peBlue = static_cast<BYTE>(node->MeanB);
    entry.peFlags = PC_RESERVED;
    ++*next;
}

OctTreeNode *NodeCopy(const OctTreeNode *from, int depth, PaletteState *dst) {
    OctTreeNode *node = OctTreeNodeAlloc();
    if (!node) return nullptr;
    node->SumR = from->SumR;
    node->SumG = from->SumG;
    node->SumB = from->SumB;
    node->PixelCount = from->PixelCount;
    node->MeanR = from->MeanR;
    node->MeanG = from->MeanG;
    node->MeanB = from->MeanB;
    node->PaletteIndex = from->PaletteIndex;
    node->IsLeaf = from->IsLeaf;
    ListPush(&dst->Levels[LevelOfDepth(depth)], node);
    if (node->IsLeaf) dst->LeafCount++;
    for (int k = 0; k < 8; k++) {
        if (!from->Children[k] || depth >= 8) continue;
        OctTreeNode *child = NodeCopy(from->Children[k], depth + 1, dst);
        if (!child) return nullptr;  // what was made is listed and goes with the clear
        node->Children[k] = child;
        node->ChildMask |= 1u << k;
    }
    return node;
}

}  // namespace

uint32_t OctTreePathCode(uint32_t colour) {
    static const SpreadTable spread;
    return spread.Entry[(colour >> 16) & 255] << 2 | spread.Entry[(colour >> 8) & 255] << 1 |
           spread.Entry[colour & 255];
}

int OctTreeNearest(uint32_t childMask, int octant) {
    return Nearest().Entry[childMask & 255][octant & 7];
}

int OctTreeInsert(uint32_t colour, PaletteState *state) {
    // Without leaves nothing listed is of use; a walk cut short by a failed
    // allocation may have left some nodes.
    if (state->LeafCount == 0) NodesRelease(state);
    if (!state->Root) {
        OctTreeNode *root = OctTreeNodeAlloc();
        if (!root) return 0;
        state->Root = root;
        ListPush(&state->Levels[7], root);
    }
    const uint32_t path = OctTreePathCode(colour);
    OctTreeNode *node = state->Root;
    for (int depth = 1; depth <= 8 && !node->IsLeaf; depth++) {
        const int k = (path >> (3 * (depth - 1))) & 7;
        OctTreeNode *child = node->Children[k];
        if (!child) {
            child = OctTreeNodeAlloc();
            if (!child) return 0;
            node->Children[k] = child;
            node->ChildMask |= 1u << k;
            ListPush(&state->Levels[LevelOfDepth(depth)], child);
            if (depth == 8) {
                child->IsLeaf = 1;
                state->LeafCount++;
            }
        }
        node = child;
    }
    if (node->IsLeaf) {
        node->SumR += colour & 255;
        node->SumG += (colour >> 8) & 255;
        node->SumB += (colour >> 16) & 255;
        node->PixelCount++;
    }
    // One reduction may merge a node of a single child and leave the count
    // as it was; reducing until the bound holds keeps the tree to a fixed
    // size whatever the image (a noisy image would otherwise grow a new
    // branch for every pixel).
    while (state->LeafCount > kMaxLeavesWhileInserting && ReduceOnce(state)) {
    }
    return 1;
}

void OctTreeReduce(PaletteState *state) { ReduceOnce(state); }

int OctTreeMakePalette(PaletteState *state) {
    return OctTreeMakePaletteOf(state, kOctTreeMaxColors);
}

int OctTreeMakePaletteOf(PaletteState *state, int maxColors) {
    while (state->LeafCount > maxColors && ReduceOnce(state)) {
    }
    int count = 0;
    if (state->Root) PaletteNumber(state->Root, state, &count);
    state->Palette.palVersion = 0x300;
    state->Palette.palNumEntries = static_cast<WORD>(count);
    state->Built = count > 0;
    return count;
}

int OctTreeLookup(uint32_t colour, OctTreeNode *root, int *r, int *g, int *b) {
    *r = *g = *b = 0;
    if (!root) return 0;
    uint32_t path = OctTreePathCode(colour);
    OctTreeNode *node = root;
    for (int depth = 0; !node->IsLeaf; depth++) {
        if (depth >= 8 || !node->ChildMask) return 0;  // only a walk cut short leaves such a node
        int k = (path >> (3 * depth)) & 7;
        if (!node->Children[k]) {
            const int n = OctTreeNearest(node->ChildMask, k);
            for (int channel = 0; channel < 3; channel++) {
                const int bit = 1 << channel;
                if (!((n ^ k) & bit)) continue;
                uint32_t rest = 0;
                for (int j = depth + 1; j < 8; j++) rest |= 1u << (3 * j + channel);
                // The colour stands at the near edge of the half it moves
                // to: the top of a lower half, the bottom of an upper one.
                if (n & bit)
                    path &= ~rest;
                else
                    path |= rest;
            }
            k = n;
        }
        node = node->Children[k];
        if (!node) return 0;
    }
    *r = static_cast<int>(node->MeanR);
    *g = static_cast<int>(node->MeanG);
    *b = static_cast<int>(node->MeanB);
    return node->PaletteIndex;
}

void OctTreeClear(PaletteState *state) {
    NodesRelease(state);
    state->Built = 0;
}

int OctTreeCopy(PaletteState *dst, const PaletteState *src) {
    OctTreeClear(dst);
    if (!src->Root) return 1;
    dst->Root = NodeCopy(src->Root, 0, dst);
    if (!dst->Root) {
        OctTreeClear(dst);
        return 0;
    }
    return 1;
}
