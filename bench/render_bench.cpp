// The renderer's speed: milliseconds per frame and rays per second for
// typical scenes of both drivers, and nanoseconds per cell step of one long ray.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/busy.h"
#include "core/transform_math.h"
#include "globals.h"
#include "imaging/gamma.h"
#include "imaging/pixmap_buffer.h"
#include "pixmap.h"
#include "render/accel_arrays.h"
#include "render/fixed_point.h"
#include "render/ray_kernels_fixed.h"
#include "render/ray_setup.h"
#include "render/render_drivers.h"
#include "render/render_entry.h"
#include "render/shading.h"
#include "scene/volume_list.h"
#include "surfaces.h"
#include "view.h"
#include "volume.h"

namespace {

// Times the renderer on synthetic cubes, so no data file is needed. Each frame benchmark builds a
// volume, fills in a view by hand, adds extras, renders once untimed to build the lazy structures,
// then times repeated renders of the same view. The single-ray benchmark skips the frame entry
// point: it prepares the arrays, shading tables and ray itself and calls one kernel in a loop.
// Both release the view first and the volume second, because the view only points at the volume
// and does not own it.
enum Scene { SmoothBall, SmallObject, Uniform };

// Voxel centres are mapped into a unit cube centred on zero, so the shapes keep their proportions
// at any n: with n = 256, x = 0 lies at 0.5 / 256 - 0.5 = -0.498. Values fall linearly from about
// 255 at the centre to 0 at the radius; halfway out, at r = 0.225, the large ball holds 127.
Volume *MakeVolume(int n, Scene scene) {
    Volume *volume = VolumeCreate(n, n, n, "bench.vol");
    for (int z = 0; z < n; z++) {
        for (int y = 0; y < n; y++) {
            for (int x = 0; x < n; x++) {
                double fx = (x + 0.5) / n - 0.5, fy = (y + 0.5) / n - 0.5, fz = (z + 0.5) / n - 0.5;
                double r = std::sqrt(fx * fx + fy * fy + fz * fz);
                int v = 0;
                if (scene == SmoothBall)
                    v = r < 0.45 ? static_cast<int>(255.0 * (1.0 - r / 0.45)) : 0;
                else if (scene == SmallObject)
                    v = r < 0.1 ? static_cast<int>(255.0 * (1.0 - r / 0.1)) : 0;
                else
                    v = 100;
                // x varies fastest, then y, then z. The casts make the index 64-bit before
                // multiplying, since n * n * n no longer fits an int from n = 1291 up. For n =
                // 256, voxel (1, 2, 3) is at 1 + 256 * (2 + 256 * 3) = 197121.
                volume->Voxels[x + static_cast<int64_t>(n) * (y + static_cast<int64_t>(n) * z)] =
                    static_cast<unsigned char>(v);
            }
        }
    }
    return volume;
}

void FreeVolume(Volume *volume) {
    // This unlinking is right only while the volume heads VolumeList: the head is moved to its
    // successor without looking at anything in front of it.
    VolumeList = volume->Next;
    if (volume->Next) volume->Next->Prev = nullptr;
    VolumeFree(volume);
}

// Gives a view that the caller releases with FreeView. The volume must outlive it, as only the
// pointer is stored.
View *MakeView(Volume *volume, int size, bool trilinear, bool lit) {
    // Zeroed memory matters: the fields not set below start as zero or null, which lets FreeView
    // pass pointers that were never allocated to free.
    View *view = static_cast<View *>(std::calloc(1, sizeof(View)));
    view->Volume = volume;
    view->HasVolume = 1;
    view->ImageWidth = view->ImageHeight = view->WindowWidth = view->WindowHeight = size;
    view->PixmapBlockSize = 1;
    // The image spans two units whatever its size: 512 pixels give 256 pixels per unit and 1/256
    // unit per pixel.
    view->PixelsPerUnit = size * 0.5f;
    view->UnitsPerPixel = view->ImageUnitsPerPixel = 1.0f / view->PixelsPerUnit;
    view->ImagePixelsPerUnit = view->PixelsPerUnit;
    Transform &t = view->Transform;
    // The squares of the four parts sum to 1, so the matrix made from them is a pure rotation. The
    // scale is kept apart in its own field.
    t.Quat[0] = 0.58794f;
    t.Quat[1] = 0.39285f;
    t.Quat[2] = 0.13795f;
    t.Quat[3] = 0.69352f;
    XformQuatToMatrix(&t);
    t.Scale = 0.5f;
    t.Flags = RotationValid;
    view->Pixmap = PixmapCreate(size, size, size, size);
    view->Lighting = lit;
    view->Interpolate = trilinear;
    view->Ambient = 0.4f;
    // Also of unit length: 0.0625 + 0.1875 + 0.75 = 1.
    view->Light[0] = 0.25f;
    view->Light[1] = 0.433f;
    view->Light[2] = 0.866f;
    int n[3] = {volume->Nx, volume->Ny, volume->Nz};
    for (int i = 0; i < 3; i++) {
        // The crop limit is the last voxel's index, not the count: 127 for 128 voxels, while the
        // slice plane sits at 64.
        view->CropMax[i] = n[i] - 1;
        view->SlicePlanes[i] = n[i] / 2;
        view->SliceDir[i] = 1;
    }
    // One entry for each value a voxel byte can take. The four tables are separate allocations
    // because FreeView frees them one by one.
    view->AlphaTable = static_cast<float *>(std::malloc(256 * sizeof(float)));
    view->RedTable = static_cast<float *>(std::malloc(256 * sizeof(float)));
    view->GreenTable = static_cast<float *>(std::malloc(256 * sizeof(float)));
    view->BlueTable = static_cast<float *>(std::malloc(256 * sizeof(float)));
    // A smooth opacity ramp: low values clear, denser toward the centre.
    for (int v = 0; v < 256; v++) {
        // The ramp starts from 0 at v = 20 and ends at 0.02 for v = 255; v = 137 gives 0.02 * 117
        // / 235, about 0.01. In the large ball this leaves everything beyond a radius of about
        // 0.413 clear.
        view->AlphaTable[v] = v < 20 ? 0.0f : 0.02f * (v - 20) / 235.0f;
        view->RedTable[v] = v / 255.0f;
        // Green peaks in the middle of the range and is 0 at both ends, between red rising and
        // blue falling.
        view->GreenTable[v] = 1.0f - std::fabs(v / 127.5f - 1.0f);
        view->BlueTable[v] = 1.0f - v / 255.0f;
    }
    view->AlphaScale = 1.0f;
    // The default when no extras are asked for; AddExtras widens or replaces it.
    view->RenderModes = VolumeMode;
    return view;
}

// EmptyArray and VoxelMask are set by neither MakeView nor AddExtras; they are null until the
// acceleration setup fills them, and freeing null does nothing. The volume is left for FreeVolume.
void FreeView(View *view) {
    PixmapFree(view->Pixmap);
    std::free(view->SectionPlanes);
    std::free(view->Isosurfaces);
    std::free(view->AlphaTable);
    std::free(view->RedTable);
    std::free(view->GreenTable);
    std::free(view->BlueTable);
    std::free(view->EmptyArray);
    std::free(view->VoxelMask);
    std::free(view);
}

// Extra scene content on top of the volume.
enum Extras {
    // Each value is a separate bit, so extras combine with |, as in AxisAndObliquePlanes |
    // TwoIsosurfaces = 3. The two "Alone" kinds replace the render modes instead of adding to
    // them.
    NoExtras = 0,
    AxisAndObliquePlanes = 1,
    TwoIsosurfaces = 2,
    PlanesAlone = 4,
    WallsOn = 8,
    IsosurfacesAlone = 16,
    PerspectiveOn = 32
};

// The blocks run in a fixed order, and later ones can change the modes set by earlier ones.
// TwoIsosurfaces and IsosurfacesAlone are alternatives: each allocates the same Isosurfaces array,
// so a caller passes one of them at most.
void AddExtras(View *view, int extras) {
    if (extras & (AxisAndObliquePlanes | PlanesAlone)) {
        const float offsets[4] = {0.5f, 0.4f, 0.6f, 0.3f};
        view->SectionPlaneCount = 4;
        view->SectionPlanes = static_cast<SectionPlane *>(std::calloc(4, sizeof(SectionPlane)));
        for (int i = 0; i < 4; i++) {
            view->SectionPlanes[i].Offset = offsets[i];
            view->SectionPlanes[i].Kind = static_cast<int16_t>(i);  // X, Y, Z, User1
            view->SectionPlanes[i].Id = static_cast<int16_t>(i + 1);
            view->SectionPlanes[i].Opacity = 0.5f;
        }
        // A unit vector giving the fourth plane, User1, its oblique direction; the other three are
        // axis planes.
        const float user1[3] = {0.866f, 0.25f, 0.433f};
        std::memcpy(view->UserSliceDirection[0], user1, sizeof user1);
        // PlanesAlone wins when both plane flags are given, leaving the volume itself undrawn.
        view->RenderModes = (extras & PlanesAlone) ? SliceMode : VolumeMode | SliceMode;
    }
    if (extras & TwoIsosurfaces) {
        view->IsosurfaceCount = 2;
        view->Isosurfaces = static_cast<IsosurfaceLevel *>(std::calloc(2, sizeof(IsosurfaceLevel)));
        view->Isosurfaces[0] = {0.3f, 0.3f, 10, 0};
        view->Isosurfaces[1] = {0.7f, 0.8f, 11, 0};
        // Or-ing keeps SliceMode from the block above, so planes and isosurfaces together draw all
        // three kinds of content.
        view->RenderModes |= VolumeMode | IsosurfaceMode;
    }
    if (extras & IsosurfacesAlone) {
        view->IsosurfaceCount = 2;
        view->Isosurfaces = static_cast<IsosurfaceLevel *>(std::calloc(2, sizeof(IsosurfaceLevel)));
        view->Isosurfaces[0] = {0.3f, 0.3f, 10, 0};
        view->Isosurfaces[1] = {0.7f, 0.8f, 11, 0};
        view->RenderModes = IsosurfaceMode;
    }
    if (extras & PerspectiveOn) view->Perspective = 0.5f;
    if (extras & WallsOn) {
        view->WallsActive = 1;
        view->WallOpacity = 0.6f;
        view->WallReflectance = 0.3f;
        for (int i = 0; i < 3; i++) {
            view->WallColor[i] = 0.8f;
            // Nx serves for all three axes, which holds because MakeVolume makes cubes.
            view->WallPlanes[i] = 0.2f * view->Volume->Nx;
        }
    }
}

// The benchmark's argument is the worker count: 1, or 0 for every hardware
// thread.
void RenderFrames(benchmark::State &state, int n, int size, Scene scene, bool trilinear, bool lit,
                  int extras = NoExtras) {
    // Gamma and the busy state outlive a benchmark, so they are set afresh and a result does not
    // depend on which benchmark ran before.
    GammaSet(1.0f);
    BusyReset();
    Volume *volume = MakeVolume(n, scene);
    View *view = MakeView(volume, size, trilinear, lit);
    AddExtras(view, extras);
    // Must follow AddExtras, which is what sets Perspective.
    if (view->Perspective > 0) view->Transform.Scale = 0.4f;
    int threads = static_cast<int>(state.range(0));
    // The first render builds the acceleration arrays, as a first render does.
    RenderViewThreads(nullptr, view, threads);
    // Summed by hand, next to the library's own timing, because the label needs the total as a
    // number.
    double ms = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RenderViewThreads(nullptr, view, threads));
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
    }
    // One ray is counted per pixel, including pixels whose ray misses the volume: 512 x 512 is
    // 262144 rays, so a 20 ms frame reads as about 13.1 million rays per second.
    double rays = static_cast<double>(size) * size;
    // The mean wall-clock milliseconds of one frame go in the label: the
    // console prints a counter with an SI prefix, so 1200 ms read "1.2k".
    char label[48];
    std::snprintf(label, sizeof label, "ms_per_frame=%.2f", ms / state.iterations());
    state.SetLabel(label);
    // kIsRate divides the total of all iterations by the elapsed time, so the rays are multiplied
    // by the iteration count first.
    state.counters["rays_per_s"] =
        benchmark::Counter(rays * state.iterations(), benchmark::Counter::kIsRate);
    FreeView(view);
    FreeVolume(volume);
}

