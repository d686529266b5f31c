// Generating and previewing an animation through a view window: the frame
// files it writes, a frame that cannot be written, and a preview that
// renders and writes nothing and leaves the view as the screen shows it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "pixmap.h"
#include "platform/message_box.h"
#include "scene/frame_files.h"
#include "scene/key_frames.h"
#include "ui/anim_generate.h"
#include "view_window_fixture.h"

namespace {

struct AnimGenerateTest : ViewWindowFixture {
    View *view = nullptr;
    HWND window = nullptr;
    std::string dir;

    void SetUp() override {
        ViewWindowFixture::SetUp();
        window = OpenSmall();
        ASSERT_NE(window, nullptr);
        view = CurrentView;
        char pattern[] = "/tmp/anim_generate_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Three key frames 1, 6, 11, each zoomed a little more.
        view->FramesPerSecond = 5;
        for (float scale : {0.5f, 0.6f, 0.7f}) {
            view->Transform.Scale = scale;
            AnimAddKeyFrame(view);
        }
        view->Transform.Scale = 0.4f;
        view->AnimFirstFrame = 0;
        view->AnimOutput = AnimOutputFrameFiles;
        MessageBoxHistoryClear();
        renders = 0;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        ViewWindowFixture::TearDown();
    }
    bool Exists(const std::string &name) { return access((dir + "/" + name).c_str(), F_OK) == 0; }
};

TEST_F(AnimGenerateTest, FramesAreRenderedAndWrittenByTheTemplate) {
    struct Case {
        const char *templ;
        int first, end;
        const char *firstName, *lastName, *notWritten;
        int frames;
    } cases[] = {
        {"f#2.bmp", 0, 0, "f01.bmp", "f10.bmp", "f11.bmp", 10},
        {"part#3.tga", 3, 5, "part003.tga", "part004.tga", "part005.tga", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templ);
        renders = 0;
        view->AnimFirstFrame = c.first;
        view->AnimEndFrame = c.end;
        FrameFileSetTemplate((dir + "/" + c.templ).c_str(), 0);
        AnimGenerate(window, view, 0);
        EXPECT_EQ(renders, c.frames);
        EXPECT_TRUE(Exists(c.firstName));
        EXPECT_TRUE(Exists(c.lastName));
        EXPECT_FALSE(Exists(c.notWritten));
        EXPECT_TRUE(MessageBoxHistory().empty());
        EXPECT_GE(view->RenderTime, 0);
        EXPECT_NE(view->Pixmap->Stale, 0);
    }
}

// A frame that cannot be written ends the run after it, with one message,
// whichever writer was silent about it.
TEST_F(AnimGenerateTest, UnwritableFrameStopsWithOneMessage) {
    for (const char *name : {"f#2.bmp", "f#2.tga", "f#2.tif"}) {
        SCOPED_TRACE(name);
        renders = 0;
        MessageBoxHistoryClear();
        FrameFileSetTemplate((dir + "/missing/" + name).c_str(), 0);
        AnimGenerate(window, view, 0);
        EXPECT_EQ(renders, 1);
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text, kFrameWriteError);
    }
}

TEST_F(AnimGenerateTest, PreviewRendersNothingAndLeavesTheView) {
    FrameFileSetTemplate((dir + "/f#2.bmp").c_str(), 0);
    view->Pixmap->Stale = 0;
    const Transform before = view->Transform;
    const auto start = GetTickCount();
    AnimGenerate(window, view, 1);
    EXPECT_GE(GetTickCount() - start, 10u * 100u - 50u);  // 100 ms a frame
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(Exists("f01.bmp"));
    EXPECT_FLOAT_EQ(view->Transform.Scale, before.Scale);
    EXPECT_EQ(view->Transform.Flags, before.Flags);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// The preview holds each pose without returning to the message loop, where
// drawing is shown: every pose must reach the screen by itself.
TEST_F(AnimGenerateTest, PreviewShowsEveryPoseOnTheScreen) {
    Pump();
    const int presents = BackendPresentCount();
    AnimGenerate(window, view, 1);
    EXPECT_GE(BackendPresentCount() - presents, 10);
}

}  // namespace
