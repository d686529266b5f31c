// Bitmap and icon resources drawn on the screen at both depths: every pixel
// of each fixture picture lands where and as it should, and an icon's
// magenta pixels leave the background alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gdi_fixture.h"
#include "platform/resources.h"

// A const object at namespace scope is private to its file by default; extern makes this name
// refer to the table defined elsewhere.
extern const ResourceTable FixtureResourceTable;

namespace {

// The test parameter is the screen's depth in bits, 8 or 24, so each test body runs once for each.
class ResPictures : public ScreenTest {
protected:
    HINSTANCE fixture = nullptr;
    void SetUp() override {
        ScreenTest::SetUp();
        fixture = ResourcesInstall(&FixtureResourceTable);
    }
    // Undoes SetUp in reverse order: the table goes first, then the screen that the base class set
    // up.
    void TearDown() override {
        ResourcesUninstall(&FixtureResourceTable);
        ScreenTest::TearDown();
    }

    // What the screen shows for a colour at the current depth.
    COLORREF Shown(COLORREF c) const {
        // With 8 bits the screen can show only the colours of its palette, so the expected value
        // is the entry nearest to the wanted colour. With 24 bits the colour must appear
        // unchanged.
        return GetParam() == 8 ? ScreenIndexColour(ScreenNearestIndex(c)) : c;
    }
};

using PixelFn = std::function<COLORREF(int x, int y)>;

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

TEST_P(ResPictures, BitmapsOfEveryDepthAndEncoding) {
    // The expected pixels come from formulas, not from the files, so a decoding mistake cannot
    // hide in both. In "Picture", pixel (4,2) is RGB(200, 200, 40).
    struct Case {
        const char *what;
        const char *name;
        // The odd widths matter. Five 24-bit pixels take 15 bytes and are padded to 16, and nine
        // 1-bit pixels spill into a second byte, where the lone white pixel of the lower row
        // stands.
        int width, height;
        PixelFn pixel;  // top row first
    } cases[] = {
        {"8-bit", MAKEINTRESOURCE(12289), 16, 16,
         [](int x, int y) { return y < 8 ? (x < 8 ? kRed : kGreen) : kBlue; }},
        {"24-bit with padded rows", "Picture", 5, 3,
         [](int x, int y) { return RGB(x * 50, y * 100, 200 - x * 40); }},
        {"1-bit", MAKEINTRESOURCE(12290), 9, 2,
         [](int x, int y) { return (y == 0 ? x % 2 == 0 : x == 8) ? kWhite : kBlack; }},
        {"run-length 8-bit", MAKEINTRESOURCE(12291), 4, 2,
         [](int x, int y) { return y == 1 ? kRed : (x < 2 ? kGreen : kBlue); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HBITMAP bm = LoadBitmap(fixture, c.name);
        ASSERT_NE(bm, nullptr);
        BITMAP info;
        ASSERT_NE(GetObject(reinterpret_cast<HGDIOBJ>(bm), sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);

        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, bm);
        // Drawn at an offset, so a picture drawn upside down or shifted shows.
        ASSERT_TRUE(BitBlt(dc, 3, 2, c.width, c.height, mem, 0, 0, SRCCOPY));
        // The bitmap has to be out of the device context before it is deleted, since GDI does not
        // delete a bitmap that is still selected.
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(reinterpret_cast<HGDIOBJ>(bm));

        // Counts every wrong pixel but describes only the first five, so a picture that is wrong
        // throughout does not flood the log.
        int wrong = 0;
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
                if (ScreenReadPixel(3 + x, 2 + y) != Shown(c.pixel(x, y)) && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                                  << ScreenReadPixel(3 + x, 2 + y) << ", not "
                                  << Shown(c.pixel(x, y));
        EXPECT_EQ(wrong, 0);
    }
}

TEST_P(ResPictures, IconsAreTransparentWhereMagenta) {
    const COLORREF kMagenta = RGB(255, 0, 255);
    struct Case {
        const char *what;
        const char *name;
        int width, height;
        PixelFn pixel;
    } cases[] = {
        {"24-bit", MAKEINTRESOURCE(14336), 6, 4,
         [=](int x, int y) {
             // The diagonal is tested first. With four rows it runs from (0,0) to (3,3) and never
             // meets the column x == 5.
             return x == y ? kMagenta : x == 5 ? RGB(200, 100, 50) : RGB(10, 20, 30);
         }},
        {"8-bit", "probe", 4, 4,
         [=](int x, int y) {
             // Indices into colours, row by row from the top; 2 is magenta, so (2,0) and (0,3) are
             // among the transparent pixels.
             static const int rows[4][4] = {{1, 1, 2, 2}, {1, 3, 2, 2}, {3, 3, 3, 3}, {2, 1, 2, 1}};
             const COLORREF colours[] = {kBlack, kWhite, kMagenta, RGB(0, 128, 0)};
             return colours[rows[y][x]];
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The snapshot has to be taken after the background is painted and before the icon is
        // drawn, because the transparent pixels are checked against it.
        PaintNoise();
        std::vector<COLORREF> before = Snapshot();
        HICON icon = LoadIcon(fixture, c.name);
        ASSERT_NE(icon, nullptr);
        ASSERT_TRUE(DrawIcon(dc, 10, 7, icon));
        DestroyIcon(icon);
        int wrong = 0;
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                // Magenta is looked for in the picture's own colours, before Shown maps them to
                // the palette. The snapshot is stored row by row, so the icon's corner at (10,7)
                // is element 7 * kWidth + 10.
                COLORREF want = c.pixel(x, y) == kMagenta ? before[(7 + y) * kWidth + 10 + x]
                                                          : Shown(c.pixel(x, y));
                if (ScreenReadPixel(10 + x, 7 + y) != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                                  << ScreenReadPixel(10 + x, 7 + y) << ", not " << want;
            }
        EXPECT_EQ(wrong, 0);
        // Nothing outside the icon changed.
        std::vector<COLORREF> after = Snapshot();
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
                if (x < 10 || x >= 10 + c.width || y < 7 || y >= 7 + c.height) {
                    ASSERT_EQ(after[y * kWidth + x], before[y * kWidth + x]) << x << "," << y;
                }
    }
}

TEST_P(ResPictures, MissingOrWrongKindGivesNull) {
    EXPECT_EQ(LoadBitmap(fixture, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(LoadBitmap(fixture, "Probe"), nullptr);  // an icon, not a bitmap
    EXPECT_EQ(LoadBitmap(fixture, nullptr), nullptr);
    EXPECT_EQ(LoadIcon(fixture, MAKEINTRESOURCE(12289)), nullptr);  // a bitmap, not an icon
    EXPECT_EQ(LoadIcon(fixture, "nothing"), nullptr);
}

// A table made by other means than the compiler is checked again: a picture
// whose pixels would run past its bytes is refused, not read.
TEST_P(ResPictures, ShortPictureIsRefused) {
    // The table's bytes are const and shared with other tests, so each damaged picture is made
    // from a copy.
    const PictureResource *good = ResourceFindBitmap(fixture, "Picture");
    ASSERT_NE(good, nullptr);
    // A row of this picture has one byte of padding, so cutting four bytes takes real pixel data
    // away.
    std::vector<BYTE> shortBytes(good->bytes, good->bytes + good->size - 4);
    std::vector<BYTE> badDepth(good->bytes, good->bytes + good->size);
    badDepth[28] = 16;
    std::vector<BYTE> hugeTable(good->bytes, good->bytes + good->size);
    hugeTable[28] = 8;
    // Byte 46 is the low byte of the number of colours used. 255 entries of four bytes make 1020
    // bytes, which must be checked against the file's size before any are read.
    hugeTable[46] = 0xFF;  // more colours than the file holds
    struct Case {
        const char *what;
        const std::vector<BYTE> *bytes;
    } cases[] = {
        {"short", &shortBytes}, {"16-bit", &badDepth}, {"colour table too long", &hugeTable}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same picture is listed under bitmaps and icons, so both loaders meet it. Table and
        // picture are locals of this round and must be uninstalled before it ends.
        PictureResource pictures[] = {{{"Bad", 0}, c.bytes->data(), c.bytes->size()}};
        ResourceTable table = {"made.rc", nullptr, 0,        nullptr, 0,        nullptr, 0,
                               nullptr,   0,       pictures, 1,       pictures, 1};
        HINSTANCE made = ResourcesInstall(&table);
        EXPECT_EQ(LoadBitmap(made, "Bad"), nullptr);
        EXPECT_EQ(LoadIcon(made, "Bad"), nullptr);
        ResourcesUninstall(&table);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, ResPictures, ::testing::Values(8, 24),
                         [](const ::testing::TestParamInfo<int> &i) {
                             // A test name may hold only letters, digits and underscores; this
                             // gives Bits8 and Bits24.
                             return "Bits" + std::to_string(i.param);
                         });

}  // namespace
