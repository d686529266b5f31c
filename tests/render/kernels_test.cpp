#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "render/accel_arrays.h"
#include "render/fixed_point.h"
#include "render/ray_kernels_fixed.h"
#include "render/ray_tail_fixed.h"
#include "render/shadow_ray_fixed.h"
#include "render/walls.h"
#include "render_fixture.h"

namespace {

struct KernelCase {
    const char *name;
    FixedRayKernel kernel;
    int interpolate, lighting;
};

const KernelCase kKernels[] = {
    {"nearest", CastRayNearestFixed, 0, 0},
    {"nearest lit", CastRayNearestLitFixed, 0, 1},
    {"trilinear", CastRayTrilinearFixed, 1, 0},
    {"trilinear lit", CastRayTrilinearLitFixed, 1, 1},
};

class KernelTest : public ::testing::Test {
protected:
    // Identity rotation, so the light in volume coordinates is the view's.
    void Make(int nx, int ny, int nz, const VoxelFunction &fill, const KernelCase &k,
              float alpha = 0.2f) {
        volume = FixtureVolume(nx, ny, nz, fill);
        view = FixtureView(volume, 4, 4);
        FixtureSetRotation(view, 1, 0, 0, 0);
        view->WallsActive = 0;
        view->Interpolate = k.interpolate;
        view->Lighting = k.lighting;
        FixtureSetTables(view, [&](int, float *a, float *r, float *g, float *b) {
            *a = alpha;
            *r = 1.0f;
            *g = 0.5f;
            *b = 0.0f;
        });
    }
    void Prepare() { KernelBenchPrepare(&bench, view); }
    uint32_t Cast(const KernelCase &k, const float origin[3], const float dir[3]) {
        KernelBenchAim(&bench, origin, dir);
        return k.kernel(&bench.ray, &bench.context, 0, 0);
    }
    struct SkipComparison {
        int differing, hits;
    };
    // Casts 400 rays, aimed by aim(i, origin, dir), with the VoxelMask as
    // built and again with every block and coarse bit set.
    SkipComparison CompareWithFullMask(const KernelCase &k,
                                       const std::function<void(int, float[3], float[3])> &aim) {
        size_t words = VoxelMaskWords(view->Volume) + CoarseMaskWords(view->Volume);
        std::vector<uint32_t> built(view->VoxelMask, view->VoxelMask + words);
        SkipComparison got = {0, 0};
        for (int i = 0; i < 400; i++) {
            float origin[3], dir[3];
            aim(i, origin, dir);
            uint32_t masked = Cast(k, origin, dir);
            std::fill(view->VoxelMask, view->VoxelMask + words, ~0u);
            uint32_t full = Cast(k, origin, dir);
            std::copy(built.begin(), built.end(), view->VoxelMask);
            got.differing += masked != full;
            got.hits += full != 0;
        }
        return got;
    }
    void Free() {
        if (view) FixtureViewFree(view);
        if (volume) FixtureVolumeFree(volume);
        view = nullptr;
        volume = nullptr;
    }
    void TearDown() override {
        Free();
        WallTracerFixed = TraceWallFixed;
    }
    Volume *volume = nullptr;
    View *view = nullptr;
    KernelBench bench;
};

const float kAlongX[3] = {1, 0, 0};

// Entry surface plus three (trilinear) or four shrunk (nearest) segments of
// opacity 0.2: hand-computed sums of FixMul products, then the background's
// share 1 - A on blue.
TEST_F(KernelTest, UniformCellsCompositeFromThePlainTables) {
    for (const KernelCase &k : {kKernels[0], kKernels[2]}) {
        Make(
            4, 4, 4, [](int, int, int) { return 100; }, k);
        view->BackgroundRGB = RGB(0, 0, 255);
        view->BackgroundColor[2] = 1.0f;
        Prepare();
        const float origin[3] = {-1.0f, 1.5f, 1.5f};
        Rgb c = Unpack(Cast(k, origin, kAlongX));
        EXPECT_EQ(c.r, 204) << k.name;
        EXPECT_EQ(c.g, 102) << k.name;
        EXPECT_EQ(c.b, k.interpolate ? 51 : 51) << k.name;
        Free();
    }
}

// Values 0, 64, 128 along x with opacity 0 below 64 and 1.0 from 64: the
// second cell crosses A = 1 at quarter index 510; colour up to there.
TEST_F(KernelTest, SaturatingRampIntegratesUpToTheOpaquePoint) {
    Make(
        3, 2, 2, [](int x, int, int) { return 64 * x; }, kKernels[2]);
    FixtureSetTables(view, [](int v, float *a, float *r, float *g, float *b) {
        *a = v >= 64 ? 1.0f : 0.0f;
        *r = 0.5f;
        *g = 0.0f;
        *b = 0.0f;
    });
    Prepare();
    const float origin[3] = {-1.0f, 0.5f, 0.5f};
    Rgb c = Unpack(Cast(kKernels[2], origin, kAlongX));
    EXPECT_EQ(c.r, 128);  // (256 + 32512) >> 8
    EXPECT_EQ(c.g, 0);
}

struct MissCase {
    float y;
    bool trilinearHits, nearestHits;
};

// A ray that misses returns the background through the tail; a parallel
// axis outside the crop range misses (nearest voxels reach CropMax itself).
TEST_F(KernelTest, MissesAndParallelRays) {
    const MissCase cases[] = {
        {10.0f, false, false}, {3.0f, false, true}, {2.5f, true, true}, {-0.5f, false, false}};
    for (const KernelCase &k : kKernels) {
        for (const MissCase &m : cases) {
            Make(
                4, 4, 4, [](int, int, int) { return 100; }, k);
            view->BackgroundRGB = 0x996633;
            view->BackgroundColor[0] = 0.2f;
            view->BackgroundColor[1] = 0.4f;
            view->BackgroundColor[2] = 0.6f;
            Prepare();
            const float origin[3] = {-1.0f, m.y, 1.5f};
            Rgb c = Unpack(Cast(k, origin, kAlongX));
            bool hits = k.interpolate ? m.trilinearHits : m.nearestHits;
            if (!hits) {
                EXPECT_EQ(c.r, 51) << k.name << " y " << m.y;
                EXPECT_EQ(c.g, 102) << k.name << " y " << m.y;
                EXPECT_EQ(c.b, 153) << k.name << " y " << m.y;
            } else {
                EXPECT_GT(c.r, 51) << k.name << " y " << m.y;
            }
            Free();
        }
    }
}

struct SurfaceCase {
    float lightX;
    int red;
};

// SurfaceScale 1 stops every ray at the entry surface: colour x max(facing
// light, Ambient) for the lit kernels, no tail.
TEST_F(KernelTest, SurfaceScaleOneStopsAtTheEntrySurface) {
    const SurfaceCase cases[] = {{-0.6f, 153}, {0.6f, 102}};
    for (const KernelCase &k : {kKernels[1], kKernels[3]}) {
        for (const SurfaceCase &s : cases) {
            Make(
                4, 4, 4, [](int, int, int) { return 100; }, k);
            view->SurfaceScale = 1.0f;
            view->Light[0] = s.lightX;
            view->Light[1] = 0.0f;
            view->Light[2] = 0.8f;
            view->BackgroundRGB = 0xFFFFFF;
            view->BackgroundColor[2] = 1.0f;
            Prepare();
            const float origin[3] = {-1.0f, 1.5f, 1.5f};
            Rgb c = Unpack(Cast(k, origin, kAlongX));
            EXPECT_EQ(c.r, s.red) << k.name << " light " << s.lightX;
            EXPECT_EQ(c.b, 0) << k.name << " (no tail)";
            Free();
        }
    }
}

// The cut-out x >= 3 ahead ends the walk at its entry; starting inside the
// cut-out x <= 3 moves the start to its far face. Both leave five segments
// of opacity 0.1 out of the eight the whole box has.
TEST_F(KernelTest, CutoutEntryAndExit) {
    struct CutCase {
        int active, side;
        int red;
    } cases[] = {{0, 1, 204}, {1, 1, 127}, {1, 0, 127}};
    for (const CutCase &cut : cases) {
        Make(
            8, 4, 4, [](int, int, int) { return 100; }, kKernels[2], 0.1f);
        view->SliceValid = cut.active;
        view->SlicePlanes[0] = 3;
        view->SlicePlanes[1] = view->SlicePlanes[2] = 0;
        view->SliceDir[0] = cut.side;
        Prepare();
        const float origin[3] = {-1.0f, 1.5f, 1.5f};
        Rgb c = Unpack(Cast(kKernels[2], origin, kAlongX));
        EXPECT_EQ(c.r, cut.red) << cut.active << " " << cut.side;
        Free();
    }
}

// A ray that enters the cut region and leaves it again adds the volume
// behind through the restart, weighted by what is left of the opacity.
TEST_F(KernelTest, CutoutRestartAddsTheVolumeBehind) {
    const float origin[3] = {-1.0f, 1.0f, 1.5f};
    const float dir[3] = {1.0f, 0.5f, 0.0f};
    int red[3];
    for (int variant = 0; variant < 3; variant++) {
        Make(
            16, 16, 4, [](int, int, int) { return 100; }, kKernels[2], 0.05f);
        view->SliceValid = variant > 0;
        view->SlicePlanes[0] = 4;
        view->SlicePlanes[1] =
            variant == 1 ? 5 : 0;  // 1: y <= 5 ends the region; 2: y >= 0 never does
        view->SlicePlanes[2] = 0;
        view->SliceDir[1] = variant == 1 ? 0 : 1;
        Prepare();
        red[variant] = Unpack(Cast(kKernels[2], origin, dir)).r;
        Free();
    }
    EXPECT_GT(red[0], red[1]);
    EXPECT_GT(red[1], red[2]);
}

// Clearing the VoxelMask bits of blocks that hold nothing visible, and the
// coarse bits of groups of such blocks, changes no output byte: jumps land
// exactly where the cell walk would be. The small volume has no empty coarse
// block; the others have many, partial coarse blocks at their far edges and
// rays that cross runs of them before and after the object: backwards on
// every axis, along the diagonal where crossings on all three axes tie,
// and with an axis parallel to the ray.
TEST_F(KernelTest, BlockSkippingMatchesTheFullWalk) {
    struct SkipCase {
        const char *name;
        int size[3];
        int centre[3], radius;  // of the ball of values
        float origin[3], originStep[3];
        int period[3];  // origin steps repeat after this many rays; x never
        float dir[3], dirStep[3];
    } cases[] = {
        {"small ball",
         {28, 28, 24},
         {12, 14, 10},
         8,
         {-3.0f, -2.0f, -4.0f},
         {0.07f, 0.05f, 0.3f},
         {400, 37, 11},
         {0.55f, 0.6f, 0.5f},
         {0.0f, -0.002f, 0.001f}},
        {"ball far along x",
         {90, 38, 42},
         {62, 20, 22},
         6,
         {-3.0f, -2.0f, -4.0f},
         {0.02f, 0.11f, 0.13f},
         {400, 41, 29},
         {1.0f, 0.4f, 0.45f},
         {0.0f, -0.002f, -0.0015f}},
        {"backwards on every axis",
         {80, 70, 64},
         {20, 22, 18},
         7,
         {80.0f, 69.0f, 59.0f},
         {0.0f, 0.6f, 0.6f},
         {400, 25, 16},
         {-1.0f, -0.9f, -0.8f},
         {0.0f, 0.0004f, -0.0003f}},
        {"diagonal, crossings tied",
         {64, 64, 64},
         {40, 40, 40},
         8,
         {-2.0f, -2.0f, -2.0f},
         {0.0f, 0.25f, 0.25f},
         {400, 40, 10},
         {1.0f, 1.0f, 1.0f},
         {0.0f, 0.0f, 0.0f}},
        {"parallel to z",
         {70, 40, 36},
         {50, 25, 18},
         7,
         {-3.0f, 0.0f, 13.0f},
         {0.0f, 0.2f, 0.5f},
         {400, 40, 20},
         {1.0f, 0.37f, 0.0f},
         {0.0f, 0.0f, 0.0f}},
    };
    for (const SkipCase &sc : cases) {
        auto ball = [&sc](int x, int y, int z) {
            int dx = x - sc.centre[0], dy = y - sc.centre[1], dz = z - sc.centre[2];
            int r2 = dx * dx + dy * dy + dz * dz;
            return r2 < sc.radius * sc.radius ? 250 - 3 * r2 : 0;
        };
        for (const KernelCase &k : kKernels) {
            SCOPED_TRACE(testing::Message() << sc.name << ", " << k.name);
            Make(sc.size[0], sc.size[1], sc.size[2], ball, k);
            FixtureSetTables(view, [](int v, float *a, float *r, float *g, float *b) {
                *a = v < 20 ? 0.0f : 0.05f + v / 600.0f;
                *r = v / 255.0f;
                *g = 0.5f;
                *b = 1.0f - v / 255.0f;
            });
            Prepare();
            SkipComparison got =
                CompareWithFullMask(k, [&sc](int i, float origin[3], float dir[3]) {
                    for (int a = 0; a < 3; a++) {
                        origin[a] = sc.origin[a] + sc.originStep[a] * (i % sc.period[a]);
                        dir[a] = sc.dir[a] + sc.dirStep[a] * i;
                    }
                });
            EXPECT_EQ(got.differing, 0);
            EXPECT_GT(got.hits, 40);
            Free();
        }
    }
}

// The same with blocks scattered through the volume and two thirds of the
// coarse blocks left empty, so that a jump over empty coarse blocks lands
// next to visible blocks on every side. The rays run along diagonals from
// origins a quarter voxel apart, so crossings on two or three axes often
// come at the same t, and the crop boxes cut through filled coarse blocks
// that lie beyond empty ones.
TEST_F(KernelTest, CoarseSkippingMatchesTheFullWalk) {
    auto scattered = [](int x, int y, int z) {
        int cx = x >> 4, cy = y >> 4, cz = z >> 4;
        if ((cx * 31 + cy * 17 + cz * 7) % 3 != 0) return 0;
        uint32_t h = static_cast<uint32_t>((x >> 2) * 73856093) ^
                     static_cast<uint32_t>((y >> 2) * 19349663) ^
                     static_cast<uint32_t>((z >> 2) * 83492791);
        return h % 5 == 0 ? 150 : 0;
    };
    struct CoarseCase {
        const char *name;
        float origin[3];
        float dir[3];
        int cropMin[3], cropMax[3];
    } cases[] = {
        {"up the diagonal", {-2.0f, -2.0f, -2.0f}, {1.0f, 1.0f, 1.0f}, {0, 0, 0}, {79, 71, 67}},
        {"down y", {-2.0f, 73.0f, -2.0f}, {1.0f, -1.0f, 1.0f}, {0, 0, 0}, {79, 71, 67}},
        {"back on x and z", {82.0f, -2.0f, 70.0f}, {-1.0f, 1.0f, -1.0f}, {0, 0, 0}, {79, 71, 67}},
        {"two to one", {-2.0f, -2.0f, -2.0f}, {1.0f, 0.5f, 1.0f}, {0, 0, 0}, {79, 71, 67}},
        {"cropped", {-2.0f, -2.0f, -2.0f}, {1.0f, 1.0f, 1.0f}, {3, 9, 5}, {41, 66, 38}},
        {"cropped, backwards",
         {82.0f, 74.0f, 70.0f},
         {-1.0f, -1.0f, -1.0f},
         {21, 2, 17},
         {70, 50, 60}},
    };
    for (const CoarseCase &cc : cases) {
        for (const KernelCase &k : kKernels) {
            SCOPED_TRACE(testing::Message() << cc.name << ", " << k.name);
            Make(80, 72, 68, scattered, k);
            for (int a = 0; a < 3; a++) {
                view->CropMin[a] = cc.cropMin[a];
                view->CropMax[a] = cc.cropMax[a];
            }
            FixtureSetTables(view, [](int v, float *a, float *r, float *g, float *b) {
                *a = v < 20 ? 0.0f : 0.02f;
                *r = v / 255.0f;
                *g = 0.5f;
                *b = 1.0f - v / 255.0f;
            });
            Prepare();
            SkipComparison got =
                CompareWithFullMask(k, [&cc](int i, float origin[3], float dir[3]) {
                    // Across the diagonal, a quarter voxel apart on y: 20 x 20 origins.
                    origin[0] = cc.origin[0];
                    origin[1] = cc.origin[1] + 0.25f * (i % 20) - 2.5f;
                    origin[2] = cc.origin[2] + 0.75f * (i / 20) - 7.5f;
                    std::copy(cc.dir, cc.dir + 3, dir);
                });
            EXPECT_EQ(got.differing, 0);
            EXPECT_GT(got.hits, 100);
            Free();
        }
    }
}

// The shadow ray: opacity toward the light, never above 1.0.
TEST_F(KernelTest, ShadowRayCases) {
    struct ShadowCase {
        const char *name;
        float origin[3];
        float dir[3];
        float surfaceScale, alpha;
        int interpolate;
        int32_t expected;  // -1: only the bound is checked
    } cases[] = {
        {"passes beside the box", {-1.0f, 10.0f, 1.5f}, {1, 0.1f, 0}, 0, 0.1f, 1, 0},
        {"parallel outside the slab", {-1.0f, 9.0f, 1.5f}, {1, 0, 0}, 0, 0.1f, 1, 0},
        {"surface scale 1", {-1.0f, 1.5f, 1.5f}, {1, 0, 0}, 1.0f, 0.0f, 1, 0x10000},
        {"dense volume", {-1.0f, 1.5f, 1.5f}, {1, 0.3f, 0.2f}, 0, 1.0f, 1, 0x10000},
        // Entry surface and seven cells of 0.1 (6553 each), trilinear even
        // when the view samples nearest voxels.
        {"uniform, trilinear view", {-1.0f, 1.5f, 1.5f}, {1, 0, 0}, 0, 0.1f, 1, 8 * 6553},
        {"uniform, nearest view", {-1.0f, 1.5f, 1.5f}, {1, 0, 0}, 0, 0.1f, 0, 8 * 6553},
    };
    for (const ShadowCase &c : cases) {
        Make(
            8, 4, 4, [](int, int, int) { return 100; }, kKernels[2], c.alpha);
        view->Interpolate = c.interpolate;
        view->SurfaceScale = c.surfaceScale;
        Prepare();
        FixedRay ray = {};
        KernelBenchAim(&bench, c.origin, c.dir);
        for (int i = 0; i < 3; i++) {
            ray.OriginFx[i] = bench.ray.OriginFx[i];
            ray.DirFx[i] = bench.ray.DirFx[i];
            ray.InvDirFx[i] = bench.ray.InvDirFx[i];
        }
        int32_t opacity = ShadowRayFixed(&ray, &bench.context, 0);
        EXPECT_LE(opacity, 0x10000) << c.name;
        EXPECT_GE(opacity, 0) << c.name;
        if (c.expected >= 0) {
            EXPECT_EQ(opacity, c.expected) << c.name;
        }
        Free();
    }
}

TEST_F(KernelTest, ShadowRayThroughACutout) {
    Make(
        8, 4, 4, [](int, int, int) { return 100; }, kKernels[2], 0.1f);
    view->SliceValid = 1;
    view->SlicePlanes[0] = 3;
    view->SlicePlanes[1] = view->SlicePlanes[2] = 0;
    Prepare();
    const float origin[3] = {-1.0f, 1.5f, 1.5f};
    KernelBenchAim(&bench, origin, kAlongX);
    FixedRay ray = {};
    for (int i = 0; i < 3; i++) {
        ray.OriginFx[i] = bench.ray.OriginFx[i];
        ray.DirFx[i] = bench.ray.DirFx[i];
        ray.InvDirFx[i] = bench.ray.InvDirFx[i];
    }
    // The part inside the cut-out (x >= 3) adds nothing.
    EXPECT_EQ(ShadowRayFixed(&ray, &bench.context, 0), 5 * 6553);
}

int tracerCalls = 0;
int FakeShownWall(int32_t *t, FixedRenderContext *, const FixedRay *ray, int32_t *shade,
                  FixedRay *reflected) {
    tracerCalls++;
    *t = 0;
    *shade = 0x8000;
    *reflected = *ray;
    return 3;
}

// The wall step with a tracer that always reports a shown wall: the wall's
// lit colour, then the background's share
// (1 - WallOpacity - WallReflectance)(1 - A); reflections stop at depth 4.
TEST_F(KernelTest, WallStepSharesAndReflectionDepth) {
    Make(
        4, 4, 4, [](int, int, int) { return 0; }, kKernels[2], 0.0f);
    view->WallsActive = 1;
    view->WallOpacity = 0.5f;
    view->WallReflectance = 0.0f;
    view->BackgroundRGB = 0xFF;
    view->BackgroundColor[0] = 1.0f;
    view->WallColor[1] = view->WallColor[2] = 0.0f;
    Prepare();
    WallTracerFixed = FakeShownWall;
    const float origin[3] = {-1.0f, 10.0f, 1.5f};
    Rgb c = Unpack(Cast(kKernels[2], origin, kAlongX));
    EXPECT_EQ(c.r, 191);  // (16382 + 32768) >> 8
    EXPECT_EQ(c.g, 0);

    tracerCalls = 0;
    bench.context.WallReflectance = 0x4000;
    Cast(kKernels[2], origin, kAlongX);
    EXPECT_EQ(tracerCalls, 5);  // depths 0 .. 4

    WallTracerFixed = TraceWallFixed;
    c = Unpack(Cast(kKernels[2], origin, kAlongX));
    EXPECT_EQ(c.r, 255);  // y = 10 lies beyond the walls' edges: the whole background
}

}  // namespace
