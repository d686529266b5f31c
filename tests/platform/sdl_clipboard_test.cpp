// The system clipboard of an X display as other programs see it: xclip
// stands for the other program, on a virtual X server of the test's own.
// Skipped when Xvfb or xclip is not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "folders_temp.h"
#include "platform/clipboard.h"
#include "platform/clipboard_files.h"
#include "platform/sdl_clipboard.h"
#include "support/display_session.h"

namespace {

using namespace display_session;

// A w x h 24-bit packed bitmap, bottom row first: red rising to the right,
// green to the top.
std::vector<unsigned char> Dib(int w, int h) {
    // Rows are padded to a multiple of 4 bytes: a width of 7 needs 21 bytes and takes 24.
    const int stride = (3 * w + 3) & ~3;
    // The zero fill also supplies the header fields not set below, the high bytes of the 16-bit
    // ones and the row padding.
    std::vector<unsigned char> d(40 + (size_t)stride * h, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) d[at + i] = (unsigned char)(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, (uint32_t)w);
    // A positive height means the bottom row is stored first.
    put32(8, (uint32_t)h);
    d[12] = 1;
    d[14] = 24;
    put32(20, (uint32_t)(stride * h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Bytes run blue, green, red. Row y = 0 is the bottom one, so green grows upwards; the
            // divisor falls back to 1 for a single row or column.
            unsigned char *px = &d[40 + (size_t)stride * y + 3 * x];
            px[0] = 40;
            px[1] = (unsigned char)(y * 255 / (h > 1 ? h - 1 : 1));
            px[2] = (unsigned char)(x * 255 / (w > 1 ? w - 1 : 1));
        }
    return d;
}

// A movable block has an address only while locked. The caller passes the handle on to the
// clipboard, which owns it once SetClipboardData succeeds, so nothing here frees it.
HGLOBAL Block(const std::vector<unsigned char> &bytes) {
    HGLOBAL h = GlobalAlloc(GHND, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

void Put(UINT format, const std::vector<unsigned char> &bytes) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Drops the formats of an earlier copy, so that the new one is offered alone.
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(format, Block(bytes)), nullptr);
    CloseClipboard();
}

TEST(ClipboardFiles, BmpAndPngOfAPackedBitmap) {
    std::vector<unsigned char> dib = Dib(3, 2);
    std::vector<unsigned char> bmp = ClipboardDibAsBmp(dib.data(), dib.size());
    // The 3 x 2 bitmap has rows of 12 bytes: 40 + 24 = 64, and 78 with the 14-byte file header in
    // front.
    ASSERT_EQ(bmp.size(), 14 + dib.size());
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp[2] | bmp[3] << 8, (int)bmp.size());
    EXPECT_EQ(bmp[10], 54) << "the pixels follow the header: no colour table";
    EXPECT_EQ(std::memcmp(&bmp[14], dib.data(), dib.size()), 0);
    std::vector<unsigned char> png = ClipboardDibAsPng(dib.data(), dib.size());
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0);

    struct Case {
        const char *name;
        size_t cut;  // bytes taken off the end
        // Offset of the header byte to overwrite, -1 for none: 4 is the width, 14 the bit depth, 0
        // the header's own size.
        int field, value;
        // The results differ only for the cut pixels: 60 of the 64 bytes still make a BMP, but no
        // PNG.
        bool bmpOk, pngOk;
    } cases[] = {
        {"shorter than its header", dib.size() - 39, -1, 0, false, false},
        {"pixels cut short", 4, -1, 0, true, false},
        {"no width", 0, 4, 0, false, false},
        {"8 bits without the colour table they need", 0, 14, 8, false, false},
        {"a header larger than the block", 0, 0, 200, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> d = dib;
        if (c.field >= 0) d[c.field] = (unsigned char)c.value;
        d.resize(d.size() - c.cut);
        EXPECT_EQ(!ClipboardDibAsBmp(d.data(), d.size()).empty(), c.bmpOk);
        EXPECT_EQ(!ClipboardDibAsPng(d.data(), d.size()).empty(), c.pngOk);
    }
}

struct SdlClipboardTest : ::testing::Test {
    std::string xvfb, xclip, convert;
    pid_t server = -1;
    std::optional<ScopedEnv> display;
    TempFolder tmp;

