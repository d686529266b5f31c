// The acceleration data that lets the ray kernels skip space that cannot
// show anything: the volume's per-block minimum/maximum array, and the
// view's empty-skip table and mask of visible 4 x 4 x 4 blocks.
#ifndef TESMAR_RENDER_ACCEL_ARRAYS_H
#define TESMAR_RENDER_ACCEL_ARRAYS_H

#include <cstdint>

struct View;
struct Volume;

struct BlockGrid {
    int32_t X, Y, Z;  // blocks per axis: (n + 3) / 4
    int64_t Count;
};

BlockGrid BlockGridOf(const Volume *volume);
// 32-bit words of a VoxelMask for the volume.
int64_t VoxelMaskWords(const Volume *volume);

// The coarse grid groups 4 x 4 x 4 blocks. Its mask follows the VoxelMask's
// words in the same allocation: a coarse bit is clear only when every block
// of the VoxelMask inside it is, so a walk may cross the coarse block without
// looking at its blocks.
BlockGrid CoarseGridOf(const Volume *volume);
int64_t CoarseMaskWords(const Volume *volume);

// 0 when the volume's MinMax was built; 1 after an allocation failure or a
// Stop (MinMax is then none).
int BuildMinMaxArray(View *view);
// 0, or -1 after an allocation failure.
int BuildEmptyArrayAndMask(View *view);

// Frees the view's EmptyArray and VoxelMask when the mask was built for
// another volume (or other dimensions) than the view's now, so that the next
// render rebuilds both at the right size.
void DiscardCachesOfOtherVolume(View *view);

#endif
