// The frames of a key-frame script: which frames are made, the poses at the
// key frames and between them, the cut-out, the lists, and the segments that
// leave no span (keys one frame apart or sharing a number).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/message_box.h"
#include "scene/key_frame_walk.h"
#include "scene/key_frames.h"
#include "scene/surface_lists.h"
#include "view.h"

namespace {

// One key frame: a turn about Y in degrees, an x offset, a scale, a cut-out.
struct Key {
    int Number;
    float Degrees, X, Scale;
    // Zero by default, so a key written with four values has no cut-out.
    int Cut = 0, CutX = 0;
};

// A copy of the state at one frame, needed because the walk goes on changing the same view.
struct Pose {
    float Quat[4], X, Scale;
    int SliceValid, CutX;
};

class KeyFrameWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Null lists and zero counts let TearDown run even if a test sets up nothing.
        std::memset(&view_, 0, sizeof view_);
        view_.FramesPerSecond = 5;
        for (int k = 0; k < 3; ++k) {
            // The crop box is 0 to 40 on each axis. These are the faces that a vanishing cut-out
            // moves to.
            view_.CropMin[k] = 0;
            view_.CropMax[k] = 40;
        }
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        AnimDeleteScript(&view_);
        // Frees whatever lists the view holds at the end, so a test that lends it arrays from the
        // stack must take them out first.
        PlaneListFree(view_.SectionPlanes, view_.SectionPlaneCount);
        IsoListFree(view_.Isosurfaces, view_.IsosurfaceCount);
        std::free(view_.EmptyArray);
    }

    // The keys in the order given, whatever Loop the view has.
    void Script(const std::vector<Key> &keys) {
        AnimDeleteScript(&view_);
        const int loop = view_.Loop;
        // With Loop on, a new frame goes in before the closing one, and keys a, b, c would end up
        // as a, c, b. Adding with Loop off appends, and the caller's value is put back at the end.
        view_.Loop = 0;
        for (const Key &k : keys) {
            Transform &t = view_.Transform;
            std::memset(&t, 0, sizeof t);
            // A quaternion holds half the angle, hence 360 and not 180. For 60 degrees the half is
            // 30: cosine 0.866 goes to element 0 and sine 0.5 to element 2, the Y part.
            const float half = k.Degrees * 3.14159265f / 360.0f;
            t.Quat[0] = std::cos(half);
            t.Quat[2] = std::sin(half);
            t.Flags = QuatValid;
            t.Translation[0] = k.X;
            t.Scale = k.Scale;
            view_.SliceValid = k.Cut;
            view_.SlicePlanes[0] = k.CutX;
            // Takes a snapshot of the view, so everything the key should hold must be set before
            // this call.
            AnimAddKeyFrame(&view_);
        }
        // AnimAddKeyFrame picks its own numbers, 1, 6, 11 at this rate. They are overwritten
        // afterwards so that a script can have any spacing, even two keys with one number. This
        // relies on the frames being linked in the order of keys.
        AnimFrame *f = view_.KeyFrames;
        for (const Key &k : keys) {
            f->FrameNumber = k.Number;
            f = f->Next;
        }
        view_.Loop = loop;
    }

    // Every frame made, with the view's state at it.
    std::vector<std::pair<int, Pose>> Walk(int stopAfter = 0) {
        std::vector<std::pair<int, Pose>> made;
        // The walk hands over only the frame number. The pose itself is read from the view, which
        // holds the interpolated state during the call.
        AnimScriptWalk(&view_, [&](int frame) {
            Pose p;
            std::memcpy(p.Quat, view_.Transform.Quat, sizeof p.Quat);
            p.X = view_.Transform.Translation[0];
            p.Scale = view_.Transform.Scale;
            p.SliceValid = view_.SliceValid;
            p.CutX = view_.SlicePlanes[0];
            made.push_back({frame, p});
            // Returning false ends the walk. The frame is stored first, so stopAfter 3 yields
            // three poses, and 0 means no limit.
            return stopAfter == 0 || (int)made.size() < stopAfter;
        });
        return made;
    }

    View view_;
};

// The rotation of a pose as degrees about Y, whichever hemisphere it is on.
float DegreesOf(const Pose &p) {
    // A quaternion and its negative are the same rotation. Flipping to w >= 0 keeps the result
    // within -180 to 180, so 200 degrees reads as -160, and a half turn may come out with either
    // sign.
    float w = p.Quat[0], y = p.Quat[2];
    if (w < 0) {
        w = -w;
        y = -y;
    }
    return 2.0f * std::atan2(y, w) * 180.0f / 3.14159265f;
}

struct PoseAt {
    int Frame;
    float Degrees, X, Scale;
};

struct WalkCase {
    const char *What;
    std::vector<Key> Keys;
    // EndFrame is exclusive, so 3 and 5 make frames 3 and 4. Both at 0 select the whole script.
    int Loop, FirstFrame, EndFrame;
    std::vector<int> Frames;    // made, in order
    std::vector<PoseAt> Poses;  // some of them
};

