// Wall tracing in both number forms and the floating-point wall step, on a
// hand-made wall box -5 .. 15 on every axis with unit spacing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/fixed_point.h"
#include "render/ray_setup.h"
#include "render/ray_tail_float.h"
#include "render/walls.h"
#include "view.h"

namespace {

// Zeroing first leaves the flags and everything in Walls at 0, so a test that skips SetupWallEdges
// runs without a facing mask and with edge factors of 0.
FloatRenderContext FloatWalls() {
    FloatRenderContext c;
    std::memset(&c, 0, sizeof c);
    for (int i = 0; i < 3; i++) {
        c.WallLow[i] = -5.0f;
        c.WallHigh[i] = 15.0f;
        c.Spacing[i] = c.InvSpacing[i] = 1.0f;
    }
    // The light has length 1 (0.36 + 0.64), so the expected shades can be read straight from it: a
    // wall across z gets 0.8 and a wall across x 0.6.
    c.LightDir[0] = -0.6f;
    c.LightDir[2] = -0.8f;
    c.Ambient = 0.2f;
    return c;
}

FixedRenderContext FixedWalls() {
    FixedRenderContext c;
    std::memset(&c, 0, sizeof c);
    for (int i = 0; i < 3; i++) {
        c.WallLow[i] = FloatToFix(-5.0);
        c.WallHigh[i] = FloatToFix(15.0);
    }
    c.LightDir[0] = FloatToFix(-0.6);
    c.LightDir[2] = FloatToFix(-0.8);
    c.Ambient = FloatToFix(0.2);
    return c;
}

// Fills a ray by hand instead of through SetupRayFloat. The direction is scaled to length 1, so t
// is a distance: {1, 0, 1} becomes 0.7071, 0, 0.7071 with inverses 1.414, 1e10, 1.414. An all-zero
// d would divide by a zero length. TPerVoxel and Advance can copy InvDir and Dir because the
// spacing is 1.
FloatRay FloatAim(const float o[3], const float d[3]) {
    FloatRay r = {};
    float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; i++) {
        r.Origin[i] = o[i];
        r.Dir[i] = d[i] / len;
        r.InvDir[i] = r.Dir[i] == 0.0f ? 1e10f : 1.0f / r.Dir[i];
        r.TPerVoxel[i] = r.InvDir[i];
        r.Advance[i] = r.Dir[i];
    }
    return r;
}

FixedRay FixedAim(const FloatRay &f) {
    FixedRay r = {};
    for (int i = 0; i < 3; i++) {
        r.Dir[i] = f.Dir[i];
        r.InvDir[i] = f.InvDir[i];
        r.OriginFx[i] = FloatToFix(f.Origin[i]);
        r.DirFx[i] = FloatToFix(f.Dir[i]);
        // 1e10 is far beyond the 32768 that a signed 16.16 number can reach, so a parallel axis
        // gets kFixInfinity instead of a converted inverse.
        r.InvDirFx[i] = f.Dir[i] == 0.0f ? kFixInfinity : FloatToFix(f.InvDir[i]);
        r.TPerVoxelFx[i] = r.InvDirFx[i];
        r.AdvanceFx[i] = r.DirFx[i];
    }
    return r;
}

// The axis whose direction the tracer negated for the reflection.
int ReflectedAxis(const float before[3], const float after[3]) {
    // Zero components are passed over because 0 equals -0 and a parallel axis would match. For {0,
    // 0, 1} turned into {0, 0, -1}, x and y are skipped and the result is 2.
    for (int i = 0; i < 3; i++)
        if (before[i] != 0.0f && after[i] == -before[i]) return i;
    return -1;
}

int ReflectedAxisFixed(const FixedRay &before, const FixedRay &after) {
    for (int i = 0; i < 3; i++)
        if (before.DirFx[i] != 0 && after.DirFx[i] == -before.DirFx[i]) return i;
    return -1;
}

struct TraceCase {
    const char *name;
    float origin[3];
    float dir[3];
    float viewDir[3];  // the direction the facing mask is set up for
    // In these cases 0 is a miss, 3 a hit on a wall that the view shows and 1 a hit on a wall that
    // it does not show.
    int result;
    int floatAxis, fixedAxis;
};

