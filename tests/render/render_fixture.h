// Volumes and views for the renderer's tests: a View with the defaults a new
// view starts with, for a volume filled by a function of the voxel position.
#ifndef TESMAR_TESTS_RENDER_FIXTURE_H
#define TESMAR_TESTS_RENDER_FIXTURE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/render_context.h"
#include "view.h"
#include "volume.h"

typedef std::function<int(int x, int y, int z)> VoxelFunction;

// Made with VolumeCreate; free with FixtureVolumeFree.
Volume *FixtureVolume(int nx, int ny, int nz, const VoxelFunction &fill);
void FixtureVolumeFree(Volume *volume);

// A view of the volume at an image of width x height with the defaults of a
// new view; free with FixtureViewFree (before its volume).
View *FixtureView(Volume *volume, int width, int height);
void FixtureViewFree(View *view);

// Sets the rotation from a unit quaternion (w, x, y, z).
void FixtureSetRotation(View *view, float w, float x, float y, float z);
void FixtureSetTables(
    View *view, const std::function<void(int v, float *a, float *r, float *g, float *b)> &fill);

// The 24-bit image rows, bottom row first, without padding.
std::vector<uint8_t> FixtureImageBytes(const View *view);

// The renderer's own context for direct kernel calls: the view's values,
// its acceleration arrays built first.
struct KernelBench {
    View *view;
    FixedRenderContext context;
    FixedRay ray;
};
void KernelBenchPrepare(KernelBench *bench, View *view);
// Origin in voxel coordinates and a direction; the ray set-up completes it.
void KernelBenchAim(KernelBench *bench, const float origin[3], const float dir[3]);

// The same for the floating-point kernels: context and slice lists as the
// float driver prepares them for the view's current transform.
struct FloatKernelBench {
    View *view;
    FloatRenderContext context;
    FloatRay ray;
    bool lists;
};
void FloatKernelBenchPrepare(FloatKernelBench *bench, View *view);
// Aims the ray and, on the first call, prepares the slice lists for it.
void FloatKernelBenchAim(FloatKernelBench *bench, const float origin[3], const float dir[3]);
void FloatKernelBenchRelease(FloatKernelBench *bench);

// Unpacked channels of a kernel colour.
struct Rgb {
    int r, g, b;
};
Rgb Unpack(uint32_t packed);

#endif