void BM_Ball256Trilinear(benchmark::State &s) {
    RenderFrames(s, 256, 512, SmoothBall, true, false);
}
void BM_Ball256TrilinearLit(benchmark::State &s) {
    RenderFrames(s, 256, 512, SmoothBall, true, true);
}
void BM_Ball256Nearest(benchmark::State &s) { RenderFrames(s, 256, 512, SmoothBall, false, false); }
void BM_Ball256NearestLit(benchmark::State &s) {
    RenderFrames(s, 256, 512, SmoothBall, false, true);
}
void BM_Ball128Trilinear(benchmark::State &s) {
    RenderFrames(s, 128, 256, SmoothBall, true, false);
}
void BM_Ball128TrilinearLit(benchmark::State &s) {
    RenderFrames(s, 128, 256, SmoothBall, true, true);
}
// The small ball fills about 0.4% of the cube, against 38% for the large one, so this shows how
// well empty space is skipped.
void BM_SparseTrilinear(benchmark::State &s) {
    RenderFrames(s, 256, 512, SmallObject, true, false);
}
void BM_SparseTrilinearLit(benchmark::State &s) {
    RenderFrames(s, 256, 512, SmallObject, true, true);
}
void BM_Ball128WallsFixedLit(benchmark::State &s) {
    RenderFrames(s, 128, 256, SmoothBall, true, true, WallsOn);
}
void BM_Ball128PlanesFloatLit(benchmark::State &s) {
    RenderFrames(s, 128, 256, SmoothBall, true, true, AxisAndObliquePlanes);
}
void BM_Ball128IsosurfacesFloatLit(benchmark::State &s) {
    RenderFrames(s, 128, 256, SmoothBall, true, true, TwoIsosurfaces);
}
void BM_Ball128PlanesIsosurfacesFloatLit(benchmark::State &s) {
    RenderFrames(s, 128, 256, SmoothBall, true, true, AxisAndObliquePlanes | TwoIsosurfaces);
}
void BM_Ball128IsosurfacesAloneFloatLit(benchmark::State &s) {
    RenderFrames(s, 128, 256, SmoothBall, true, true, IsosurfacesAlone);
}
void BM_Ball128PlanesAloneFloat(benchmark::State &s) {
    RenderFrames(s, 128, 256, SmoothBall, true, false, PlanesAlone);
}
void BM_Ball128PlanesWallsFloatLit(benchmark::State &s) {
    RenderFrames(s, 128, 256, SmoothBall, true, true, AxisAndObliquePlanes | WallsOn);
}

