#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/message_box.h"
#include "scene/key_frames.h"
#include "scene/surface_lists.h"
#include "view.h"

namespace {

// A view with only what a key frame copies, and its script freed at the end.
class KeyFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&view_, 0, sizeof view_);
        view_.FramesPerSecond = 5;
        view_.Transform.Flags = QuatValid;
        view_.Transform.Quat[0] = 1.0f;
        view_.Transform.Scale = 0.5f;
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        AnimDeleteScript(&view_);
        PlaneListFree(view_.SectionPlanes, view_.SectionPlaneCount);
        IsoListFree(view_.Isosurfaces, view_.IsosurfaceCount);
    }

    // Adds a key frame marked by the view's scale so it can be found again.
    void AddMarked(float mark) {
        view_.Transform.Scale = mark;
        AnimAddKeyFrame(&view_);
    }

    struct Entry {
        int Number;
        float Mark;
    };

    // The script in link order, checking that the back links agree.
    std::vector<Entry> Script() const {
        std::vector<Entry> entries;
        const AnimFrame *prev = nullptr;
        for (const AnimFrame *f = view_.KeyFrames; f; f = f->Next) {
            EXPECT_EQ(f->Prev, prev);
            entries.push_back({f->FrameNumber, f->Transform.Scale});
            prev = f;
        }
        return entries;
    }

    View view_;
};

struct NumberingCase {
    const char *What;
    int Loop;
    int FramesPerSecond;
    int Frames;
    std::vector<int> Numbers;  // in script order
    std::vector<float> Marks;  // which added frame stands where (1-based order of adding)
};

TEST_F(KeyFrameTest, FrameNumbersWithAndWithoutLoop) {
    const std::vector<NumberingCase> cases = {
        {"open script", 0, 5, 3, {1, 6, 11}, {1, 2, 3}},
        {"one frame", 0, 5, 1, {1}, {1}},
        {"looped, one frame", 1, 5, 1, {1}, {1}},
        {"looped, second frame closes", 1, 5, 2, {1, 6}, {1, 2}},
        {"looped, third goes before the closing frame", 1, 5, 3, {1, 6, 11}, {1, 3, 2}},
        {"looped, fourth goes before the closing frame", 1, 5, 4, {1, 6, 11, 16}, {1, 3, 4, 2}},
        {"other rate", 0, 1, 3, {1, 2, 3}, {1, 2, 3}},
    };
    for (const NumberingCase &c : cases) {
        SCOPED_TRACE(c.What);
        AnimDeleteScript(&view_);
        view_.Loop = c.Loop;
        view_.FramesPerSecond = c.FramesPerSecond;
        for (int i = 1; i <= c.Frames; ++i) AddMarked(static_cast<float>(i));
        const std::vector<Entry> script = Script();
        ASSERT_EQ(script.size(), c.Numbers.size());
        for (size_t i = 0; i < script.size(); ++i) {
            EXPECT_EQ(script[i].Number, c.Numbers[i]) << i;
            EXPECT_EQ(script[i].Mark, c.Marks[i]) << i;
        }
    }
}

// A looped script 1, 6, 11 (11 closing) read from a file, getting a fourth
// frame: the new frame takes 11 and the closing frame moves on to 16.
TEST_F(KeyFrameTest, LoopedScriptMakesRoomBeforeItsClosingFrame) {
    AddMarked(1);
    AddMarked(2);
    AddMarked(3);
    view_.Loop = 1;
    AddMarked(4);
    const std::vector<Entry> script = Script();
    ASSERT_EQ(script.size(), 4u);
    const int numbers[] = {1, 6, 11, 16};
    const float marks[] = {1, 2, 4, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(script[i].Number, numbers[i]);
        EXPECT_EQ(script[i].Mark, marks[i]);
    }
}

