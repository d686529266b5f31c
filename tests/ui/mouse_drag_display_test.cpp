// A rotate drag as a user makes it: the program on a virtual X server with
// the sdl backend, a settings file of the test's own that chooses the
// feedback box (the wireframe, or the solid box a missing key gives), and
// a default view that turns Auto Render on. The pointer is dragged across
// the image with xdotool; during the drag the wireframe must be drawn by
// inverting the old image, the solid box as coloured faces on black, and
// after the release the view must render itself in its new position while
// the frame stays as it was. Skipped when Xvfb, xdotool or ImageMagick is
// not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "program_on_display.h"
#include "support/display_session.h"

namespace {

using namespace display_session;

struct BoxStyle {
    const char *name;
    const char *settings;  // lines of the settings file beside ViewDir
    bool solid;
};

// What the solid box shows in the image area: pixels of each face colour,
// of black, and of anything else (labels are white).
struct SolidCount {
    int faces[3] = {0, 0, 0};
    int black = 0, white = 0, other = 0;
};
SolidCount CountSolid(const Image &img, int left, int top, int right, int bottom) {
    SolidCount c;
    const unsigned face[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            unsigned p = img.Pixel(x, y);
            bool known = false;
            for (int i = 0; i < 3; ++i)
                if (p == face[i]) {
                    ++c.faces[i];
                    known = true;
                }
            if (known) continue;
            if (p == 0)
                ++c.black;
            else if (p == 0xFFFFFF)
                ++c.white;
            else
                ++c.other;
        }
    return c;
}

struct MouseDragOnADisplay : ::testing::TestWithParam<BoxStyle>, ProgramOnDisplay {
    void SetUp() override {
        if (!Prepare("mouse_drag_display_out/" + std::string(GetParam().name)))
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    }
    void TearDown() override { End(); }
};

TEST_P(MouseDragOnADisplay, RotateDragShowsTheBoxAndRendersOnRelease) {
    const BoxStyle &style = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(style.settings));

    // The first render: the splash is gone (its white panel), the view's
    // navy caption is up and its image holds many colours.
    Image before;
    Box caption;
    auto rendered = [&] {
        if (!Shot("1-before", &before)) return false;
        if (FindColour(before, 0xFFFFFF).count > 20000) return false;
        caption = FindColour(before, 0x000080);
        if (caption.count < 1000) return false;
        ImageArea a = ImageAreaBelow(caption);
        return ColoursIn(before, a.left, a.top, a.right, a.bottom) > 100;
    };
    ASSERT_TRUE(WaitFor(rendered, 30000)) << "no rendered image appeared";
    const ImageArea area = ImageAreaBelow(caption);
    ASSERT_GT(area.right - area.left, 100);
    ASSERT_LE(area.bottom, before.height);
    ASSERT_TRUE(ShotSettled("1-before", &before)) << "the screen kept changing";

    // Press at the middle of the image and move down and right in steps.
    int x = (area.left + area.right) / 2 - 30, y = (area.top + area.bottom) / 2 - 15;
    ASSERT_TRUE(Xdo({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"}));
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(Xdo({"mousemove", std::to_string(x + 6 * i), std::to_string(y + 3 * i)}));

    // Look once the program has caught up with the moves.
    Image during;
    Difference drawn;
    bool boxShown = WaitFor(
        [&] {
            if (!Shot("2-during", &during)) return false;
            drawn = Compare(before, during, area.left, area.top, area.right, area.bottom);
            return drawn.changed > 300;
        },
        10000);
    if (boxShown && ShotSettled("2-during", &during))
        drawn = Compare(before, during, area.left, area.top, area.right, area.bottom);
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(boxShown) << "no feedback box during the drag: " << drawn.changed
                          << " pixels changed";
    SolidCount solid = CountSolid(during, area.left, area.top, area.right, area.bottom);
    if (style.solid) {
        // The whole image gives way to the faces towards the viewer in
        // red, green and blue, their white labels, and black around them.
        int faces = 0;
        for (int n : solid.faces) faces += n > 500;
        EXPECT_GE(faces, 2) << solid.faces[0] << " red, " << solid.faces[1] << " green, "
                            << solid.faces[2] << " blue";
        EXPECT_GT(solid.black, area.Pixels() / 5);
        EXPECT_GT(solid.white, 20) << "no face labels";
        EXPECT_LT(solid.other, area.Pixels() / 100) << "pixels of the old image are left";
    } else {
        // The old image stays and the box is drawn over it by inverting
        // pixels: its edges and labels, and nothing else.
        EXPECT_GE(drawn.inverted * 100, drawn.changed * 99)
            << drawn.inverted << " of " << drawn.changed << " changed pixels are inverted";
        EXPECT_LT(drawn.changed, area.Pixels() / 4)
            << "the box replaced the image instead of lying over it";
    }
    EXPECT_EQ(Compare(before, during, 0, 0, before.width, area.top).changed, 0)
        << "the frame changed during the drag";

    // After the release the view renders in its new position: much of the
    // image differs from the first render, and stays so once painted.
    Image after;
    Difference moved;
    bool rerendered = WaitFor(
        [&] {
            if (!Shot("3-after", &after)) return false;
            moved = Compare(before, after, area.left, area.top, area.right, area.bottom);
            // Neither the wireframe (inverted pixels) nor the solid box
            // (pure colours) but a new render.
            return moved.changed > area.Pixels() / 10 && moved.inverted * 10 < moved.changed &&
                   CountSolid(after, area.left, area.top, area.right, area.bottom).other >
                       area.Pixels() / 2;
        },
        20000);
    ASSERT_TRUE(rerendered) << "no new render after the release: " << moved.changed
                            << " pixels changed, " << moved.inverted << " inverted";
    ASSERT_TRUE(ShotSettled("3-after", &after)) << "the screen kept changing";
    moved = Compare(before, after, area.left, area.top, area.right, area.bottom);
    EXPECT_GT(moved.changed, area.Pixels() / 10);
    EXPECT_LT(moved.inverted * 10, moved.changed);
    // The new image is a render, not the box: no inverted edges are left
    // and it still holds many colours.
    EXPECT_GT(ColoursIn(after, area.left, area.top, area.right, area.bottom), 100);
    // The menu bar and the view's caption are as they were.
    EXPECT_EQ(Compare(before, after, 0, 0, before.width, area.top).changed, 0)
        << "the frame changed";
    EXPECT_EQ(FindColour(after, 0x000080).count, caption.count);
    // The tool strip beside the image is untouched.
    EXPECT_EQ(Compare(before, after, caption.left, area.top, area.left, area.bottom).changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, MouseDragOnADisplay,
                         ::testing::Values(BoxStyle{"wireframe", "Wireframe=1\n", false},
                                           BoxStyle{"solid", "", true}),
                         [](const ::testing::TestParamInfo<BoxStyle> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
