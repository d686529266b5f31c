// A section plane and a window size as a user sets them: the program on a
// virtual X server with the sdl backend and Auto Render on. The volume is
// hidden and the planes shown with the tool strip's buttons, Ctrl+D opens
// Slices, its X Plane button adds a plane, its outline on the preview is dragged with
// xdotool and Enter takes the dialog's OK: the view renders the plane. Then
// Window > Size with 160 x 120 makes the image area that size. Skipped when
// Xvfb, xdotool or ImageMagick is not installed.
#include <gtest/gtest.h>

#include <string>

#include "program_on_display.h"
#include "support/display_session.h"

namespace {

using namespace display_session;

constexpr unsigned kNavy = 0x000080;
constexpr unsigned kGreenFace = 0x00FF00;

struct SlicesOnADisplay : ::testing::Test, ProgramOnDisplay {
    void SetUp() override {
        if (!Prepare("slices_display_out"))
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    }
    void TearDown() override { End(); }

    bool Click(int x, int y) {
        return Xdo({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }
    // The rows of the blinking outline (white or grey) in one column of the
    // preview's green face, which an X plane crosses.
    static int OutlineRow(const Image &img, const Box &green, int x) {
        for (int y = green.top; y < green.bottom; ++y) {
            unsigned p = img.Pixel(x, y);
            if (p == 0xFFFFFF || p == 0x808080) return y;
        }
        return -1;
    }
};

TEST_F(SlicesOnADisplay, APlaneDraggedOnThePreviewIsRenderedAndTheWindowTakesItsSize) {
    ASSERT_NO_FATAL_FAILURE(Start(""));
    Image shot;
    Box caption;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Shot("1-start", &shot)) return false;
            caption = FindColour(shot, kNavy);
            return caption.count > 1000 && FindColour(shot, 0xFFFFFF).count < 20000 &&
                   ColoursIn(shot, caption.left + 29, caption.bottom, caption.right,
                             caption.bottom + 200) > 100;
        },
        30000))
        << "no rendered view appeared";
    ASSERT_TRUE(ShotSettled("1-start", &shot));
    const Image start = shot;
    const int stripX = caption.left + 14, top = caption.bottom;
    const int areaLeft = caption.left + 29, areaRight = caption.right;
    const int areaBottom = top + (areaRight - areaLeft);

    // The volume off and the planes on: with no planes yet neither renders.
    ASSERT_TRUE(Click(stripX, top + 42));
    ASSERT_TRUE(Click(stripX, top + 66));

    ASSERT_TRUE(Xdo({"key", "ctrl+d"}));
    ASSERT_TRUE(WaitFor(
        [&] { return Shot("2-dialog", &shot) && FindColour(shot, 0xFF0000).count > 500; }, 10000))
        << "the Slices dialog did not show its preview";
    // The first button has the focus, so its letter alone presses it.
    ASSERT_TRUE(Xdo({"key", "x"}));
    Box green;
    int column = 0, row = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Shot("3-x-plane", &shot)) return false;
            green = FindColour(shot, kGreenFace);
            column = (green.left + green.right) / 2;
            row = OutlineRow(shot, green, column);
            return row >= 0;
        },
        10000))
        << "no outline of the new plane on the preview";

    // Drag the outline up by 20 pixels.
    std::vector<std::string> drag = {"mousemove", std::to_string(column), std::to_string(row),
                                     "mousedown", "1"};
    for (int i = 1; i <= 4; ++i) {
        drag.push_back("mousemove");
        drag.push_back(std::to_string(column));
        drag.push_back(std::to_string(row - 5 * i));
    }
    drag.push_back("mouseup");
    drag.push_back("1");
    ASSERT_TRUE(Xdo(drag));
    int moved = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Shot("4-dragged", &shot)) return false;
            moved = OutlineRow(shot, FindColour(shot, kGreenFace), column);
            return moved >= 0 && moved < row - 10;
        },
        10000))
        << "the outline did not follow the drag: row " << row << ", then " << moved;

    // OK renders the plane alone: much of the image area changes from the
    // volume's first render.
    ASSERT_TRUE(Xdo({"key", "Return"}));
    ASSERT_TRUE(WaitFor(
        [&] {
            // The dialog gone, the view's caption is the only navy one.
            return Shot("5-rendered", &shot) &&
                   FindColour(shot, kNavy).Width() == caption.Width() &&
                   Compare(start, shot, areaLeft, top, areaRight, areaBottom).changed >
                       (areaRight - areaLeft) * (areaBottom - top) / 4;
        },
        30000))
        << "no plane in the view after OK";
    ASSERT_TRUE(ShotSettled("5-rendered", &shot));
    EXPECT_GT(ColoursIn(shot, areaLeft, top, areaRight, areaBottom), 30);

    // Window > Size, 160 x 120, OK.
    ASSERT_TRUE(Xdo({"key", "alt+w"}));
    ASSERT_TRUE(Xdo({"key", "s"}));
    ASSERT_TRUE(
        WaitFor([&] { return Shot("6-size-dialog", &shot) && FindColour(shot, kNavy).count > 500; },
                10000));
    ASSERT_TRUE(Xdo({"key", "1"}));
    ASSERT_TRUE(Xdo({"key", "Return"}));
    Box sized;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Shot("7-sized", &shot)) return false;
            sized = FindColour(shot, kNavy);
            return sized.count > 100 && sized.Width() == 160 + 29;
        },
        20000))
        << "the view's caption is " << sized.Width() << " wide";
    ASSERT_TRUE(ShotSettled("7-sized", &shot));
    // The tool strip's black edge runs the image area's height.
    int edge = 0;
    for (int y = sized.bottom; y < shot.height; ++y) {
        if (shot.Pixel(sized.left + 28, y) != 0) break;
        ++edge;
    }
    EXPECT_EQ(edge, 120);
    EXPECT_GT(ColoursIn(shot, sized.left + 29, sized.bottom, sized.right, sized.bottom + 120), 20);
}

}  // namespace