// The tie starts at (5, 3, 5) and runs along x and z alike, so both reach 15 at t = 14.14, on the
// edge itself. In the miss y stays at 40, outside -5 .. 15. The last ray runs back to z = -5 while
// the mask is set for a view towards +z.
const TraceCase kTraceCases[] = {
    {"parallel ray ends on the far z wall", {3, 4, 5}, {0, 0, 1}, {0, 0, 1}, 3, 2, 2},
    {"beyond the wall's edge", {3, 40, 5}, {0, 0, 1}, {0, 0, 1}, 0, -1, -1},
    {"edge tie: z first in float, x first in fixed", {5, 3, 5}, {1, 0, 1}, {1, 0, 1}, 3, 2, 0},
    {"wall on the viewer's side is not shown", {3, 4, 5}, {0, 0, -1}, {0, 0, 1}, 1, 2, 2},
};

TEST(Walls, TracersFindTheExitWall) {
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float scale[3] = {1, 1, 1};
    for (const TraceCase &tc : kTraceCases) {
        FloatRay view = FloatAim(tc.origin, tc.viewDir);
        FloatRenderContext fc = FloatWalls();
        // The mask follows the view's direction, not the traced ray's, which is how the last case
        // can hit a wall and still return 1.
        SetupWallEdges(&fc.Walls, view.Dir, view.InvDir, 1.0f, scale, identity);
        FloatRay ray = FloatAim(tc.origin, tc.dir);
        FloatRay reflected = {};
        float t = 0, shade = 0;
        int r = TraceWallFloat(&t, &fc, &ray, &shade, &reflected);
        EXPECT_EQ(r, tc.result) << tc.name;
        if (r != 0) {
            EXPECT_EQ(ReflectedAxis(ray.Dir, reflected.Dir), tc.floatAxis) << tc.name;
        }

        FixedRenderContext xc = FixedWalls();
        xc.Walls = fc.Walls;
        FixedRay fray = FixedAim(ray);
        FixedRay freflected = {};
        int32_t ft = 0, fshade = 0;
        int fr = TraceWallFixed(&ft, &xc, &fray, &fshade, &freflected);
        EXPECT_EQ(fr, tc.result) << tc.name << " (fixed)";
        if (fr != 0) {
            EXPECT_EQ(ReflectedAxisFixed(fray, freflected), tc.fixedAxis) << tc.name << " (fixed)";
        }
    }
}

// From z = 5 to the wall at 15 a unit direction takes t = 10. SetupWallEdges is not called, so the
// result is checked just for being a hit and not for a shown wall.
TEST(Walls, ParallelRayHitPointAndShade) {
    FloatRenderContext c = FloatWalls();
    const float o[3] = {3, 4, 5}, d[3] = {0, 0, 1};
    FloatRay ray = FloatAim(o, d), reflected = {};
    float t = 0, shade = 0;
    ASSERT_NE(TraceWallFloat(&t, &c, &ray, &shade, &reflected), 0);
    EXPECT_FLOAT_EQ(t, 10.0f);
    EXPECT_FLOAT_EQ(reflected.Origin[2], 15.0f);
    EXPECT_FLOAT_EQ(reflected.Advance[2], -1.0f);
    // The light component along the wall's inward normal.
    EXPECT_FLOAT_EQ(shade, 0.8f);
}

TEST(Walls, EdgeBlendingWithinHalfAMeasure) {
    struct Case {
        const char *name;
        float x;
        // In the first case the z wall's own 0.8 has weight 0.8 and the x wall's 0.6 has weight
        // 0.2: 0.64 + 0.12 = 0.76.
        float shade;
    };
    // Factor 0.3: one voxel from the low x edge is 0.3 of the measure; on
    // the edge itself the own shade stays unblended.
    const Case cases[] = {
        {"one voxel from the edge blends", -4.5f, 0.2f * 0.6f + 0.8f * 0.8f},
        {"on the edge the own shade", -5.0f, 0.8f},
        {"far from every edge", 3.2f, 0.8f},
    };
    for (const Case &tc : cases) {
        FloatRenderContext c = FloatWalls();
        for (float &f : c.Walls.Factors) f = 0.3f;
        const float o[3] = {tc.x, 4, 5}, d[3] = {0, 0, 1};
        FloatRay ray = FloatAim(o, d), reflected = {};
        float t = 0, shade = 0;
        ASSERT_NE(TraceWallFloat(&t, &c, &ray, &shade, &reflected), 0) << tc.name;
        EXPECT_FLOAT_EQ(shade, tc.shade) << tc.name;
    }
}

// Rays that meet the wall box at or right beside an edge where two walls
// meet, set up as the driver sets them up; and a ray that truly passes
// beside the box, which must still miss.
struct EdgeCase {
    const char *name;
    float low, high;  // the wall box on every axis
    float origin[3];
    float dir[3];
    int result;
    int axis;  // the wall the ray ends on
};

