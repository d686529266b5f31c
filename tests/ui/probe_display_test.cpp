// The probe tool as a user works it: the program on a virtual X server
// with the sdl backend; the probe button of the tool strip is clicked,
// then the middle of the image. A probe window must open beside the view
// with the ray's visible span in white and its curve, and dragging the
// cursor over the plot must show a read-out. Skipped when Xvfb, xdotool
// or ImageMagick is not installed.
#include <gtest/gtest.h>

#include <string>

#include "program_on_display.h"
#include "support/display_session.h"

namespace {

using namespace display_session;

struct ProbeOnADisplay : ::testing::Test, ProgramOnDisplay {
    void SetUp() override {
        if (!Prepare("probe_display_out"))
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    }
    void TearDown() override { End(); }
};

// Pixels of a colour in a rectangle of the screen.
int Count(const Image &img, unsigned rgb, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom && y < img.height; ++y)
        for (int x = left; x < right && x < img.width; ++x) n += img.Pixel(x, y) == rgb;
    return n;
}

std::string S(int v) { return std::to_string(v); }

TEST_F(ProbeOnADisplay, AProbeClickPlotsTheRayAndTheCursorReadsIt) {
    ASSERT_NO_FATAL_FAILURE(Start("Wireframe=1\n"));
    Image shot;
    Box caption;
    auto rendered = [&] {
        if (!Shot("1-view", &shot)) return false;
        if (FindColour(shot, 0xFFFFFF).count > 20000) return false;  // the splash
        caption = FindColour(shot, 0x000080);
        return caption.count > 1000;
    };
    ASSERT_TRUE(WaitFor(rendered, 30000)) << "no view appeared";
    ASSERT_TRUE(ShotSettled("1-view", &shot));
    const int viewRight = caption.right;
    const int whiteBefore = Count(shot, 0xFFFFFF, viewRight, 0, shot.width, shot.height);

    // The probe button is the last of the tool strip (y 178..202 of the
    // client area), then a click in the middle of the image.
    int toolX = caption.left + 2 + 12, toolY = caption.bottom + 178 + 12;
    int imageX = caption.left + 29 + (caption.right - caption.left - 29) / 2;
    int imageY = caption.bottom + (caption.right - caption.left - 29) / 2;
    ASSERT_TRUE(Xdo({"mousemove", S(toolX), S(toolY), "click", "1"}));
    ASSERT_TRUE(Xdo({"mousemove", S(imageX), S(imageY), "click", "1"}));

    // Right of the view: the probe window's active caption and a white
    // span under the curve.
    Box probeCaption;
    auto plotted = [&] {
        if (!Shot("2-probe", &shot)) return false;
        probeCaption = FindColour(shot, 0x000080);
        return probeCaption.left >= viewRight - 2 &&
               Count(shot, 0xFFFFFF, viewRight, 0, shot.width, shot.height) > whiteBefore + 3000;
    };
    ASSERT_TRUE(WaitFor(plotted, 10000)) << "no plot beside the view";
    ASSERT_TRUE(ShotSettled("2-probe", &shot));
    // The curve: black pixels inside the white span.
    int plotTop = probeCaption.bottom, plotBottom = probeCaption.bottom + 120;
    EXPECT_GT(Count(shot, 0x000000, probeCaption.left + 40, plotTop + 8, probeCaption.right - 6,
                    plotBottom),
              100);
    const Image plot = shot;

    // A press in the plot and a drag: the read-out boxes along the bottom
    // get text, and the plot is as it was after the release.
    int cx = (probeCaption.left + probeCaption.right) / 2, cy = probeCaption.bottom + 60;
    ASSERT_TRUE(Xdo({"mousemove", S(cx), S(cy), "mousedown", "1"}));
    ASSERT_TRUE(Xdo({"mousemove", S(cx + 20), S(cy)}));
    Image during;
    int stripTop = probeCaption.bottom + 130;  // below the plot, in the window
    auto readOut = [&] {
        if (!Shot("3-cursor", &during)) return false;
        return Compare(plot, during, probeCaption.left, stripTop, probeCaption.right,
                       probeCaption.bottom + 170)
                   .changed > 50;
    };
    bool shown = WaitFor(readOut, 10000);
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    EXPECT_TRUE(shown) << "no read-out while the cursor is dragged";
}

}  // namespace
