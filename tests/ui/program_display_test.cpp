// The program as a user starts it: on a virtual X server with the sdl
// backend, given the sample volume, then a screenshot of the root window
// checked for the frame, the view with its rendered image and the status
// bar. Skipped when the X server or ImageMagick is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/display_session.h"

namespace {

using namespace display_session;

TEST(ProgramOnADisplay, ShowsTheSampleVolumeRenderedInItsViewWindow) {
    std::string xvfb = FindProgram("Xvfb"), import = FindProgram("import"),
                convert = FindProgram("convert");
    if (xvfb.empty() || import.empty() || convert.empty())
        GTEST_SKIP() << "Xvfb or ImageMagick is not installed";
    std::string program = std::string(TESMAR_BINARY_DIR) + "/tesmar";
    std::string sample = std::string(TESMAR_SOURCE_DIR) + "/data/sample.vol";
    ASSERT_TRUE(Executable(program.c_str())) << program;

    int display = FreeDisplayNumber();
    ASSERT_GE(display, 0) << "no free display number";
    std::string name = ":" + std::to_string(display);
    pid_t server = Spawn({xvfb, name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, "");
    if (!WaitFor([&] { return Exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10000)) {
        Stop(server);
        FAIL() << "the X server did not start";
    }
    // Settings and the hand-off socket in folders of the test's own, so a
    // copy the user runs is neither reached nor changed.
    std::string dir = std::string(TESMAR_BINARY_DIR) + "/program_display_out";
    std::string config = dir + "/config", runtime = dir + "/runtime";
    RunToEnd({"/bin/rm", "-rf", dir}, {});
    RunToEnd({"/bin/mkdir", "-p", config, runtime}, {});
    RunToEnd({"/bin/chmod", "700", runtime}, {});
    std::vector<std::string> env = {"DISPLAY=" + name, "TESMAR_BACKEND=sdl",
                                    "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + config,
                                    "XDG_RUNTIME_DIR=" + runtime};
    pid_t app = Spawn({program, sample}, env, "");

    // The splash goes after 2.5 s and the first render of 128^3 takes about
    // a second; poll the screen until the rendered image is there.
    std::string png = dir + "/screen.png", ppm = dir + "/screen.ppm";
    Image img;
    auto rendered = [&] {
        if (RunToEnd({import, "-display", name, "-window", "root", png}, {}) != 0) return false;
        if (RunToEnd({convert, png, "-depth", "8", ppm}, {}) != 0 || !ReadPpm(ppm, &img))
            return false;
        // The splash has many colours too: wait until it is gone (its white
        // panel) and a view window's navy caption is up.
        if (FindColour(img, 0xFFFFFF).count > 20000 || FindColour(img, 0x000080).count < 1000)
            return false;
        return ColoursIn(img, 0, 0, img.width, img.height) > 100;
    };
    bool shown = WaitFor(rendered, 30000);
    Stop(app);
    Stop(server);
    std::printf("screenshot: %s\n", png.c_str());
    ASSERT_TRUE(shown) << "no rendered image appeared";

    // The frame's menu bar and the status bar are light grey bands across
    // the program's window; the active view's caption is navy.
    Box silver = FindColour(img, 0xC0C0C0);
    EXPECT_GT(silver.count, 20000);
    EXPECT_GT(silver.Width(), img.width / 2);
    Box caption = FindColour(img, 0x000080);
    EXPECT_GT(caption.count, 1000);
    // The status bar lies low in the window, below the view's caption.
    EXPECT_GT(silver.bottom, caption.bottom + 100);
    // The render stands below the caption and right of the 29-pixel tool
    // strip: the first column holding a long run of its blue-dominated
    // pixels (more than a 16-pixel tool picture could) is at least 29 pixels
    // right of the caption's left edge.
    int blueLeft = img.width, blueCount = 0;
    for (int x = 0; x < img.width; ++x) {
        int column = 0;
        for (int y = caption.bottom; y < img.height; ++y) {
            unsigned p = img.Pixel(x, y);
            int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (b > 120 && b > r + 60 && b > g + 30) ++column;
        }
        blueCount += column;
        if (column > 40) blueLeft = std::min(blueLeft, x);
    }
    EXPECT_GT(blueCount, 2000);
    EXPECT_GE(blueLeft, caption.left + 29);
}

}  // namespace
