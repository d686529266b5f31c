// Building, sorting and freeing the six slice lists of a floating-point
// render, and the corner shades of a cell for the kernels.
#ifndef TESMAR_RENDER_SLICE_LISTS_H
#define TESMAR_RENDER_SLICE_LISTS_H

#include <cstddef>
#include <cstdint>

#include "render/render_context.h"

// 0, or -1 after an allocation failure (shown; no arrays left). Only the
// ray's Advance is read.
int PrepareSliceLists(FloatRenderContext *context, FloatRay *ray);
void FreeSliceLists(FloatRenderContext *context);
// Exchange sort, ascending; the order it leaves equal positions in is the
// order the kernels composite them.
void SortSliceList(SliceList *list);
// The eight corner shades of the cell at corner 0 (address; indices x, y, z)
// that extends by sx, sy, sz (+1 or -1) on each axis. Bit 0 of a corner's
// index is its x step, bit 1 y, bit 2 z; a corner whose bit is set in held
// keeps the shade it has. Always 1.
int ShadeCellCornersFloat(int32_t address, int sx, int sy, int sz,
                          const FloatRenderContext *context, int x, int y, int z, int depth,
                          float shades[8], uint32_t held);

// The allocator of the entry arrays; tests replace it to make one fail.
extern void *(*SliceListAllocate)(size_t bytes);

#endif