TEST_F(KeyFrameWalkTest, FramesAndPosesOfScripts) {
    const Key k1{1, 0, 0, 0.5f}, k2{6, 60, 1, 1.0f}, k3{11, 120, 2, 0.5f};
    // A segment shows its first key on its first frame and its second key on its last. Keys 1 and
    // 6 own frames 1 to 5, so frame 5 already has the pose of key 6, and frame 6 repeats it as the
    // start of the next segment. A segment of one frame has room for its first key only, and one
    // of no frames is passed over. Frames before the first key's number hold that key's pose.
    const WalkCase cases[] = {
        {"one key frame makes nothing", {k1}, 0, 0, 0, {}, {}},
        {"1, 6, 11: frames 1..10, each inner key pose twice, the last key's number not made",
         {k1, k2, k3},
         0,
         0,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {{1, 0, 0, 0.5f}, {5, 60, 1, 1.0f}, {6, 60, 1, 1.0f}, {10, 120, 2, 0.5f}}},
        {"from 3 to 4", {k1, k2, k3}, 0, 3, 5, {3, 4}, {}},
        {"a range beyond the script", {k1, k2, k3}, 0, 30, 40, {}, {}},
        {"a loop closes on the first key's pose",
         {k1, k2, {11, 200, 5, 3.0f}},
         1,
         0,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {{1, 0, 0, 0.5f}, {5, 60, 1, 1.0f}, {6, 60, 1, 1.0f}, {10, 0, 0, 0.5f}}},
        {"keys one frame apart show the first key of their segment",
         {{1, 0, 0, 0.5f}, {2, 30, 1, 1.0f}, {3, 90, 2, 2.0f}},
         0,
         0,
         0,
         {1, 2},
         {{1, 0, 0, 0.5f}, {2, 30, 1, 1.0f}}},
        {"keys sharing a number leave an empty segment",
         {{1, 0, 0, 0.5f}, {1, 30, 1, 1.0f}, {11, 90, 2, 2.0f}},
         0,
         0,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {{1, 30, 1, 1.0f}, {10, 90, 2, 2.0f}}},
        {"a first segment whose keys share a number past the first frame",
         {{6, 0, 0, 0.5f}, {6, 30, 1, 1.0f}, {8, 90, 2, 2.0f}},
         0,
         0,
         0,
         {1, 2, 3, 4, 5, 6, 7},
         {{1, 0, 0, 0.5f}, {5, 0, 0, 0.5f}, {6, 30, 1, 1.0f}, {7, 90, 2, 2.0f}}},
    };
    for (const WalkCase &c : cases) {
        SCOPED_TRACE(c.What);
        // Set before Script, which saves this value and restores it.
        view_.Loop = c.Loop;
        Script(c.Keys);
        view_.AnimFirstFrame = c.FirstFrame;
        view_.AnimEndFrame = c.EndFrame;
        auto made = Walk();
        std::vector<int> frames;
        for (auto &m : made) frames.push_back(m.first);
        EXPECT_EQ(frames, c.Frames);
        for (const PoseAt &want : c.Poses) {
            SCOPED_TRACE(want.Frame);
            const Pose *got = nullptr;
            for (auto &m : made)
                if (m.first == want.Frame) got = &m.second;
            // Stops the test if the frame was not made, before the pointer is followed.
            ASSERT_NE(got, nullptr);
            EXPECT_NEAR(DegreesOf(*got), want.Degrees, 1e-3);
            EXPECT_NEAR(got->X, want.X, 1e-5);
            EXPECT_NEAR(got->Scale, want.Scale, 1e-5);
        }
        for (auto &m : made) {
            SCOPED_TRACE(m.first);
            // Checked on all frames made, not just the listed ones: interpolating must not change
            // the length of the quaternion.
            const float n =
                m.second.Quat[0] * m.second.Quat[0] + m.second.Quat[1] * m.second.Quat[1] +
                m.second.Quat[2] * m.second.Quat[2] + m.second.Quat[3] * m.second.Quat[3];
            EXPECT_NEAR(n, 1.0f, 1e-5);
            EXPECT_TRUE(std::isfinite(m.second.X) && std::isfinite(m.second.Scale));
        }
    }
}

// Frames between the keys lie on a smooth path: every pose of a rate-1
// script, whose keys are all one frame apart, is a finite unit rotation.
TEST_F(KeyFrameWalkTest, RateOneScriptGivesFinitePoses) {
    // At rate 1 AnimAddKeyFrame numbers the keys 1, 2, 3, 4, so each segment is a single frame.
    // The keys are added directly to keep that numbering.
    view_.FramesPerSecond = 1;
    for (float d : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const float half = d * 3.14159265f / 360.0f;
        view_.Transform.Quat[0] = std::cos(half);
        view_.Transform.Quat[2] = std::sin(half);
        view_.Transform.Flags = QuatValid;
        view_.Transform.Scale = 1.0f;
        AnimAddKeyFrame(&view_);
    }
    auto made = Walk();
    // Three frames for four keys: the last key's number is not made, so 270 degrees never appears.
    ASSERT_EQ(made.size(), 3u);
    const float want[] = {0, 90, 180};
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        for (float q : made[i].second.Quat) EXPECT_TRUE(std::isfinite(q));
        // The absolute value is taken because 180 degrees can read as -180.
        EXPECT_NEAR(std::fabs(DegreesOf(made[i].second)), want[i], 1e-3);
    }
}

