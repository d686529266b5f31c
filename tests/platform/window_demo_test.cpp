// The demonstration on a real display: a virtual X server, the demo on the
// sdl backend, a screenshot of the root window, and checks that the
// colours and the text are where the demo draws them. Skipped when the X
// server or ImageMagick is not installed.
#include <gtest/gtest.h>

#include "support/display_session.h"
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace display_session;

TEST(PlatformDemo, DrawsTextShapesAndAStretchedBitmapOnARealDisplay) {
    std::string xvfb = FindProgram("Xvfb"), import = FindProgram("import"),
                convert = FindProgram("convert");
    if (xvfb.empty() || import.empty() || convert.empty())
        GTEST_SKIP() << "Xvfb or ImageMagick is not installed";
    std::string demo = std::string(TESMAR_BINARY_DIR) + "/tools/platform_demo/platform_demo";
    ASSERT_TRUE(Executable(demo.c_str())) << demo;

    int display = FreeDisplayNumber();
    ASSERT_GE(display, 0) << "no free display number";
    std::string name = ":" + std::to_string(display);
    pid_t server = Spawn({xvfb, name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, "");
    bool up = WaitFor([&] { return Exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10000);
    if (!up) {
        Stop(server);
        FAIL() << "the X server did not start";
    }
    std::string dir = std::string(TESMAR_BINARY_DIR) + "/platform_demo_out";
    mkdir(dir.c_str(), 0755);
    std::string readyFile = dir + "/stdout.txt";
    std::remove(readyFile.c_str());
    std::vector<std::string> env = {"DISPLAY=" + name, "TESMAR_BACKEND=sdl",
                                    "SDL_AUDIODRIVER=dummy"};
    pid_t app = Spawn({demo, "--exit-after", "20000"}, env, readyFile);
    bool ready = WaitFor(
        [&] {
            std::ifstream in(readyFile);
            std::string line;
            return std::getline(in, line) && line == "ready";
        },
        15000);
    std::string png = dir + "/screen.png", ppm = dir + "/screen.ppm";
    int shot = ready ? RunToEnd({import, "-display", name, "-window", "root", png}, {}) : -1;
    int conv = shot == 0 ? RunToEnd({convert, png, "-depth", "8", ppm}, {}) : -1;
    Stop(app);
    Stop(server);
    ASSERT_TRUE(ready) << "the demo never said it was ready";
    ASSERT_EQ(shot, 0);
    ASSERT_EQ(conv, 0);
    std::printf("screenshot: %s\n", png.c_str());
    Image img;
    ASSERT_TRUE(ReadPpm(ppm, &img));

    // The filled rectangle: 80 x 50 of pure red, nothing else red.
    Box red = FindColour(img, 0xFF0000);
    EXPECT_EQ(red.Width(), 80);
    EXPECT_EQ(red.Height(), 50);
    EXPECT_EQ(red.count, 80 * 50);
    // The ellipse, 100 pixels right of the rectangle's left edge.
    Box green = FindColour(img, 0x00FF00);
    EXPECT_EQ(green.left - red.left, 100);
    EXPECT_EQ(green.top, red.top);
    EXPECT_EQ(green.Width(), 60);
    EXPECT_EQ(green.Height(), 40);
    EXPECT_GT(green.count, 60 * 40 * 70 / 100);
    EXPECT_LT(green.count, 60 * 40 * 85 / 100);
    // The triangle below the rectangle.
    Box blue = FindColour(img, 0x0000FF);
    EXPECT_EQ(blue.left, red.left);
    EXPECT_EQ(blue.bottom - red.top, 110);
    // The title text above the shapes.
    EXPECT_GT(CountDark(img, red.left, red.top - 30, red.left + 160, red.top - 4), 40);
    // The picture: eight colour blocks of 40 x 40 in two rows, in the other
    // child, tiled beside the first at the same height.
    const unsigned blocks[2][4] = {{0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFF8000},
                                   {0x8000FF, 0x008040, 0xFFC0CB, 0x4040C0}};
    Box first = FindColour(img, blocks[0][0]);
    EXPECT_GT(std::abs(first.left - red.left), 250);
    EXPECT_EQ(first.top, red.top);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            Box b = FindColour(img, blocks[row][col]);
            EXPECT_EQ(b.left - first.left, col * 40) << row << "," << col;
            EXPECT_EQ(b.top - first.top, row * 40) << row << "," << col;
            EXPECT_EQ(b.count, 40 * 40) << row << "," << col;
        }
    EXPECT_GT(CountDark(img, first.left, first.top - 30, first.left + 160, first.top - 4), 40);
}

}  // namespace
