// Save Image as a user makes it: the program on a virtual X server with
// the sdl backend and Auto Render on, Ctrl+S, a name without an extension
// (the dialog warns and stays open), then the same name with ".bmp". The
// file must be a bitmap of the view's size, and the status bar must say so.
// Skipped when Xvfb, xdotool or ImageMagick is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program_on_display.h"
#include "support/display_session.h"

namespace {

using namespace display_session;

// What a program prints, read back whole.
std::string Output(const std::vector<std::string> &args) {
    std::string out = "/tmp/tesmar-save-image-output-" + std::to_string(getpid());
    pid_t pid = Spawn(args, {}, out);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string text;
    if (FILE *f = std::fopen(out.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    std::remove(out.c_str());
    return text;
}

struct SaveImageOnADisplay : ::testing::Test, ProgramOnDisplay {
    std::string identify;
    void SetUp() override {
        identify = FindProgram("identify");
        if (identify.empty() || !Prepare("save_image_display_out"))
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    }
    void TearDown() override { End(); }
};

// The warning icon of a message box is drawn in pure yellow, which nothing
// else on the screen shows.
bool WarningShown(const Image &img) { return FindColour(img, 0xFFFF00).count > 100; }

TEST_F(SaveImageOnADisplay, ANameNeedsAnImageExtensionAndTheSavedFileIsTheView) {
    std::string images = root + "/images";
    RunToEnd({"/bin/mkdir", "-p", images}, {});
    ASSERT_NO_FATAL_FAILURE(Start("ImageDir=" + images + "\n"));

    // The first render is up: the view's navy caption, many colours below.
    Image img;
    Box caption;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Shot("1-rendered", &img) || FindColour(img, 0xFFFFFF).count > 20000) return false;
            caption = FindColour(img, 0x000080);
            if (caption.count < 1000) return false;
            int side = caption.right - caption.left - 29;  // the new view is square
            return ColoursIn(img, caption.left + 29, caption.bottom, caption.right,
                             caption.bottom + side) > 100;
        },
        30000))
        << "no view appeared";
    const int viewWidth = caption.right - caption.left - 29;
    const Image rendered = img;

    ASSERT_TRUE(Xdo({"key", "ctrl+s"}));
    ASSERT_TRUE(WaitFor(
        [&] {
            return Shot("2-dialog", &img) &&
                   Compare(rendered, img, 0, 0, img.width, img.height).changed > 20000;
        },
        10000))
        << "the Save Image dialog did not open";

    ASSERT_TRUE(Xdo({"type", "--delay", "30", "picture"}));
    ASSERT_TRUE(Xdo({"key", "Return"}));
    ASSERT_TRUE(WaitFor([&] { return Shot("3-no-extension", &img) && WarningShown(img); }, 10000))
        << "no warning for a name without an extension";
    EXPECT_FALSE(Exists(images + "/picture"));

    // The warning goes; the dialog is still there with the name selected,
    // so typing replaces it.
    ASSERT_TRUE(Xdo({"key", "Return"}));
    ASSERT_TRUE(WaitFor([&] { return Shot("4-dialog-again", &img) && !WarningShown(img); }, 10000));
    EXPECT_GT(Compare(rendered, img, 0, 0, img.width, img.height).changed, 20000)
        << "the dialog closed with the warning";
    ASSERT_TRUE(Xdo({"type", "--delay", "30", "picture.bmp"}));
    ASSERT_TRUE(Xdo({"key", "Return"}));
    std::string file = images + "/picture.bmp";
    ASSERT_TRUE(WaitFor([&] { return Exists(file); }, 10000)) << "no file was written";

    // ImageMagick reads it as a bitmap of the view's image area.
    std::string info;
    ASSERT_TRUE(WaitFor(
        [&] {
            info = Output({identify, "-format", "%m %w %h", file});
            return !info.empty();
        },
        10000));
    EXPECT_EQ(info, "BMP3 " + std::to_string(viewWidth) + " " + std::to_string(viewWidth));

    // The dialog is gone and the status bar's message pane holds a new text.
    ASSERT_TRUE(WaitFor(
        [&] {
            return Shot("5-saved", &img) &&
                   Compare(rendered, img, 0, 0, img.width, img.height - 24).changed == 0;
        },
        10000))
        << "the screen did not come back to the view";
    const int top = img.height - 20, bottom = img.height - 2;
    EXPECT_GT(Compare(rendered, img, 0, top, 360, bottom).changed, 20)
        << "the status bar kept its old text";
    EXPECT_GT(CountDark(img, 0, top, 360, bottom), 40) << "no text on the status bar";
}

}  // namespace