// In the first case x and z both have 9 to go to the wall at 10 while y only falls to 16, so the
// ray leaves through the x-z edge and z is named. In the last, x is down to 10 after 20 times dir,
// with y at 56 and still above 40.
const EdgeCase kFloatEdgeCases[] = {
    // Every hit coordinate comes out at 9.99999905.
    {"edge point rounded just below a wall at 10", 10, 40, {19, 30, 19}, {-9, -14, -9}, 3, 2},
    {"hit at z 10.7 beside a wall at 10.5", 10.5f, 40.5f, {20, 20, 20}, {-9.5f, -5, -9.3f}, 3, 0},
    {"tiny negative y the set-up takes as parallel",
     -5,
     15,
     {3, 4, 5},
     {-0.6f, -3e-6f, -0.8f},
     3,
     2},
    {"ray beside the box misses", 10, 40, {30, 60, 30}, {-1, -0.2f, -0.1f}, 0, -1},
};

TEST(Walls, FloatRayThroughAnEdgeEndsOnAWall) {
    // One zeroed View serves all the cases. The loop uses EXPECT rather than ASSERT, since an
    // early return would skip the free at the end.
    View *view = static_cast<View *>(std::calloc(1, sizeof(View)));
    view->Interpolate = 1;
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float scale[3] = {1, 1, 1};
    for (const EdgeCase &tc : kFloatEdgeCases) {
        FloatRenderContext c = FloatWalls();
        c.View = view;
        for (int k = 0; k < 3; k++) {
            c.WallLow[k] = tc.low;
            c.WallHigh[k] = tc.high;
        }
        FloatRay ray = {};
        for (int k = 0; k < 3; k++) {
            ray.Origin[k] = tc.origin[k];
            ray.Dir[k] = tc.dir[k];
        }
        SetupRayFloat(&c, &ray);
        SetupWallEdges(&c.Walls, ray.Dir, ray.InvDir, 1.0f, scale, identity);
        FloatRay reflected = {};
        float t = 0, shade = 0;
        int r = TraceWallFloat(&t, &c, &ray, &shade, &reflected);
        EXPECT_EQ(r, tc.result) << tc.name;
        if (r != 0) {
            EXPECT_EQ(ReflectedAxis(ray.Dir, reflected.Dir), tc.axis) << tc.name;
            EXPECT_GT(t, 0.0f) << tc.name;
        }
    }
    std::free(view);
}

TEST(Walls, FixedRayThroughAnEdgeEndsOnAWall) {
    // The ray of a new view of a 128-voxel cube (nearest sampling) through
    // image pixel (17, 13): it meets the edge of the low x and low z walls,
    // and t x Advance carries it 28/65536 of a voxel past the z wall.
    FixedRay edge = {};
    // The way to the low walls at -127 is 83.917 voxels on x and 143.257 on z. Times TPerVoxelFx
    // that is t = 217.573 on x against 217.576 on z, so x comes first, although AdvanceFx has by
    // then carried z just past its own wall.
    const int32_t origin[3] = {-2823470, 11434132, 1065407}, dir[3] = {-25079, -42813, -42813};
    const int32_t tpv[3] = {-169916, -99535, -99535}, advance[3] = {-25277, -43151, -43151};
    for (int k = 0; k < 3; k++) {
        edge.Dir[k] = dir[k] / 65536.0f;
        edge.InvDir[k] = 1.0f / edge.Dir[k];
        edge.OriginFx[k] = origin[k];
        edge.DirFx[k] = dir[k];
        edge.InvDirFx[k] = FloatToFix(edge.InvDir[k]);
        edge.TPerVoxelFx[k] = tpv[k];
        edge.AdvanceFx[k] = advance[k];
    }
    const float besideOrigin[3] = {30, 60, 30}, besideDir[3] = {-1, -0.2f, -0.1f};
    FixedRay beside = FixedAim(FloatAim(besideOrigin, besideDir));

    struct Case {
        const char *name;
        const FixedRay *ray;
        float low, high;
        int result;
        int axis;
    };
    const Case cases[] = {
        {"a new view's ray through the x-z edge", &edge, -127, 254, 3, 0},
        {"ray beside the box misses", &beside, 10, 40, 0, -1},
    };
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float scale[3] = {1, 1, 1};
    for (const Case &tc : cases) {
        FixedRenderContext c = FixedWalls();
        for (int k = 0; k < 3; k++) {
            c.WallLow[k] = FloatToFix(tc.low);
            c.WallHigh[k] = FloatToFix(tc.high);
        }
        SetupWallEdges(&c.Walls, tc.ray->Dir, tc.ray->InvDir, 1.0f, scale, identity);
        FixedRay reflected = {};
        int32_t t = 0, shade = 0;
        int r = TraceWallFixed(&t, &c, tc.ray, &shade, &reflected);
        EXPECT_EQ(r, tc.result) << tc.name;
        if (r != 0) {
            EXPECT_EQ(ReflectedAxisFixed(*tc.ray, reflected), tc.axis) << tc.name;
            // The reflection starts on the wall box, not outside it.
            for (int k = 0; k < 3; k++) {
                // For the edge ray, storing t times AdvanceFx unchanged would put z 28 units below
                // WallLow and fail here.
                EXPECT_GE(reflected.OriginFx[k], c.WallLow[k]) << tc.name << " axis " << k;
                EXPECT_LE(reflected.OriginFx[k], c.WallHigh[k]) << tc.name << " axis " << k;
            }
        }
    }
}