TEST_F(KeyFrameWalkTest, CutoutShrinksToTheCropFaceAndIsOffAfterwards) {
    struct Case {
        // With SliceDir 1 the cut goes from 20 up to the crop maximum 40, with 0 down to the
        // minimum 0.
        int SliceDir, Bound;
    } cases[] = {{1, 40}, {0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.SliceDir);
        Script({{1, 0, 0, 1, 1, 20}, {6, 0, 0, 1}, {11, 0, 0, 1}});
        // Set after the key frames were taken, so the walk has to go by the view's own direction.
        view_.SliceDir[0] = c.SliceDir;
        auto made = Walk();
        ASSERT_EQ(made.size(), 10u);
        EXPECT_EQ(made[0].second.SliceValid, 1);
        EXPECT_EQ(made[0].second.CutX, 20);
        EXPECT_EQ(made[4].second.SliceValid, 1);
        // Frame 5 still has the cut-out on, but lying at the crop face. It is switched off only
        // from frame 6, where the segment between two keys without one begins.
        EXPECT_EQ(made[4].second.CutX, c.Bound);
        for (int i = 5; i < 10; ++i) EXPECT_EQ(made[i].second.SliceValid, 0) << i;
    }
}

// The lists on show are the interpolated ones during the walk; afterwards
// the view has its own back, on every way out, and the render caches go.
TEST_F(KeyFrameWalkTest, ListsComeBackWhateverEndsTheWalk) {
    // Ids tell the lists apart: 7 and 8 belong to the key frames, 1, 2 and 3 to the view's own
    // lists below.
    IsosurfaceLevel keyIsos[1] = {{0.2f, 1.0f, 7, 0}};
    SectionPlane keyPlanes[1] = {{0.1f, PlaneKindX, 8, 0, 1.0f}};
    struct Case {
        const char *What;
        int FirstFrame, EndFrame, StopAfter;
        size_t Made;
    } cases[] = {
        {"whole script", 0, 0, 0, 10},
        {"stopped at the third frame", 0, 0, 3, 3},
        {"no frame in range", 50, 60, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // The lists have to be in the view before Script runs, because each key frame copies them
        // from there.
        view_.Isosurfaces = keyIsos;
        view_.IsosurfaceCount = 1;
        view_.SectionPlanes = keyPlanes;
        view_.SectionPlaneCount = 1;
        Script({{1, 0, 0, 1}, {6, 30, 0, 1}, {11, 60, 0, 1}});
        // The view's own lists differ from the key frames'.
        IsosurfaceLevel own[2] = {{0.5f, 0.5f, 1, 0}, {0.7f, 0.5f, 2, 0}};
        SectionPlane ownPlanes[1] = {{0.9f, PlaneKindY, 3, 0, 1.0f}};
        view_.Isosurfaces = own;
        view_.IsosurfaceCount = 2;
        view_.SectionPlanes = ownPlanes;
        view_.SectionPlaneCount = 1;
        view_.RenderModes = SliceMode | IsosurfaceMode;
        // Allocated with calloc since TearDown frees what the view still holds here. It starts
        // non-null so that its clearing by the walk can be seen.
        view_.EmptyArray = static_cast<int32_t *>(std::calloc(256, sizeof(int32_t)));
        view_.AnimFirstFrame = c.FirstFrame;
        view_.AnimEndFrame = c.EndFrame;
        size_t made = 0;
        // One bad frame makes this false for good. With no frame in range it simply stays true.
        bool sawKeyLists = true;
        AnimScriptWalk(&view_, [&](int) {
            ++made;
            // The counts are tested before the first elements are read, so an empty list gives
            // false and no bad access.
            sawKeyLists = sawKeyLists && view_.IsosurfaceCount == 1 &&
                          view_.Isosurfaces[0].Id == 7 && view_.SectionPlaneCount == 1 &&
                          view_.SectionPlanes[0].Id == 8 && view_.EmptyArray == nullptr;
            return c.StopAfter == 0 || (int)made < c.StopAfter;
        });
        EXPECT_EQ(made, c.Made);
        EXPECT_TRUE(sawKeyLists);
        // Compares addresses: the view must get back the very same arrays, not equal copies.
        EXPECT_EQ(view_.Isosurfaces, own);
        EXPECT_EQ(view_.IsosurfaceCount, 2);
        EXPECT_EQ(view_.SectionPlanes, ownPlanes);
        EXPECT_EQ(view_.SectionPlaneCount, 1);
        EXPECT_EQ(view_.EmptyArray, nullptr);
        std::free(view_.EmptyArray);
        view_.EmptyArray = nullptr;
        // These arrays live on the stack and end with this pass of the loop, so they must leave
        // the view before TearDown would free them.
        view_.Isosurfaces = nullptr;
        view_.IsosurfaceCount = 0;
        view_.SectionPlanes = nullptr;
        view_.SectionPlaneCount = 0;
    }
}

}  // namespace
