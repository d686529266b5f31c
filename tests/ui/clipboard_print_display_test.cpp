// Copy, Paste and Print as a user makes them: the program on a virtual X
// server with the sdl backend, driven by keys and the mouse through
// xdotool. The copied view is read back by xclip, pasted into a duplicated
// and turned view, which must show the first view's picture again, and
// printed to a PDF file that poppler's tools read. Skipped when Xvfb,
// xdotool, ImageMagick, xclip or poppler-utils is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "program_on_display.h"
#include "support/display_session.h"

namespace {

using namespace display_session;

std::string ReadWholeText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Pixels of an area that differ from the picture laid on its top-left.
int DifferFrom(const Image &screen, const ImageArea &a, const Image &picture) {
    int n = 0;
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            n += screen.Pixel(a.left + x, a.top + y) != picture.Pixel(x, y);
    return n;
}

struct ClipboardPrintOnADisplay : ::testing::Test, ProgramOnDisplay {
    std::string xclip, pdfinfo, pdftoppm;
    void SetUp() override {
        xclip = FindProgram("xclip");
        pdfinfo = FindProgram("pdfinfo");
        pdftoppm = FindProgram("pdftoppm");
        if (!Prepare("clipboard_print_display_out") || xclip.empty() || pdfinfo.empty() ||
            pdftoppm.empty())
            GTEST_SKIP() << "Xvfb, xdotool, ImageMagick, xclip or poppler-utils is not installed";
    }
    void TearDown() override { End(); }