TEST_F(KeyFrameTest, KeyFrameIsASnapshotOwningItsLists) {
    view_.SliceValid = 1;
    view_.SlicePlanes[0] = 4;
    view_.SlicePlanes[2] = 9;
    view_.UserSliceDirection[1][2] = 0.7071f;
    view_.Transform.Translation[1] = -2.0f;
    view_.SectionPlaneCount = 2;
    view_.SectionPlanes = static_cast<SectionPlane *>(std::malloc(2 * sizeof(SectionPlane)));
    view_.SectionPlanes[0] = SectionPlane{0.25f, PlaneKindX, 3, 0, 1.0f};
    view_.SectionPlanes[1] = SectionPlane{0.75f, PlaneKindUser3, 4, 1, 0.5f};
    view_.IsosurfaceCount = 1;
    view_.Isosurfaces = static_cast<IsosurfaceLevel *>(std::malloc(sizeof(IsosurfaceLevel)));
    view_.Isosurfaces[0] = IsosurfaceLevel{0.5f, 0.8f, 7, 0};

    AnimAddKeyFrame(&view_);
    const AnimFrame *frame = view_.KeyFrames;
    ASSERT_NE(frame, nullptr);
    // The view goes on changing; the frame must not.
    view_.SectionPlanes[1].Offset = 0.0f;
    view_.Isosurfaces[0].Value = 0.1f;
    view_.SlicePlanes[0] = 0;
    view_.Transform.Translation[1] = 5.0f;

    EXPECT_EQ(frame->FrameNumber, 1);
    EXPECT_EQ(frame->SliceValid, 1);
    EXPECT_EQ(frame->SlicePlanes[0], 4);
    EXPECT_EQ(frame->SlicePlanes[2], 9);
    EXPECT_EQ(frame->UserSliceDirection[1][2], 0.7071f);
    EXPECT_EQ(frame->Transform.Translation[1], -2.0f);
    EXPECT_EQ(frame->Transform.Flags, QuatValid);
    ASSERT_EQ(frame->SectionPlaneCount, 2);
    EXPECT_NE(frame->SectionPlanes, view_.SectionPlanes);
    EXPECT_EQ(frame->SectionPlanes[1].Offset, 0.75f);
    EXPECT_EQ(frame->SectionPlanes[1].Kind, PlaneKindUser3);
    ASSERT_EQ(frame->IsosurfaceCount, 1);
    EXPECT_EQ(frame->Isosurfaces[0].Value, 0.5f);
    EXPECT_EQ(frame->Isosurfaces[0].Id, 7);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(KeyFrameTest, EmptyListsStayEmpty) {
    // A count of 0 beside a stale pointer must not be copied or freed.
    SectionPlane stale{};
    view_.SectionPlanes = &stale;
    view_.SectionPlaneCount = 0;
    AnimAddKeyFrame(&view_);
    view_.SectionPlanes = nullptr;
    ASSERT_NE(view_.KeyFrames, nullptr);
    EXPECT_EQ(view_.KeyFrames->SectionPlanes, nullptr);
    EXPECT_EQ(view_.KeyFrames->SectionPlaneCount, 0);
    EXPECT_EQ(view_.KeyFrames->Isosurfaces, nullptr);
    EXPECT_EQ(view_.KeyFrames->IsosurfaceCount, 0);
}

TEST_F(KeyFrameTest, DeleteScriptFreesEveryFrame) {
    view_.IsosurfaceCount = 1;
    view_.Isosurfaces = static_cast<IsosurfaceLevel *>(std::malloc(sizeof(IsosurfaceLevel)));
    view_.Isosurfaces[0] = IsosurfaceLevel{0.5f, 0.8f, 7, 0};
    for (int i = 0; i < 5; ++i) AnimAddKeyFrame(&view_);
    AnimDeleteScript(&view_);
    EXPECT_EQ(view_.KeyFrames, nullptr);
    AnimDeleteScript(&view_);  // an empty script is nothing to delete
    AnimFrameFree(nullptr);
    // What leaks here shows under the leak checker.
}

}  // namespace
