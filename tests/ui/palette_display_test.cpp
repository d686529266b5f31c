// The 256-colour display as a user sees it: the program on a virtual X
// server with the sdl backend, once on the true-colour screen and once with
// TESMAR_DISPLAY_BITS=8, each given the sample volume and screenshot after
// its first render has animated the palette. Outside the rendered image the
// two screens must look alike: the tool pictures, the menu bar, the captions
// and the status bar keep their colours within a small distance. Skipped
// when the X server or ImageMagick is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/display_session.h"

namespace {

using namespace display_session;

struct Screen {
    Image img;
    Box caption;
};

// The program on a display of its own at the given depth, until its first
// render is on the screen; false when it never appears.
bool ShowRendered(int bits, const std::string &dir, Screen *out) {
    const std::string xvfb = FindProgram("Xvfb"), import = FindProgram("import"),
                      convert = FindProgram("convert");
    const std::string program = std::string(TESMAR_BINARY_DIR) + "/tesmar";
    const std::string sample = std::string(TESMAR_SOURCE_DIR) + "/data/sample.vol";
    const int display = FreeDisplayNumber();
    if (display < 0) return false;
    const std::string name = ":" + std::to_string(display);
    pid_t server = Spawn({xvfb, name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, "");
    if (!WaitFor([&] { return Exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10000)) {
        Stop(server);
        return false;
    }
    const std::string config = dir + "/config", runtime = dir + "/runtime";
    RunToEnd({"/bin/mkdir", "-p", config, runtime}, {});
    RunToEnd({"/bin/chmod", "700", runtime}, {});
    pid_t app = Spawn({program, sample},
                      {"DISPLAY=" + name, "TESMAR_BACKEND=sdl", "SDL_AUDIODRIVER=dummy",
                       "XDG_CONFIG_HOME=" + config, "XDG_RUNTIME_DIR=" + runtime,
                       "TESMAR_DISPLAY_BITS=" + std::to_string(bits)},
                      "");
    const std::string png = dir + "/screen.png";
    // The splash is gone (its white panel), the view's navy caption is up
    // and its image holds many colours; then the screen has settled.
    auto rendered = [&] {
        if (!Screenshot(import, convert, name, png, &out->img)) return false;
        if (FindColour(out->img, 0xFFFFFF).count > 20000) return false;
        out->caption = FindColour(out->img, 0x000080);
        if (out->caption.count < 1000) return false;
        return ColoursIn(out->img, out->caption.left + 40, out->caption.bottom, out->caption.right,
                         out->caption.bottom + 200) > 60;
    };
    bool shown = WaitFor(rendered, 30000);
    Image next;
    shown = shown &&
            WaitFor(
                [&] {
                    if (!Screenshot(import, convert, name, png, &next)) return false;
                    bool same = Compare(out->img, next, 0, 0, next.width, next.height).changed == 0;
                    out->img = next;
                    return same;
                },
                10000);
    std::printf("screenshot at %d bits: %s\n", bits, png.c_str());
    Stop(app);
    Stop(server);
    return shown;
}

int ChannelDistance(unsigned p, unsigned q) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = (int)((p >> shift) & 0xFF) - (int)((q >> shift) & 0xFF);
        worst = std::max(worst, d < 0 ? -d : d);
    }
    return worst;
}

TEST(PaletteOnADisplay, TheControlsLookAsOnTheTrueColourScreen) {
    if (FindProgram("Xvfb").empty() || FindProgram("import").empty() ||
        FindProgram("convert").empty())
        GTEST_SKIP() << "Xvfb or ImageMagick is not installed";
    ASSERT_TRUE(Executable((std::string(TESMAR_BINARY_DIR) + "/tesmar").c_str()));
    const std::string dir = std::string(TESMAR_BINARY_DIR) + "/palette_display_out";
    RunToEnd({"/bin/rm", "-rf", dir}, {});
    Screen full, eight;
    ASSERT_TRUE(ShowRendered(24, dir + "/24", &full)) << "no render on the true-colour screen";
    ASSERT_TRUE(ShowRendered(8, dir + "/8", &eight)) << "no render on the 256-colour screen";
    ASSERT_EQ(full.img.width, eight.img.width);
    ASSERT_EQ(full.img.height, eight.img.height);
    ASSERT_EQ(full.caption.left, eight.caption.left);
    ASSERT_EQ(full.caption.bottom, eight.caption.bottom);

    // The rendered image lies right of the 29-pixel tool strip, under the
    // caption, square; the 8-bit screen shows it through its own palette.
    const Box &c = full.caption;
    const int imageLeft = c.left + 29, imageRight = c.right, imageTop = c.bottom,
              imageBottom = c.bottom + (c.right - c.left - 29);
    // The static grey (160, 160, 164) stands for 160 grey: 4 is the most a
    // colour of the program's own may move.
    const int kMostMoved = 4;
    const int kStatusTextHeight = 20;
    int moved = 0, worst = 0, worstX = -1, worstY = -1;
    for (int y = 0; y < full.img.height; ++y)
        for (int x = 0; x < full.img.width; ++x) {
            if (x >= imageLeft && x < imageRight && y >= imageTop && y < imageBottom) continue;
            // The status text says how long each render took.
            if (y >= full.img.height - kStatusTextHeight && x < full.img.width / 3) continue;
            const int d = ChannelDistance(full.img.Pixel(x, y), eight.img.Pixel(x, y));
            if (d > kMostMoved) ++moved;
            if (d > worst) {
                worst = d;
                worstX = x;
                worstY = y;
            }
        }
    EXPECT_EQ(moved, 0) << "worst at (" << worstX << ", " << worstY << "): " << std::hex
                        << full.img.Pixel(worstX, worstY) << " shown as "
                        << eight.img.Pixel(worstX, worstY);
}

}  // namespace
