#include <gtest/gtest.h>

#include "render/cutout_clip.h"
#include "render/fixed_point.h"

namespace {

constexpr int32_t kOne = 0x10000;

// A ray along +x from the origin with t measured in voxels (TPerVoxel 1.0);
// its y and z lie at the given coordinates (parallel axes).
FixedRay RayAlongX(float y, float z, float dirY = 0.0f) {
    FixedRay ray = {};
    ray.DirFx[0] = kOne;
    ray.TPerVoxelFx[0] = kOne;
    ray.OriginFx[1] = FloatToFix(y);
    ray.OriginFx[2] = FloatToFix(z);
    if (dirY != 0.0f) {
        ray.DirFx[1] = FloatToFix(dirY);
        ray.TPerVoxelFx[1] = FloatToFix(1.0f / dirY);
    }
    return ray;
}

struct ClipCase {
    const char *name;
    int corner[3];
    int side[3];
    FixedRay ray;
    int32_t t, tOut;
    int32_t expectT, expectOut;
    int restart;
    int32_t restartT;
    int face;
    int32_t normalX, normalY;
};

const ClipCase kClipCases[] = {
    // x >= 4 with the ray inside on y and z: entered at 4, never left.
    {"enters and never leaves",
     {4, 0, 0},
     {1, 1, 1},
     RayAlongX(2, 2),
     0,
     10 * kOne,
     0,
     4 * kOne,
     0,
     0,
     0,
     0,
     0},
    // The ray's y lies below the corner while the High side is cut: beside it.
    {"parallel beside the region",
     {4, 3, 0},
     {1, 1, 1},
     RayAlongX(2, 2),
     0,
     10 * kOne,
     0,
     10 * kOne,
     0,
     0,
     0,
     0,
     0},
    // x <= 4 cut: the start lies inside and moves to the region's far face.
    {"starts inside",
     {4, 0, 0},
     {0, 1, 1},
     RayAlongX(2, 2),
     kOne,
     10 * kOne,
     4 * kOne,
     10 * kOne,
     0,
     0,
     1,
     -1,
     0},
    // Region beyond the end of the walk.
    {"region after the walk",
     {12, 0, 0},
     {1, 1, 1},
     RayAlongX(2, 2),
     0,
     10 * kOne,
     0,
     10 * kOne,
     0,
     0,
     0,
     0,
     0},
    // Rising in y from 2 while x grows: enters at x = 4 (x >= 4) and leaves
    // where y passes 5 (y <= 5 cut), at x = 6.
    {"enters and leaves",
     {4, 5, 0},
     {1, 0, 1},
     RayAlongX(2, 2, 0.5f),
     0,
     10 * kOne,
     0,
     4 * kOne,
     1,
     4 * kOne + 1,
     0,
     0,
     0},
};

TEST(CutoutClipTest, FixedFormsTable) {
    for (const ClipCase &c : kClipCases) {
        FixedRenderContext context = {};
        for (int i = 0; i < 3; i++) {
            context.CutCorner[i] = c.corner[i] * kOne;
            context.CutSide[i] = c.side[i];
        }
        int32_t t = c.t, tOut = c.tOut, restartT = -7;
        int restart = ClipCutoutFixed(&restartT, &t, &tOut, &context, &c.ray);
        EXPECT_EQ(t, c.expectT) << c.name;
        EXPECT_EQ(tOut, c.expectOut) << c.name;
        EXPECT_EQ(restart, c.restart) << c.name;
        if (c.restart) {
            EXPECT_EQ(restartT, c.restartT) << c.name;
        }

        int32_t normal[3] = {9, 9, 9};
        int face = -1;
        t = c.t;
        tOut = c.tOut;
        EXPECT_EQ(ClipCutoutFixedNormal(normal, &face, &restartT, &t, &tOut, &context, &c.ray),
                  c.restart)
            << c.name;
        EXPECT_EQ(face, c.face) << c.name;
        if (c.face) {
            EXPECT_EQ(normal[0], c.normalX) << c.name;
            EXPECT_EQ(normal[1], c.normalY) << c.name;
            EXPECT_EQ(normal[2], 0) << c.name;
        }
    }
}

TEST(CutoutClipTest, FloatFormsReportTheMovedStartAndUseTheirOwnDelta) {
    FloatRenderContext context = {};
    FloatRay ray = {};
    ray.Dir[0] = 1.0f;
    ray.Dir[1] = 0.5f;
    ray.TPerVoxel[0] = 1.0f;
    ray.TPerVoxel[1] = 2.0f;
    ray.Origin[1] = 2.0f;
    ray.Origin[2] = 2.0f;
    context.CutCorner[0] = 4.0f;
    context.CutCorner[1] = 5.0f;
    context.CutSide[0] = 1;
    context.CutSide[1] = 0;
    context.CutSide[2] = 1;
    float t = 0.0f, tOut = 10.0f, restartT = 0.0f;
    EXPECT_EQ(ClipCutoutFloat(&restartT, &t, &tOut, &context, &ray), 1);
    EXPECT_EQ(tOut, 4.0f);
    EXPECT_EQ(restartT, 6.0f);  // min(4 + 25, 6)
    t = 0.0f;
    tOut = 10.0f;
    float normal[3];
    int face = 0;
    EXPECT_EQ(ClipCutoutFloatNormal(normal, &face, &restartT, &t, &tOut, &context, &ray), 1);
    EXPECT_FLOAT_EQ(restartT, 4.0f + 1e-5f);
    // Starting inside: moved to the exit, result 2.
    t = 5.0f;
    tOut = 10.0f;
    EXPECT_EQ(ClipCutoutFloat(&restartT, &t, &tOut, &context, &ray), 2);
    EXPECT_EQ(t, 6.0f);
}

}  // namespace
