#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "render/fixed_point.h"
#include "render/shading.h"
#include "render_fixture.h"

namespace {

class ShadingTest : public ::testing::Test {
protected:
    void Make(const VoxelFunction &fill, int n = 8) {
        volume = FixtureVolume(n, n, n, fill);
        view = FixtureView(volume, 4, 4);
        view->Interpolate = 1;
        FixtureSetRotation(view, 1, 0, 0, 0);  // light and directions stay as given
        view->Light[0] = 0.0f;
        view->Light[1] = 0.0f;
        view->Light[2] = 1.0f;
        KernelBenchPrepare(&bench, view);
        InitShadingTables();
        // The two-sided test reads the driver's ray: looking along -y here.
        bench.ray.DirFx[0] = bench.ray.DirFx[2] = 0;
        bench.ray.DirFx[1] = -0x10000;
    }
    void TearDown() override {
        FixtureViewFree(view);
        FixtureVolumeFree(volume);
    }
    int32_t Address(int x, int y, int z) const { return x + volume->Nx * (y + volume->Ny * z); }
    int32_t Shade(int x, int y, int z, int depth = 0) {
        return ShadeVoxelFixed(Address(x, y, z), &bench.context, x, y, z, depth);
    }
    Volume *volume = nullptr;
    View *view = nullptr;
    KernelBench bench;
};

struct ShadeCase {
    const char *name;
    VoxelFunction fill;
    int32_t expected;  // -1: the ambient share
};

TEST_F(ShadingTest, DiffuseShadeTable) {
    const ShadeCase cases[] = {
        {"constant region", [](int, int, int) { return 50; }, -1},
        // Values fall toward +z by one a voxel: the gradient points along the
        // light with length 1, so the shade stops just below 1.0.
        {"facing the light", [](int, int, int z) { return 100 - (z >> 1); }, 0xFFFF},
        // Length 40: the 16.16 reciprocal 1638 truncates the cosine.
        {"facing the light, steep", [](int, int, int z) { return 200 - 20 * z; }, 65520},
        {"facing away", [](int, int, int z) { return 20 * z; }, -1},
        // Pointing away from the light but along the viewing ray (-y) by more
        // than 1/16: the back of a surface, lit with the negated cosine of 45 degrees.
        {"along the view ray", [](int, int y, int z) { return 10 + 10 * y + 10 * z; }, 46340},
    };
    for (const ShadeCase &c : cases) {
        Make(c.fill);
        int32_t expected = c.expected < 0 ? bench.context.Ambient : c.expected;
        EXPECT_EQ(Shade(4, 4, 4), expected) << c.name;
        EXPECT_LE(Shade(4, 4, 4), 0xFFFF) << c.name;
        TearDown();
    }
    volume = nullptr;
    view = nullptr;
    Make([](int, int, int) { return 0; });
}

TEST_F(ShadingTest, CropFacesUseOneSidedDifferencesEvenWithHighGradients) {
    Make([](int x, int, int) { return 10 * x * x; });
    view->GradMethod = 1;
    bench.context.GradMethod = 1;
    int32_t g[3];
    // On the crop box face x = 0: doubled one-sided difference.
    GradientFixed(Address(0, 4, 4), g, 0, 4, 4, &bench.context);
    EXPECT_EQ(g[0], 2 * (0 - 10));
    // Inside: the 3 x 3 x 3 operator, weights summing to 16.
    GradientFixed(Address(3, 4, 4), g, 3, 4, 4, &bench.context);
    EXPECT_EQ(g[0], 16 * (40 - 160));
    EXPECT_EQ(g[1], 0);
    // On the face x = CropMax.
    GradientFixed(Address(7, 4, 4), g, 7, 4, 4, &bench.context);
    EXPECT_EQ(g[0], 2 * (360 - 490));
}

TEST_F(ShadingTest, CacheKeysOnDepthAndIsClearedPerRender) {
    Make([](int, int, int z) { return 200 - 20 * z; });
    std::unique_ptr<ShadeCacheFixed> cache(new ShadeCacheFixed);
    ShadeCacheClear(cache.get());
    bench.context.Shades = cache.get();
    int32_t first = Shade(4, 4, 4, 0);
    // A changed light with the stale entry still cached: depth 0 returns the
    // cached value, depth 1 computes anew.
    bench.context.LightDir[2] = 0;
    bench.context.LightDir[0] = 0x10000;
    EXPECT_EQ(Shade(4, 4, 4, 0), first);
    EXPECT_EQ(Shade(4, 4, 4, 1), bench.context.Ambient);
    ShadeCacheClear(cache.get());
    EXPECT_EQ(Shade(4, 4, 4, 0), bench.context.Ambient);
    bench.context.Shades = nullptr;
}

// At fine spacings the scaled gradient's square no longer fits 32 bits; the
// shade must still be the cosine against the light (45 degrees here, lit
// from the back as in the table above).
TEST_F(ShadingTest, FineSpacingDoesNotOverflow) {
    Make([](int, int y, int z) { return 15 * y + 15 * z; });
    view->GradMethod = 1;
    bench.context.GradMethod = 1;
    for (int i = 0; i < 3; i++) bench.context.InvSpacing[i] = FloatToFix(200.0f);  // spacing 0.005
    EXPECT_NEAR(Shade(4, 3, 4), 46340, 1);
}

TEST(ShadingTablesTest, ReciprocalAndInverseSquareRootTables) {
    InitShadingTables();
    // Negative differences truncate toward zero, as the positive ones do.
    const struct {
        int difference;
        int32_t reciprocal;
    } recip[] = {{0, 0},        {1, 262144},  {3, 87381},   {1023, 256},
                 {-1, -262144}, {-3, -87381}, {-1023, -256}};
    for (const auto &r : recip)
        EXPECT_EQ(RecipTable[1023 + r.difference], r.reciprocal) << r.difference;
    EXPECT_EQ(InvSqrtTable[1], 65536);
    EXPECT_EQ(InvSqrtTable[4], 32768);
    EXPECT_EQ(InvSqrtTable[65535], 256);
    EXPECT_EQ(ShadeCacheSlot(0x4001), 0);
    EXPECT_EQ(ShadeCacheSlot(-1), 0);
}

}  // namespace