void BM_Ball256WallsFixed(benchmark::State &s) {
    RenderFrames(s, 256, 512, SmoothBall, true, false, WallsOn);
}
void BM_Ball256MixedFloatLit(benchmark::State &s) {
    RenderFrames(s, 256, 512, SmoothBall, true, true, AxisAndObliquePlanes | TwoIsosurfaces);
}
void BM_Ball256PerspectiveLit(benchmark::State &s) {
    RenderFrames(s, 256, 512, SmoothBall, true, true, PerspectiveOn);
}

// One ray along the main diagonal of a uniform, nearly clear volume: it
// crosses 3 x 255 planes without becoming opaque.
void CellSteps(benchmark::State &state, bool lit) {
    const int n = 256;
    Volume *volume = MakeVolume(n, Uniform);
    View *view = MakeView(volume, 4, true, lit);
    // Replaces MakeView's ramp, under which value 100 has opacity 0.0068 and 765 samples would let
    // only about 0.5% of the light through. At 0.0001 about 93% remains, so the ray runs to the
    // far side. This must come before the arrays that depend on opacity are built.
    for (int v = 0; v < 256; v++) view->AlphaTable[v] = 0.0001f;
    // RenderViewThreads is not called here, so the flags and the setup that follows are done by
    // hand.
    view->RenderFlags = InterpolateFlag | (lit ? LightingFlag : 0);
    BuildMinMaxArray(view);
    BuildEmptyArrayAndMask(view);
    InitShadingTables();
    FixedRay ray = {};
    FixedRenderContext context;
    FixedRenderPrepare(&context, view, volume->Voxels, &ray);
    // A render's workers shade through a cache of their own; so does this ray.
    std::unique_ptr<ShadeCacheFixed> shades;
    if (lit) {
        shades.reset(new ShadeCacheFixed);
        // A plain new need not zero the entries, so the cache is cleared before use. That happens
        // once, ahead of the loop: later iterations meet the entries left by earlier ones.
        ShadeCacheClear(shades.get());
        context.Shades = shades.get();
    }
    for (int i = 0; i < 3; i++) {
        ray.Dir[i] = 1.0f;
        // The small shift per axis keeps the ray from meeting x, y and z planes at the same point,
        // so crossings come one at a time. Direction and origin must both be set before
        // SetupRayFixed reads them.
        ray.OriginFx[i] = FloatToFix(-0.5f + 0.01f * i);
    }
    SetupRayFixed(&context, &ray);
    FixedRayKernel kernel = lit ? CastRayTrilinearLitFixed : CastRayTrilinearFixed;
    // The total over all iterations; the counter divides it by 765 planes and by the iteration
    // count. For example, 7.65 ms over 1000 iterations gives 10 ns per plane.
    double ns = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(kernel(&ray, &context, 0, 0));
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                  .count();
    }
    // A plain number: nanoseconds per plane crossed.
    state.counters["ns_per_cell"] =
        benchmark::Counter(ns / (3.0 * (n - 1)), benchmark::Counter::kAvgIterations);
    FreeView(view);
    FreeVolume(volume);
}

void BM_CellStepTrilinear(benchmark::State &s) { CellSteps(s, false); }
void BM_CellStepTrilinearLit(benchmark::State &s) { CellSteps(s, true); }

}  // namespace

// Frames at one worker and at every hardware thread (0).
BENCHMARK(BM_Ball256Trilinear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is used because the library's default CPU time covers the calling thread only and
// would leave out the work of the render's other threads.
BENCHMARK(BM_Ball256TrilinearLit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball256Nearest)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball256NearestLit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball256WallsFixed)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball256MixedFloatLit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball256PerspectiveLit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball128Trilinear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball128TrilinearLit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SparseTrilinear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SparseTrilinearLit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball128WallsFixedLit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball128PlanesFloatLit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball128IsosurfacesFloatLit)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Ball128PlanesIsosurfacesFloatLit)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Ball128IsosurfacesAloneFloatLit)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Ball128PlanesAloneFloat)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ball128PlanesWallsFloatLit)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// No Arg here: CellSteps never reads state.range, since one ray runs on the calling thread.
BENCHMARK(BM_CellStepTrilinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellStepTrilinearLit)->Unit(benchmark::kMicrosecond);
