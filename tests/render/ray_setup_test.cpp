/*
 * Checks how a ray direction becomes the per-axis values used for stepping, in both the
 * fixed-point and the floating-point set-up. The fixture builds a small all-zero volume and a
 * bench whose render context feeds the fixed set-up, while the direction table fills a
 * floating-point context by hand. Two further tests change the spacing or the sampling mode before
 * set-up runs, because the derived steps depend on both.
 */
#include <gtest/gtest.h>

#include "render/fixed_point.h"
#include "render/ray_setup.h"
#include "render_fixture.h"

namespace {

struct DirectionCase {
    const char *name;
    float dir[3];
    int32_t invDirFx[3];  // expected; 0 means "not checked"
    bool fixedParallel[3];
    bool floatParallel[3];
};

const DirectionCase kDirectionCases[] = {
    // Zero components count as >= 0.
    {"along -z",
     {0, 0, -1},
     {0x7FFFFFFF, 0x7FFFFFFF, -0x10000},
     {true, true, false},
     {true, true, false}},
    {"along +x",
     {1, 0, 0},
     {0x10000, 0x7FFFFFFF, 0x7FFFFFFF},
     {false, true, true},
     {false, true, true}},
    {"negative tiny y",
     {0, -1e-6f, 1},
     {0x7FFFFFFF, INT32_MIN, 0x10000},
     {true, true, false},
     {true, true, false}},
    // Parallel on x for the fixed set-up only (its x threshold is 5e-5).
    {"x of 3e-5",
     {3e-5f, 0, 1},
     {0x7FFFFFFF, 0x7FFFFFFF, 0x10000},
     {true, true, false},
     {false, true, false}},
    // Not parallel on y by the 1e-5 threshold, yet 65536 / 2e-5 is beyond 32 bits: saturated.
    {"y of 2e-5",
     {0, 2e-5f, 1},
     {0x7FFFFFFF, 0x7FFFFFFF, 0x10000},
     {true, false, false},
     {true, false, false}},
    {"y of -2e-5",
     {0, -2e-5f, 1},
     {0x7FFFFFFF, INT32_MIN, 0x10000},
     {true, false, false},
     {true, false, false}},
};

class RaySetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        volume = FixtureVolume(8, 8, 8, [](int, int, int) { return 0; });
        view = FixtureView(volume, 4, 4);
        view->Interpolate = 1;
        KernelBenchPrepare(&bench, view);
    }
    void TearDown() override {
        FixtureViewFree(view);
        FixtureVolumeFree(volume);
    }
    Volume *volume = nullptr;
    View *view = nullptr;
    KernelBench bench;
};

TEST_F(RaySetupTest, DirectionTable) {
    for (const DirectionCase &c : kDirectionCases) {
        FixedRay ray = {};
        for (int i = 0; i < 3; i++) ray.Dir[i] = c.dir[i];
        SetupRayFixed(&bench.context, &ray);
        FloatRay fray = {};
        FloatRenderContext fc = {};
        fc.View = view;
        for (int i = 0; i < 3; i++) {
            // Unit spacing keeps steps in voxels and in space equal. Both members are set by hand,
            // as the context starts zeroed.
            fc.Spacing[i] = fc.InvSpacing[i] = 1.0f;
            fray.Dir[i] = c.dir[i];
        }
        SetupRayFloat(&fc, &fray);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(ray.InvDirFx[i], c.invDirFx[i]) << c.name << " axis " << i;
            // 1e10f is the exact marker of a parallel axis, hence the equality. For y of 2e-5 the
            // reciprocal is about 50000, so the axis is not marked although its fixed-point form
            // saturates.
            EXPECT_EQ(ray.InvDir[i] == 1e10f, c.fixedParallel[i]) << c.name << " axis " << i;
            EXPECT_EQ(fray.InvDir[i] == 1e10f, c.floatParallel[i]) << c.name << " axis " << i;
            // TPerVoxel stays at the saturated value instead of wrapping.
            if (ray.InvDirFx[i] == 0x7FFFFFFF || ray.InvDirFx[i] == INT32_MIN) {
                EXPECT_EQ(ray.TPerVoxelFx[i], ray.InvDirFx[i]) << c.name << " axis " << i;
            }
        }
    }
}

// The directions -1 and -2 differ in length alone, so equal results show that the length is
// normalised away before the steps are derived.
TEST_F(RaySetupTest, SpacingAndLengthOfTheGivenDirection) {
    FixedRay a = {}, b = {};
    a.Dir[2] = -1.0f;
    b.Dir[2] = -2.0f;
    bench.context.Spacing[2] = FloatToFix(2.0f);
    bench.context.InvSpacing[2] = FloatToFix(0.5f);
    SetupRayFixed(&bench.context, &a);
    SetupRayFixed(&bench.context, &b);
    EXPECT_EQ(a.TPerVoxelFx[2], -0x20000);  // -Spacing z in 16.16
    // -1 times the inverse spacing 0.5 is -0.5, which is -0x8000 in 16.16.
    EXPECT_EQ(a.AdvanceFx[2], -0x8000);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(a.DirFx[i], b.DirFx[i]);
        EXPECT_EQ(a.TPerVoxelFx[i], b.TPerVoxelFx[i]);
        EXPECT_EQ(a.AdvanceFx[i], b.AdvanceFx[i]);
    }
}

TEST_F(RaySetupTest, NearestSamplingRescalesStepsByTheCropStretch) {
    view->Interpolate = 0;
    FixedRay ray = {};
    ray.Dir[0] = 1.0f;
    SetupRayFixed(&bench.context, &ray);
    // n = 7 intervals: shrink 7/8, grow 8/7.
    EXPECT_EQ(bench.context.NearestShrink[0], 7 * 65536 / 8);
    EXPECT_EQ(bench.context.NearestGrow[0], 8 * 65536 / 7);
    // 0x10000 is 1.0, so each product is the factor itself: 57344 (0.875) for TPerVoxel and 74898
    // (about 1.143) for Advance. One counts t per voxel and the other voxels per t, so they scale
    // in opposite directions.
    EXPECT_EQ(ray.TPerVoxelFx[0], FixMul(0x10000, 7 * 65536 / 8));
    EXPECT_EQ(ray.AdvanceFx[0], FixMul(0x10000, 8 * 65536 / 7));
}

}  // namespace