    void SetUp() override {
        xvfb = FindProgram("Xvfb");
        xclip = FindProgram("xclip");
        convert = FindProgram("convert");
        if (xvfb.empty() || xclip.empty() || convert.empty())
            GTEST_SKIP() << "Xvfb, xclip or ImageMagick is not installed";
        int n = FreeDisplayNumber();
        ASSERT_GE(n, 0);
        std::string name = ":" + std::to_string(n);
        server = Spawn({xvfb, name, "-screen", "0", "640x480x24", "-nolisten", "tcp"}, {}, "");
        // The socket file shows that the server has come up; a client started sooner might find no
        // display.
        ASSERT_TRUE(WaitFor([&] { return Exists("/tmp/.X11-unix/X" + std::to_string(n)); }, 10000));
        // SDL finds the X server through DISPLAY, so it must be set before the clipboard starts.
        display.emplace("DISPLAY", name.c_str());
        ClipboardReset();
        ASSERT_TRUE(SdlClipboardStart());
    }
    // Runs after a skipped or failed SetUp too, when the display may never have been set;
    // resetting an empty optional does nothing. The server goes last, after its client has
    // stopped.
    void TearDown() override {
        SdlClipboardStop();
        ClipboardReset();
        display.reset();
        Stop(server);
    }

    // Runs xclip to its end, answering its requests meanwhile; its output
    // in a file. The exit code, -1 when it had to be stopped.
    int Xclip(const std::vector<std::string> &args, const std::string &out = "") {
        // xclip uses the primary selection unless told otherwise.
        std::vector<std::string> argv = {xclip, "-selection", "clipboard"};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = Spawn(argv, {}, out);
        int status = 0;
        bool ended = WaitFor(
            [&] {
                // The owner of an X selection hands out the data on request. A blocking waitpid
                // here would leave xclip waiting for this process and this process waiting for
                // xclip.
                SdlClipboardService();
                // WNOHANG gives 0 while xclip still runs, so the wait goes on until its pid comes
                // back.
                return waitpid(pid, &status, WNOHANG) == pid;
            },
            10000);
        if (!ended) {
            Stop(pid);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SdlClipboardTest, AnotherProgramPastesTheCopiedPicture) {
    struct Case {
        const char *name;
        // The larger bitmap takes 40 + 2400 * 600 = 1440040 bytes.
        int w, h;
    } cases[] = {{"small", 7, 5}, {"larger than one request: sent in parts", 800, 600}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Put(CF_DIB, Dib(c.w, c.h));
        EXPECT_TRUE(SdlClipboardBusy());
        const std::string targets = tmp / "targets";
        // TARGETS is the X request for the list of types the owner offers.
        ASSERT_EQ(Xclip({"-t", "TARGETS", "-o"}, targets), 0);
        std::string listed = ReadWholeFile(targets);
        EXPECT_NE(listed.find("image/png"), std::string::npos) << listed;
        EXPECT_NE(listed.find("image/bmp"), std::string::npos) << listed;
        for (const char *type : {"image/png", "image/bmp"}) {
            SCOPED_TRACE(type);
            const std::string file = tmp / "pasted", ppm = tmp / "pasted.ppm";
            ASSERT_EQ(Xclip({"-t", type, "-o"}, file), 0);
            // Turning both types into PPM lets one reader check them.
            ASSERT_EQ(RunToEnd({convert, file, ppm}, {}), 0);
            Image img;
            ASSERT_TRUE(ReadPpm(ppm, &img));
            ASSERT_EQ(img.width, c.w);
            ASSERT_EQ(img.height, c.h);
            // Image rows count from the top, so the last one is the first of the DIB: red 0, green
            // 0, blue 40, which is 0x28.
            EXPECT_EQ(img.Pixel(0, c.h - 1), 0x000028u) << "bottom left";
            EXPECT_EQ(img.Pixel(c.w - 1, 0), 0xFFFF28u) << "top right";
        }
    }
}

TEST_F(SdlClipboardTest, TextBothWaysAndAnotherCopyReplacesOurs) {
    const std::string text = "Rainbow 0.5";
    Put(CF_TEXT, std::vector<unsigned char>(text.begin(), text.end() + 1));
    const std::string out = tmp / "text";
    ASSERT_EQ(Xclip({"-o"}, out), 0);
    // The lengths must agree as well, so a terminating zero passed on to xclip would fail here.
    EXPECT_EQ(ReadWholeFile(out), text);

    // xclip does not offer this private format, so its disappearance shows that the old contents
    // are gone.
    const UINT mine = RegisterClipboardFormat("TesmarXform");
    Put(mine, std::vector<unsigned char>(172, 1));
    ASSERT_TRUE(IsClipboardFormatAvailable(mine));
    WriteWholeFile(tmp / "other", "from elsewhere");
    // With -i xclip leaves a background process holding the selection, so the exit seen here does
    // not end the copy.
    ASSERT_EQ(Xclip({"-i", tmp / "other"}), 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(mine)) << "another program's copy replaced ours";
    EXPECT_FALSE(SdlClipboardBusy());
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, nullptr);
    // The comparison needs a terminating zero in the block. The handle still belongs to the
    // clipboard, so it is unlocked but not freed.
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(h)), "from elsewhere");
    GlobalUnlock(h);
    CloseClipboard();
}

}  // namespace