// The kernel is passed as a plain function, which cannot capture a test's locals, so the count
// lives outside the test and is reset before each step.
int KernelCalls = 0;
uint32_t WhiteKernel(FloatRay *, FloatRenderContext *, int, int) {
    KernelCalls++;
    return 0xFFFFFF;
}
float ShadowValue = 0.0f;
float FixedShadow(FloatRay *, FloatRenderContext *, float) { return ShadowValue; }

// The result is opacity times shade, plus reflectance times the reflected white, plus the
// remaining share times the background. The first case gives 0.4 + 0.25 + 0.125 = 0.775. At depth
// 4 the reflection drops out but the background keeps its share of 0.25 and does not fill the gap,
// which gives 0.525. Full shadow lowers the shade from 0.8 to the ambient 0.2.
TEST(Walls, FloatWallStepShares) {
    struct Case {
        const char *name;
        float opacity, reflectance, shadow;
        bool background;
        int depth;
        // Serves as a switch, not as a position: an x of 0 picks onWall and any other value picks
        // beyond.
        float origin[3];
        float red;  // red result, wall colour red 1, background red 0.5
        int calls;  // reflected rays traced
    };
    const float onWall[3] = {3, 4, 5}, beyond[3] = {3, 40, 5};
    const Case cases[] = {
        {"lit wall, reflection and background",
         0.5f,
         0.25f,
         0.0f,
         true,
         0,
         {},
         0.5f * 0.8f + 0.25f + 0.25f * 0.5f,
         1},
        {"depth 4 reflects nothing", 0.5f, 0.25f, 0.0f, true, 4, {}, 0.5f * 0.8f + 0.25f * 0.5f, 0},
        {"full shadow leaves ambient", 0.5f, 0.0f, 1.0f, true, 0, {}, 0.5f * 0.2f + 0.5f * 0.5f, 0},
        {"opacity plus reflectance of 1 hides the background",
         0.7f,
         0.3f,
         0.0f,
         true,
         0,
         {},
         0.7f * 0.8f + 0.3f,
         1},
        {"black background adds nothing beyond the walls",
         0.5f,
         0.25f,
         0.0f,
         false,
         0,
         {1},
         0.0f,
         0},
        {"beyond the walls the background shows", 0.5f, 0.25f, 0.0f, true, 0, {1}, 0.5f, 0},
    };
    for (const Case &tc : cases) {
        FloatRenderContext c = FloatWalls();
        c.Flags = WallsFlag | (tc.background ? BackgroundFlag : 0);
        c.WallOpacity = tc.opacity;
        c.WallReflectance = tc.reflectance;
        c.WallColor[0] = 1.0f;
        // Set in every case, so the case without BackgroundFlag shows that the flag alone turns
        // the background off.
        c.BackgroundColor[0] = 0.5f;
        const float d[3] = {0, 0, 1};
        FloatRay ray = FloatAim(tc.origin[0] == 0 ? onWall : beyond, d);
        // The facing walls and edge factors come from the view direction.
        const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        const float scale[3] = {1, 1, 1};
        SetupWallEdges(&c.Walls, ray.Dir, ray.InvDir, 1.0f, scale, identity);
        float colour[3] = {0, 0, 0};
        KernelCalls = 0;
        ShadowValue = tc.shadow;
        WallBackgroundStepFloat(&ray, &c, tc.depth, WhiteKernel, FixedShadow, 0.0f, colour);
        EXPECT_NEAR(colour[0], tc.red, 1e-6) << tc.name;
        EXPECT_EQ(KernelCalls, tc.calls) << tc.name;
    }
}

}  // namespace
