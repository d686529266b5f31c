// The Slices dialog's arithmetic: the per-axis factors, the oblique
// directions in box space, outlines and hits on the preview, the axis drag
// and the trackball turn.
#include <gtest/gtest.h>

#include <cmath>

#include "surfaces.h"
#include "ui/slices_dialog_geometry.h"
#include "volume.h"

namespace {

Volume VolumeOf(int nx, int ny, int nz) {
    Volume v{};
    v.Nx = nx;
    v.Ny = ny;
    v.Nz = nz;
    return v;
}

// An axis of one sample used to give (n_min - 1) / 0 and make every other
// factor 0, so the directions in box space became infinite.
TEST(SliceScales, FactorsAreFiniteForEveryShape) {
    struct Case {
        int nx, ny, nz;
        float s[3];
    } cases[] = {
        {64, 64, 32, {31.0f / 63.0f, 31.0f / 63.0f, 1.0f}},
        {64, 64, 1, {1.0f, 1.0f, 1.0f}},
        {10, 20, 1, {1.0f, 9.0f / 19.0f, 1.0f}},
        {1, 1, 1, {1.0f, 1.0f, 1.0f}},
        {16, 16, 16, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.nx << " x " << c.ny << " x " << c.nz);
        Volume v = VolumeOf(c.nx, c.ny, c.nz);
        float s[3];
        SliceScalesCompute(&v, s);
        for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(s[k], c.s[k]) << k;

        const float dirs[3][3] = {{1, 0, 0}, {0, 1, 0}, {0.6f, 0, 0.8f}};
        SliceDirections d;
        SliceDirectionsLoad(&d, &v, dirs);
        for (int j = 0; j < 3; j++) {
            EXPECT_TRUE(std::isfinite(d.Low[j]) && std::isfinite(d.High[j])) << j;
            EXPECT_LT(d.Low[j], d.High[j]) << j;
        }
    }
}

TEST(SliceScales, AViewDirectionInBoxSpaceAndItsRange) {
    Volume v = VolumeOf(64, 64, 32);
    const float dirs[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    SliceDirections d;
    SliceDirectionsLoad(&d, &v, dirs);
    EXPECT_FLOAT_EQ(d.Box[0][0], 63.0f / 31.0f);
    EXPECT_FLOAT_EQ(d.Box[0][1], 0.0f);
    EXPECT_FLOAT_EQ(d.Low[0], -63.0f / 31.0f);
    EXPECT_FLOAT_EQ(d.High[0], 63.0f / 31.0f);
    // The z axis has the least samples: its factor is 1.
    EXPECT_FLOAT_EQ(d.Low[1], -1.0f);
    EXPECT_FLOAT_EQ(d.High[1], 1.0f);
    float back[3];
    SliceDirectionToView(&d, 0, back);
    EXPECT_FLOAT_EQ(back[0], 1.0f);
}

TEST(SliceHit, SegmentsAreHitWithinTwoPixels) {
    struct Case {
        SlicePoint a, b;
        int x, y;
        bool hit;
    } cases[] = {
        {{0, 0}, {10, 0}, 5, 1, true},
        {{0, 0}, {10, 0}, 5, 2, false},  // the distance must be under 2
        {{0, 0}, {10, 0}, 12, 0, true},  // the extent widened by 2
        {{0, 0}, {10, 0}, 13, 0, false},
        {{0, 0}, {10, 0}, -2, 0, true},
        {{10, 10}, {0, 0}, 5, 5, true},  // either direction
        {{10, 10}, {0, 0}, 5, 8, false},
        {{0, 0}, {0, 10}, 1, 5, true},  // upright
        {{3, 3}, {3, 3}, 3, 3, false},  // no length: never hit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.a.X << "," << c.a.Y << ")-(" << c.b.X << ","
                                        << c.b.Y << ") at " << c.x << "," << c.y);
        EXPECT_EQ(SliceSegmentHit(c.a, c.b, c.x, c.y), c.hit);
    }
}

// In the isometric drawing every face through the front corner shows, so
// an axis plane cuts two of them and an oblique one crosses the box.
TEST(SliceOutline, IsometricOutlinesAndTheirHits) {
    SliceBox box;
    SliceBoxIsometric(&box, 114, 120, 64, 64, 32);
    EXPECT_EQ(box.Front, 7);
    for (bool visible : box.FaceVisible) EXPECT_TRUE(visible);
    Volume v = VolumeOf(64, 64, 32);
    const float dirs[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    SliceDirections d;
    SliceDirectionsLoad(&d, &v, dirs);

    SliceOutlineShape x = SliceOutline(box, d, PlaneKindX, 0.5f);
    ASSERT_EQ(x.Count, 1);
    ASSERT_EQ(x.Lines[0].Count, 3);
    // The middle point lies halfway along the X edge through the front
    // corner.
    const SlicePoint mid = x.Lines[0].Points[1];
    EXPECT_EQ(mid.X, (box.Corner[7].X + box.Corner[6].X) / 2);
    EXPECT_EQ(mid.Y, box.Corner[7].Y);

    SectionPlane planes[2] = {{0.5f, PlaneKindZ, 1, 0, 1.0f}, {0.5f, PlaneKindX, 2, 0, 1.0f}};
    EXPECT_EQ(SliceHitTest(box, d, planes, 2, mid.X, mid.Y), 1);
    EXPECT_EQ(SliceHitTest(box, d, planes, 2, mid.X, mid.Y - 5), -1);

    SliceOutlineShape oblique = SliceOutline(box, d, PlaneKindUser1, 0.0f);
    EXPECT_EQ(oblique.Count, 3);
    // Outside the direction's range nothing is drawn.
    EXPECT_EQ(SliceOutline(box, d, PlaneKindUser1, 3.0f).Count, 0);
}

TEST(SliceDrag, MovesAlongTheProjectedAxisWithinZeroToOne) {
    SliceBox box{};
    box.Edge[0][0] = 100;  // X runs 100 pixels to the right
    box.Edge[1][1] = -50;  // Y runs 50 pixels up
    struct Case {
        int axis;
        float from;
        int dx, dy;
        float to;
    } cases[] = {
        {0, 0.25f, 50, 0, 0.75f}, {0, 0.25f, 0, 30, 0.25f}, {0, 0.9f, 50, 0, 1.0f},
        {0, 0.1f, -50, 0, 0.0f},  {1, 0.5f, 0, -25, 1.0f},  {2, 0.3f, 40, 40, 0.3f},  // end-on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis << " from " << c.from);
        EXPECT_FLOAT_EQ(SliceAxisDrag(box, c.axis, c.from, c.dx, c.dy), c.to);
    }
}

float DegreesBetween(const float a[3], const float b[3]) {
    double dot = 0, la = 0, lb = 0;
    for (int i = 0; i < 3; i++) {
        dot += (double)a[i] * b[i];
        la += (double)a[i] * a[i];
        lb += (double)b[i] * b[i];
    }
    return (float)(std::acos(dot / std::sqrt(la * lb)) * 180.0 / 3.14159265358979);
}

// The direction turns by the angle between the two points lifted onto the
// sphere. Points at opposite corners lie more than a quarter turn apart:
// the turn used to be asin + 90 degrees (160.5 here) instead of the true
// 109.5.
TEST(SliceTrackball, TurnsByTheTrueAngle) {
    struct Case {
        const char *name;
        int x0, y0, x1, y1;
        float degrees;
    } cases[] = {
        {"opposite corners", 0, 0, 100, 100, 109.47f},
        {"a small step", 50, 50, 60, 50, 11.31f},
    };
    Volume v = VolumeOf(16, 16, 16);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A direction at right angles to the turn's axis turns by the whole
        // angle; both axes lie in the screen's plane.
        const float dirs[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
        SliceDirections d;
        SliceDirectionsLoad(&d, &v, dirs);
        ASSERT_TRUE(SliceTrackballTurn(&d, 0, 100, 100, c.x0, c.y0, c.x1, c.y1));
        float turned[3];
        SliceDirectionToView(&d, 0, turned);
        EXPECT_NEAR(DegreesBetween(dirs[0], turned), c.degrees, 0.05f);
        EXPECT_NEAR(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2], 1.0f,
                    1e-5f);
    }
    SliceDirections d;
    const float dirs[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    SliceDirectionsLoad(&d, &v, dirs);
    EXPECT_FALSE(SliceTrackballTurn(&d, 0, 100, 100, 30, 30, 30, 30));
    EXPECT_FLOAT_EQ(d.Box[0][2], 1.0f);
}

}  // namespace
