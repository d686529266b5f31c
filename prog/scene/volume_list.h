// Making, listing and freeing volumes, their normalised voxel spacing, the
// histogram and the memory totals shown by the About box.
#ifndef TESMAR_SCENE_VOLUME_LIST_H
#define TESMAR_SCENE_VOLUME_LIST_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "volume.h"

// The most voxels a volume may hold. Histogram counts are 32-bit, so a
// volume of more voxels could overflow a count.
#define VOLUME_MAX_VOXELS INT64_C(2147483647)

// nx*ny*nz computed without overflow; 0 when a dimension is not positive or
// the product exceeds VOLUME_MAX_VOXELS. Readers that allocate their own
// voxels check their dimensions with it.
int64_t VolumeVoxelCount(int64_t nx, int64_t ny, int64_t nz);

// Zero bytes the renderer needs before voxel 0 and after the last voxel:
// three voxels of reach on every axis (a cell corner one beyond the crop
// box, its far neighbour, and that neighbour's gradient).
int64_t VolumeGuardBytes(int64_t nx, int64_t ny);

// The one allocation of a volume's voxels, for its Nx, Ny and Nz: an
// uninitialised block of Nx*Ny*Nz bytes between zeroed guards, stored in
// Voxels and VoxelGuard. None when the dimensions are refused or memory
// is short; the caller shows its message.
unsigned char *VolumeVoxelsAllocate(Volume *v);
// The allocator behind it; tests put in one that fails.
extern void *(*VolumeVoxelsMalloc)(size_t bytes);

// The record and its 256-entry histogram with the values of a fresh volume
// (dimensions -1, coordinates 0..1, data range 0..255, spacing and zoom 1).
// Failures are shown by ErrorBox and give none.
Volume *VolumeAlloc();

// The readers' constructor: an uninitialised voxel block of nx*ny*nz bytes
// for the caller to fill, coordinates 0..n-1, spacing, path and short name;
// linked at the head of VolumeList. Dimensions that VolumeVoxelCount refuses
// fail like an allocation, with "Volume data allocation failed.".
Volume *VolumeCreate(int nx, int ny, int nz, const char *path);

// A volume's name as the window titles show it: the file part of the path
// with "(component)" when the file holds several (component not null), in
// ASCII lower case whatever the locale. Allocated; none when memory is short.
char *VolumeNameOf(const char *path, const char *component = nullptr);

void VolumeListAdd(Volume *v);

// Frees the volume and everything it owns; does not unlink it or touch its
// views. None is ignored.
void VolumeFree(Volume *v);

// A volume a reader is still making, freed unless it is released.
struct VolumeFreeDeleter {
    void operator()(Volume *v) const { VolumeFree(v); }
};
using VolumePtr = std::unique_ptr<Volume, VolumeFreeDeleter>;

// Unlinks the volume, clears CurrentVolume when it was that one, closes its
// view windows and frees it. A window the window system destroys later (its
// procedure is running) keeps a view of no volume until then. None is
// ignored.
void VolumeClose(Volume *v);
void VolumeCloseAll();

// Spacing and InvSpacing from the coordinates, sample counts and zoom. An
// axis with one sample or an empty coordinate range takes the step 1 (times
// its zoom); a scaled step that is zero or not finite counts as 1.
void VolumeComputeAspect(Volume *v);

void VolumeHistogram(Volume *v);

// Megabytes of voxels over VolumeList.
float VolumeMemoryMB();

// Megabytes of the image buffers of every view of every volume: the 24-bit
// image and, where there is one, the 8-bit copy, as their headers record.
float ViewMemoryMB();

#endif