    // Runs a tool on the display with its output in a file.
    int OnDisplay(const std::vector<std::string> &args, const std::string &out) {
        pid_t pid = Spawn(args, {"DISPLAY=" + name}, out);
        int status = 0;
        if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000)) {
            Stop(pid);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A shot once the splash has gone (its white panel), the active
    // caption is up and its image holds a render.
    bool Rendered(const std::string &label, Image *img, Box *caption) {
        return WaitFor(
                   [&] {
                       if (!Shot(label, img)) return false;
                       if (FindColour(*img, 0xFFFFFF).count > 20000) return false;
                       *caption = FindColour(*img, 0x000080);
                       if (caption->count < 1000) return false;
                       ImageArea a = ImageAreaBelow(*caption);
                       return ColoursIn(*img, a.left, a.top, a.right, a.bottom) > 100;
                   },
                   30000) &&
               ShotSettled(label, img);
    }
};

TEST_F(ClipboardPrintOnADisplay, CopyPasteIntoATurnedViewAndPrintToAPdf) {
    ASSERT_NO_FATAL_FAILURE(Start(""));
    Image first;
    Box caption;
    ASSERT_TRUE(Rendered("1-opened", &first, &caption)) << "no rendered view appeared";
    const ImageArea one = ImageAreaBelow(caption);

    // Copy: another program pastes the picture.
    ASSERT_TRUE(Xdo({"key", "ctrl+c"}));
    const std::string targets = root + "/targets", png = root + "/pasted.png";
    ASSERT_TRUE(WaitFor(
        [&] {
            return OnDisplay({xclip, "-selection", "clipboard", "-t", "TARGETS", "-o"}, targets) ==
                       0 &&
                   ReadWholeText(targets).find("image/png") != std::string::npos;
        },
        10000))
        << ReadWholeText(targets);
    EXPECT_NE(ReadWholeText(targets).find("image/bmp"), std::string::npos);
    ASSERT_EQ(OnDisplay({xclip, "-selection", "clipboard", "-t", "image/png", "-o"}, png), 0);
    ASSERT_EQ(RunToEnd({convert, png, root + "/pasted.ppm"}, {}), 0);
    Image pasted;
    ASSERT_TRUE(ReadPpm(root + "/pasted.ppm", &pasted));
    ASSERT_EQ(pasted.width, one.right - one.left);
    ASSERT_EQ(pasted.height, one.bottom - one.top);
    EXPECT_EQ(DifferFrom(first, one, pasted), 0) << "the copied picture is the view's";
    RunToEnd({"/bin/cp", png, shots + "/2-clipboard.png"}, {});

    // Duplicate View, turn the new view with a rotate drag.
    ASSERT_TRUE(Xdo({"key", "alt+w"}));
    ASSERT_TRUE(Xdo({"key", "d"}));
    Image dup;
    Box dupCaption;
    // One navy caption again, the new window's, as high as the first one's
    // (while the windows change both may be navy for a moment).
    auto oneNewCaption = [&] {
        dupCaption = FindColour(dup, 0x000080);
        return dupCaption.count > 1000 && dupCaption.top != caption.top &&
               dupCaption.bottom - dupCaption.top == caption.bottom - caption.top;
    };
    ASSERT_TRUE(WaitFor([&] { return Shot("3-duplicated", &dup) && oneNewCaption(); }, 10000));
    ASSERT_TRUE(ShotSettled("3-duplicated", &dup));
    ASSERT_TRUE(oneNewCaption());
    const ImageArea two = ImageAreaBelow(dupCaption);
    int x = (two.left + two.right) / 2 - 40, y = (two.top + two.bottom) / 2;
    ASSERT_TRUE(Xdo({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"}));
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(Xdo({"mousemove", std::to_string(x + 10 * i), std::to_string(y - 4 * i)}));
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    Image turned;
    ASSERT_TRUE(
        WaitFor([&] { return Shot("4-turned", &turned) && DifferFrom(turned, two, pasted) > 5000; },
                20000));
    ASSERT_TRUE(ShotSettled("4-turned", &turned));

    // Paste: the turned view shows the first view's orientation again.
    ASSERT_TRUE(Xdo({"key", "ctrl+v"}));
    Image back;
    bool same = WaitFor(
        [&] { return Shot("5-pasted", &back) && DifferFrom(back, two, pasted) == 0; }, 20000);
    EXPECT_TRUE(same) << DifferFrom(back, two, pasted) << " pixels differ from the copied view";

    // Print to a PDF file: File > Print, the file's name, OK.
    const std::string pdf = root + "/view.pdf";
    ASSERT_TRUE(Xdo({"key", "alt+f"}));
    ASSERT_TRUE(Xdo({"key", "p"}));
    Image dialog;
    ASSERT_TRUE(WaitFor(
        [&] {
            return Shot("6-print-dialog", &dialog) &&
                   Compare(back, dialog, 0, 0, back.width, back.height).changed > 10000;
        },
        10000));
    ASSERT_TRUE(Xdo({"key", "Tab"}));
    ASSERT_TRUE(Xdo({"type", "--delay", "10", pdf}));
    ASSERT_TRUE(Xdo({"key", "Return"}));
    ASSERT_TRUE(WaitFor([&] { return Exists(pdf); }, 20000)) << "no PDF was written";
    const std::string info = root + "/info";
    ASSERT_EQ(OnDisplay({pdfinfo, pdf}, info), 0);
    EXPECT_TRUE(std::regex_search(ReadWholeText(info), std::regex("Pages: +1\n")))
        << ReadWholeText(info);
    EXPECT_NE(ReadWholeText(info).find("595.276 x 841.89"), std::string::npos) << "A4";
    ASSERT_EQ(RunToEnd({pdftoppm, "-r", "50", "-png", "-singlefile", pdf, shots + "/7-page"}, {}),
              0);
    ASSERT_EQ(RunToEnd({convert, shots + "/7-page.png", root + "/page.ppm"}, {}), 0);
    Image page;
    ASSERT_TRUE(ReadPpm(root + "/page.ppm", &page));
    // A4 at 50 dots per inch, the image (walls and volume) in its upper
    // part, white between the bars of the legends.
    EXPECT_NEAR(page.width, 413, 1);
    EXPECT_NEAR(page.height, 585, 1);
    EXPECT_LT(FindColour(page, 0xFFFFFF).count, page.width * page.height * 2 / 3);
    EXPECT_GE(page.Pixel(5, 5) & 0xFF, 250u) << "white above the title";
}

}  // namespace
