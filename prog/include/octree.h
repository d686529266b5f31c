// A node of the colour octree that builds an optimised palette: depth 0 is
// the root, depth 8 holds one node per distinct colour, and a reduced node
// stands as a leaf for all the colours of the children merged into it.
#ifndef TESMAR_OCTREE_H
#define TESMAR_OCTREE_H

#include <cstdint>

struct OctTreeNode {
    // Child k covers octant k = (blue bit << 2) | (green bit << 1) | red bit.
    OctTreeNode *Children[8];
    OctTreeNode *Next;  // link in its level list, or in the free pool
    // Sums and count of the colours that reached the node. 64 bits: one
    // leaf of a large image passes 2^32 / 255 pixels.
    uint64_t SumR, SumG, SumB;
    uint64_t PixelCount;
    uint32_t MeanR, MeanG, MeanB;  // a leaf's palette colour
    int32_t PaletteIndex;
    int32_t IsLeaf;
    uint32_t ChildMask;  // bit k set when child k exists
};

#endif
