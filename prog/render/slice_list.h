// The section planes of one render, grouped by family and sorted along the
// family's axis or normal so that a ray finds its next plane by stepping one
// entry at a time.
#ifndef TESMAR_RENDER_SLICE_LIST_H
#define TESMAR_RENDER_SLICE_LIST_H

#include <cstdint>

struct SliceEntry {
    int16_t Id;
    int16_t VariableOpacity;  // non-zero: opacity from the alpha table at the value met
    float Position;  // voxel coordinate (axis families) or distance from SliceCenter along Normal
    float Opacity;
};

struct SliceList {
    int32_t Count;
    SliceEntry *Entries;  // ascending by Position; none when Count is 0
    int32_t Active;
    float Shade;
    float Normal[3];  // oblique families only
    float InvDot;     // oblique families only: 1 / (Normal . Advance), while Active
};

constexpr int kSliceListCount = 6;

#endif
