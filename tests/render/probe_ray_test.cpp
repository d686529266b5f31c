// The probe ray: its samples, their storage, its spans, and agreement with
// the pixel the renderer draws for the same ray.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/busy.h"
#include "imaging/gamma.h"
#include "render/probe_ray.h"
#include "render/render_entry.h"
#include "render_fixture.h"
#include "surfaces.h"

namespace {

struct ProbeScene {
    Volume *volume;
    View *view;
    ProbeScene(int n, const VoxelFunction &fill) {
        volume = FixtureVolume(n, n, n, fill);
        view = FixtureView(volume, 64, 64);
        FixtureSetRotation(view, 1, 0, 0, 0);
    }
    ~ProbeScene() {
        FixtureViewFree(view);
        FixtureVolumeFree(volume);
    }
};

int Ramp(int x, int y, int z) { return (x + 2 * y + 3 * z) & 255; }

TEST(ProbeRay, AxisAlignedCentralRaySamplesEveryLayer) {
    ProbeScene s(64, Ramp);
    ProbeRayAtPixel(s.view, s.view->ImageWidth / 2, s.view->ImageHeight / 2);
    ASSERT_EQ(s.view->ProbeCount, 64);
    for (int i = 1; i < s.view->ProbeCount; i++)
        EXPECT_FLOAT_EQ(s.view->ProbeT[i] - s.view->ProbeT[i - 1], 1.0f) << i;
    // Along -z the value falls by 3 per layer.
    EXPECT_NEAR(s.view->ProbeValue[0] - s.view->ProbeValue[1], 3.0f, 1e-3);
    EXPECT_EQ(s.view->ProbeSpanCount, 1);
    EXPECT_FLOAT_EQ(s.view->ProbeSpans[0], s.view->ProbeT[0]);
}

TEST(ProbeRay, MissRecordsNothing) {
    ProbeScene s(16, Ramp);
    s.view->ProbeCount = 5;  // what an earlier click left
    s.view->ProbeSpanCount = 1;
    ProbeRayAtPixel(s.view, 0, 0);  // a corner far outside the projected volume
    EXPECT_EQ(s.view->ProbeCount, 0);
    EXPECT_EQ(s.view->ProbeSpanCount, 0);
}

TEST(ProbeRay, StorageGrowsBy256ThenDoubles) {
    ProbeScene s(4, Ramp);
    struct Step {
        int appended;
        int capacity;
    };
    const Step steps[] = {{1, 256}, {256, 256}, {257, 512}, {513, 1024}};
    ProbeSamplesClear(s.view);
    int count = 0;
    for (const Step &st : steps) {
        while (count < st.appended) {
            ProbeSampleAppend(s.view, static_cast<float>(count), static_cast<float>(2 * count));
            count++;
        }
        EXPECT_EQ(s.view->ProbeCapacity, st.capacity) << st.appended;
        EXPECT_EQ(s.view->ProbeCount, st.appended);
    }
    for (int i = 0; i < count; i++) {
        ASSERT_EQ(s.view->ProbeT[i], static_cast<float>(i));
        ASSERT_EQ(s.view->ProbeValue[i], static_cast<float>(2 * i));
    }
    ProbeSamplesClear(s.view);
    EXPECT_EQ(s.view->ProbeCount, 0);
    EXPECT_EQ(s.view->ProbeCapacity, 1024) << "the arrays stay allocated";
}

TEST(ProbeRay, CutoutBlockSplitsTheSpans) {
    ProbeScene s(16, Ramp);
    for (int k = 0; k < 3; k++) {
        s.view->VolumeBoxMin[k] = 0.0f;
        s.view->VolumeBoxMax[k] = 15.0f;
    }
    const float r2 = std::sqrt(2.0f);
    struct Case {
        const char *name;
        float origin[3];
        float dir[3];
        int slice[3];
        int high[3];
        int spans;
        float want[4];
    };
    // Along +z at x = y = 7.5 the box is t 10 .. 25. A parallel axis bounds
    // nothing when the ray lies on the block's side of its plane and keeps
    // the block off the ray when it does not.
    const Case cases[] = {
        {"block reaching to the exit",
         {7.5f, 7.5f, -10},
         {0, 0, 1},
         {4, 4, 5},
         {1, 1, 1},
         1,
         {10, 15}},
        {"block at the entry", {7.5f, 7.5f, -10}, {0, 0, 1}, {4, 4, 5}, {1, 1, 0}, 1, {15, 25}},
        {"parallel axis keeps the block off the ray",
         {7.5f, 7.5f, -10},
         {0, 0, 1},
         {10, 4, 5},
         {1, 1, 1},
         1,
         {10, 25}},
        {"block covering the path", {7.5f, 7.5f, -10}, {0, 0, 1}, {4, 4, 20}, {1, 1, 0}, 0, {}},
        {"block in the middle",
         {-10, 7.5f, -10},
         {1 / r2, 0, 1 / r2},
         {4, 4, 12},
         {1, 1, 0},
         2,
         {10 * r2, 14 * r2, 22 * r2, 25 * r2}},
    };
    for (const Case &tc : cases) {
        FloatRay ray = {};
        for (int k = 0; k < 3; k++) {
            ray.Origin[k] = tc.origin[k];
            ray.Dir[k] = tc.dir[k];
            ray.InvDir[k] = tc.dir[k] == 0.0f ? 1e10f : 1.0f / tc.dir[k];
        }
        s.view->SliceValid = 1;
        for (int k = 0; k < 3; k++) {
            s.view->SlicePlanes[k] = tc.slice[k];
            s.view->SliceDir[k] = tc.high[k];
        }
        ProbeRayIntervals(s.view, &ray);
        ASSERT_EQ(s.view->ProbeSpanCount, tc.spans) << tc.name;
        for (int i = 0; i < 2 * tc.spans; i++)
            EXPECT_NEAR(s.view->ProbeSpans[i], tc.want[i], 1e-4) << tc.name << " " << i;
    }
}

// The probe's entry value is the byte the renderer shows at that pixel when
// the entry surface is fully opaque and red stands for the value.
TEST(ProbeRay, MatchesTheRenderedPixel) {
    ProbeScene s(32, [](int x, int y, int) { return 4 * x + 2 * y; });
    View *v = s.view;
    float saved = GammaGet();
    GammaSet(1.0f);
    BusyReset();
    v->Lighting = 0;
    v->Interpolate = 1;
    v->SurfaceScale = 1.0f;
    v->WallsActive = 0;
    FixtureSetTables(v, [](int value, float *a, float *r, float *g, float *b) {
        *a = 0.0f;
        *r = value / 255.0f;
        *g = *b = 0.0f;
    });
    // A plane sends the scene to the floating-point driver; the opaque entry
    // surface hides it.
    v->SectionPlaneCount = 1;
    v->SectionPlanes = static_cast<SectionPlane *>(std::calloc(1, sizeof(SectionPlane)));
    v->SectionPlanes[0].Offset = 0.5f;
    v->SectionPlanes[0].Kind = PlaneKindZ;
    v->SectionPlanes[0].Opacity = 1.0f;
    v->RenderModes = VolumeMode | SliceMode;
    ASSERT_EQ(RenderView(nullptr, v), RenderDone);
    std::vector<uint8_t> image = FixtureImageBytes(v);
    GammaSet(saved);
    const int pixels[][2] = {{32, 32}, {20, 40}, {45, 18}, {33, 25}};
    for (const auto &px : pixels) {
        ProbeRayAtPixel(v, px[0], px[1]);
        ASSERT_GT(v->ProbeCount, 0);
        int row = v->ImageHeight - 1 - px[1];
        int red = image[(static_cast<size_t>(row) * v->ImageWidth + px[0]) * 3 + 2];
        EXPECT_NEAR(v->ProbeValue[0], red, 1.0) << px[0] << "," << px[1];
    }
}

}  // namespace
