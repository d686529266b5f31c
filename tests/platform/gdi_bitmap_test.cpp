// Device-independent bitmaps onto the screen (24-bit, 8-bit with either
// colour table, RLE8), block transfers, and bits read back from bitmaps.
#include <cstring>
#include <vector>

#include "gdi_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
const COLORREF kGrey = RGB(128, 128, 128);

// A header followed by room for a 256-entry colour table.
struct DibInfo {
    BITMAPINFOHEADER header;
    uint8_t table[256 * 4];
};

DibInfo MakeInfo(int w, int h, int bits, DWORD compression = BI_RGB, DWORD sizeImage = 0,
                 DWORD colours = 0) {
    DibInfo info;
    std::memset(&info, 0, sizeof info);
    info.header.biSize = 40;
    info.header.biWidth = w;
    info.header.biHeight = h;
    info.header.biPlanes = 1;
    info.header.biBitCount = (WORD)bits;
    info.header.biCompression = compression;
    info.header.biSizeImage = sizeImage;
    info.header.biClrUsed = colours;
    return info;
}

const BITMAPINFO *AsInfo(const DibInfo &d) { return reinterpret_cast<const BITMAPINFO *>(&d); }

void SetQuad(DibInfo *d, int i, COLORREF c) {
    d->table[4 * i] = GetBValue(c);
    d->table[4 * i + 1] = GetGValue(c);
    d->table[4 * i + 2] = GetRValue(c);
    d->table[4 * i + 3] = 0;
}

// 3 x 2, bottom-up: the first row in memory is the bottom of the picture.
// Rows of 9 bytes padded to 12.
std::vector<uint8_t> Picture24() {
    const COLORREF bottom[3] = {kRed, kGreen, kBlue};
    const COLORREF top[3] = {kWhite, kBlack, kGrey};
    std::vector<uint8_t> bits(24, 0xEE);  // padding bytes must be ignored
    for (int x = 0; x < 3; ++x) {
        bits[3 * x] = GetBValue(bottom[x]);
        bits[3 * x + 1] = GetGValue(bottom[x]);
        bits[3 * x + 2] = GetRValue(bottom[x]);
        bits[12 + 3 * x] = GetBValue(top[x]);
        bits[12 + 3 * x + 1] = GetGValue(top[x]);
        bits[12 + 3 * x + 2] = GetRValue(top[x]);
    }
    return bits;
}

class DibDraw : public ScreenTest {};

TEST_P(DibDraw, BottomUp24BitImageLandsRightSideUp) {
    Clear(RGB(0, 128, 128));
    DibInfo info = MakeInfo(3, 2, 24);
    std::vector<uint8_t> bits = Picture24();
    EXPECT_EQ(StretchDIBits(dc, 10, 10, 3, 2, 0, 0, 3, 2, bits.data(), AsInfo(info), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    const COLORREF expected[2][3] = {{kWhite, kBlack, kGrey}, {kRed, kGreen, kBlue}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(ScreenReadPixel(10 + x, 10 + y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(ScreenReadPixel(13, 10), RGB(0, 128, 128));
    EXPECT_EQ(ScreenReadPixel(10, 12), RGB(0, 128, 128));
}

TEST_P(DibDraw, StretchAndMirrorSampleNearestPixels) {
    DibInfo info = MakeInfo(3, 2, 24);
    std::vector<uint8_t> bits = Picture24();
    struct Case {
        int w, h;
        int srcX, srcY;  // screen pixel offset from (20, 20)
        COLORREF colour;
    } cases[] = {
        {6, 4, 0, 0, kWhite},  {6, 4, 1, 1, kWhite},   {6, 4, 2, 0, kBlack}, {6, 4, 5, 3, kBlue},
        {6, 4, 4, 2, kBlue},   {-6, 4, -1, 0, kWhite},  // mirrored: ends left of x
        {-6, 4, -6, 3, kBlue}, {3, -2, 0, -1, kWhite}, {3, -2, 0, -2, kRed},
    };
    for (const Case &c : cases) {
        Clear(kGreen);
        StretchDIBits(dc, 20, 20, c.w, c.h, 0, 0, 3, 2, bits.data(), AsInfo(info), DIB_RGB_COLORS,
                      SRCCOPY);
        EXPECT_EQ(ScreenReadPixel(20 + c.srcX, 20 + c.srcY), c.colour)
            << c.w << "x" << c.h << " at " << c.srcX << "," << c.srcY;
    }
    // A source rectangle counts its y from the bottom of a bottom-up DIB:
    // (0, 0, 3, 1) is the bottom row.
    Clear(kGreen);
    StretchDIBits(dc, 0, 0, 3, 1, 0, 0, 3, 1, bits.data(), AsInfo(info), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(ScreenReadPixel(0, 0), kRed);
    EXPECT_EQ(ScreenReadPixel(2, 0), kBlue);
}

TEST_P(DibDraw, EightBitWithColourTable) {
    DibInfo info = MakeInfo(4, 1, 8, BI_RGB, 0, 4);
    SetQuad(&info, 0, kBlack);
    SetQuad(&info, 1, kRed);
    SetQuad(&info, 2, kBlue);
    SetQuad(&info, 3, kWhite);
    const uint8_t bits[4] = {3, 2, 1, 0};
    Clear(kGreen);
    StretchDIBits(dc, 0, 0, 4, 1, 0, 0, 4, 1, bits, AsInfo(info), DIB_RGB_COLORS, SRCCOPY);
    const COLORREF expected[4] = {kWhite, kBlue, kRed, kBlack};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(ScreenReadPixel(x, 0), expected[x]);
}

// A colour table of palette indexes refers to the palette selected in the
// DC: on the index screen to its realised system slots, on true colour to
// its colours.
TEST_P(DibDraw, EightBitWithPaletteIndexes) {
    struct {
        WORD version, count;
        PALETTEENTRY e[3];
    } lp = {0x300, 3, {{10, 20, 30, 0}, {200, 100, 50, 0}, {1, 2, 250, PC_RESERVED}}};
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE *>(&lp));
    ASSERT_NE(pal, nullptr);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    UINT realised = RealizePalette(dc);
    EXPECT_EQ(realised, GetParam() == 8 ? 3u : 0u);
    DibInfo info = MakeInfo(3, 1, 8, BI_RGB, 0, 3);
    WORD indexes[3] = {2, 0, 1};
    std::memcpy(info.table, indexes, sizeof indexes);
    const uint8_t bits[4] = {0, 1, 2, 0};
    Clear(kWhite);
    StretchDIBits(dc, 5, 5, 3, 1, 0, 0, 3, 1, bits, AsInfo(info), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(ScreenReadPixel(5, 5), RGB(1, 2, 250));
    EXPECT_EQ(ScreenReadPixel(6, 5), RGB(10, 20, 30));
    EXPECT_EQ(ScreenReadPixel(7, 5), RGB(200, 100, 50));
    SelectPalette(dc, old, FALSE);
    EXPECT_TRUE(DeleteObject(pal));
}

TEST_P(DibDraw, Rle8RunsLiteralsDeltasAndLineEnds) {
    DibInfo info = MakeInfo(8, 3, 8, BI_RLE8, 0, 4);
    SetQuad(&info, 0, kBlack);
    SetQuad(&info, 1, kRed);
    SetQuad(&info, 2, kBlue);
    SetQuad(&info, 3, kWhite);
    const uint8_t data[] = {
        3, 1,              // bottom row: three red
        0, 3, 2, 3, 2, 0,  // a literal run of three (padded to four)
        0, 0,              // end of line: the last two pixels stay as they were
        0, 2, 2, 0,        // move right by two on the middle row
        2, 3,              // two white
        0, 0,              // end of line
        8, 2,              // top row: eight blue
        0, 1,              // end of picture
    };
    info.header.biSizeImage = sizeof data;
    Clear(kGreen);
    EXPECT_EQ(
        StretchDIBits(dc, 0, 0, 8, 3, 0, 0, 8, 3, data, AsInfo(info), DIB_RGB_COLORS, SRCCOPY), 3);
    const COLORREF top[8] = {kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue};
    const COLORREF middle[8] = {kGreen, kGreen, kWhite, kWhite, kGreen, kGreen, kGreen, kGreen};
    const COLORREF bottom[8] = {kRed, kRed, kRed, kBlue, kWhite, kBlue, kGreen, kGreen};
    const COLORREF *rows[3] = {top, middle, bottom};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(ScreenReadPixel(x, y), rows[y][x]) << x << "," << y;
}

TEST_P(DibDraw, BrokenRle8StaysInsideItsData) {
    DibInfo info = MakeInfo(4, 4, 8, BI_RLE8, 0, 2);
    SetQuad(&info, 0, kBlack);
    SetQuad(&info, 1, kRed);
    struct Case {
        std::vector<uint8_t> data;
    } cases[] = {
        {{0, 200, 1, 1}},          // a literal run longer than the data
        {{255, 1, 0, 0, 255, 1}},  // runs past the row's end
        {{0, 2, 255, 255, 4, 1}},  // a delta far outside the picture
        {{4}},                     // half a pair
    };
    for (Case &c : cases) {
        // Exactly sized, so reading past the end is caught by the sanitizer.
        std::vector<uint8_t> exact(c.data);
        info.header.biSizeImage = (DWORD)exact.size();
        Clear(kGreen);
        StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 4, 4, exact.data(), AsInfo(info), DIB_RGB_COLORS,
                      SRCCOPY);
        RECT box = InkBox(kGreen);
        EXPECT_LE(box.right, 4);
        EXPECT_LE(box.bottom, 4);
    }
}

TEST_P(DibDraw, InvalidHeadersDrawNothing) {
    std::vector<uint8_t> bits(64, 1);
    struct Case {
        const char *what;
        DibInfo info;
    } cases[] = {
        {"zero width", MakeInfo(0, 2, 8)},
        {"zero height", MakeInfo(2, 0, 8)},
        {"five bits", MakeInfo(2, 2, 5)},
        {"RLE8 without a size", MakeInfo(2, 2, 8, BI_RLE8, 0)},
        {"RLE8 top-down", MakeInfo(2, -2, 8, BI_RLE8, 4)},
        {"RLE4", MakeInfo(2, 2, 4, BI_RLE4, 4)},
        {"too large", MakeInfo(60000, 60000, 24)},
        {"negative width", MakeInfo(-3, 2, 24)},
    };
    for (const Case &c : cases) {
        Clear(kGreen);
        EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, bits.data(), AsInfo(c.info),
                                DIB_RGB_COLORS, SRCCOPY),
                  0)
            << c.what;
        EXPECT_EQ(CountColour(kGreen), kWidth * kHeight) << c.what;
    }
    DibInfo small = MakeInfo(2, 2, 24);
    small.header.biSize = 12;  // the old core header is not read
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits.data(), AsInfo(small), DIB_RGB_COLORS,
                            SRCCOPY),
              0);
}

TEST_P(DibDraw, SourceRasterOperations) {
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bm = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ oldBm = SelectObject(mem, bm);
    // Source: left half white, right half red; destination noise.
    RECT left{0, 0, 2, 4}, right{2, 0, 4, 4};
    FillRect(mem, &left, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(mem, &right, red);
    PaintNoise();
    std::vector<COLORREF> before = Snapshot();
    // SRCINVERT twice restores whatever was below.
    EXPECT_TRUE(BitBlt(dc, 30, 20, 4, 4, mem, 0, 0, SRCINVERT));
    EXPECT_NE(Snapshot(), before);
    EXPECT_TRUE(BitBlt(dc, 30, 20, 4, 4, mem, 0, 0, SRCINVERT));
    EXPECT_EQ(Snapshot(), before);

    struct Case {
        DWORD rop;
        COLORREF dest;
        COLORREF overWhite, overRed;  // results under the white and red halves
    } cases[] = {
        {SRCCOPY, kBlue, kWhite, kRed},
        {SRCAND, RGB(255, 255, 0), RGB(255, 255, 0), kRed},
        {SRCPAINT, kBlue, kWhite, RGB(255, 0, 255)},
        {NOTSRCCOPY, kBlue, kBlack, RGB(0, 255, 255)},
        {BLACKNESS, kBlue, kBlack, kBlack},
        {WHITENESS, kBlue, kWhite, kWhite},
        {DSTINVERT, kBlue, RGB(255, 255, 0), RGB(255, 255, 0)},
    };
    for (const Case &c : cases) {
        // On indexes these combine index bits, not colours (tested by the round trip above).
        if (GetParam() == 8 &&
            (c.rop == SRCAND || c.rop == SRCPAINT || c.rop == NOTSRCCOPY || c.rop == DSTINVERT))
            continue;
        Clear(c.dest);
        BitBlt(dc, 0, 0, 4, 4, mem, 0, 0, c.rop);
        EXPECT_EQ(ScreenReadPixel(0, 0), c.overWhite) << std::hex << c.rop;
        EXPECT_EQ(ScreenReadPixel(3, 3), c.overRed) << std::hex << c.rop;
        EXPECT_EQ(ScreenReadPixel(4, 4), c.dest) << std::hex << c.rop;
    }
    SelectObject(mem, oldBm);
    DeleteObject(bm);
    DeleteObject(red);
    DeleteDC(mem);
}

TEST_P(DibDraw, MonochromeBlitsUseTextAndBackgroundColours) {
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mem, mono);
    PatBlt(mem, 0, 0, 2, 1, WHITENESS);  // 1 1 0 0
    SetTextColor(dc, kRed);              // 0 bits
    SetBkColor(dc, kBlue);               // 1 bits
    BitBlt(dc, 0, 0, 4, 1, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(ScreenReadPixel(0, 0), kBlue);
    EXPECT_EQ(ScreenReadPixel(3, 0), kRed);
    // Colour to monochrome: the source's background colour becomes 1.
    Clear(kGreen);
    SetPixel(dc, 1, 0, kWhite);
    SetBkColor(dc, kGreen);
    BitBlt(mem, 0, 0, 4, 1, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mem, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(mem, 1, 0), kBlack);
    SelectObject(mem, old);
    DeleteObject(mono);
    DeleteDC(mem);
}

TEST_P(DibDraw, DeviceBitmapRoundTripsThroughDibs) {
    DibInfo info = MakeInfo(3, 2, 24);
    std::vector<uint8_t> bits = Picture24();
    HBITMAP bm =
        CreateDIBitmap(dc, &info.header, CBM_INIT, bits.data(), AsInfo(info), DIB_RGB_COLORS);
    ASSERT_NE(bm, nullptr);
    BITMAP desc;
    ASSERT_EQ(GetObject(bm, sizeof desc, &desc), (int)sizeof desc);
    EXPECT_EQ(desc.bmWidth, 3);
    EXPECT_EQ(desc.bmHeight, 2);
    DibInfo out = MakeInfo(3, 2, 24);
    std::vector<uint8_t> back(24, 0);
    EXPECT_EQ(
        GetDIBits(dc, bm, 0, 2, back.data(), reinterpret_cast<BITMAPINFO *>(&out), DIB_RGB_COLORS),
        2);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(back[12 * row + i], bits[12 * row + i]) << row << ":" << i;
    EXPECT_EQ(back[9], 0);  // padding is written as zeros
    // The bitmap shows on the screen as the DIB did.
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    Clear(kGreen);
    BitBlt(dc, 1, 1, 3, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(ScreenReadPixel(1, 1), kWhite);
    EXPECT_EQ(ScreenReadPixel(1, 2), kRed);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
}

TEST_P(DibDraw, StretchBltShrinksAndBitBltMovesOverlappingAreas) {
    // A 4-pixel-wide ramp of colours, shrunk to 2 takes pixels 0 and 2 (the
    // centre of each destination pixel picks its source).
    SetPixel(dc, 0, 0, kRed);
    SetPixel(dc, 1, 0, kGreen);
    SetPixel(dc, 2, 0, kBlue);
    SetPixel(dc, 3, 0, kWhite);
    StretchBlt(dc, 10, 10, 2, 1, dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(ScreenReadPixel(10, 10), kGreen);
    EXPECT_EQ(ScreenReadPixel(11, 10), kWhite);
    // Moving a block onto itself one pixel right copies the old pixels.
    BitBlt(dc, 1, 0, 4, 1, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(ScreenReadPixel(1, 0), kRed);
    EXPECT_EQ(ScreenReadPixel(2, 0), kGreen);
    EXPECT_EQ(ScreenReadPixel(4, 0), kWhite);
}

TEST_P(DibDraw, SetDIBitsToDeviceCopiesOneToOne) {
    DibInfo info = MakeInfo(3, 2, 24);
    std::vector<uint8_t> bits = Picture24();
    Clear(kGreen);
    EXPECT_EQ(
        SetDIBitsToDevice(dc, 4, 4, 3, 2, 0, 0, 0, 2, bits.data(), AsInfo(info), DIB_RGB_COLORS),
        2);
    EXPECT_EQ(ScreenReadPixel(4, 4), kWhite);
    EXPECT_EQ(ScreenReadPixel(6, 5), kBlue);
    EXPECT_EQ(ScreenReadPixel(7, 5), kGreen);
}

// An icon: where its mask is 1 the screen shows through, elsewhere its
// colour picture.
TEST_P(DibDraw, IconsDrawThroughTheirMask) {
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    HBITMAP colour = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ old = SelectObject(mem, mask);
    PatBlt(mem, 0, 0, 4, 4, WHITENESS);
    PatBlt(mem, 1, 1, 2, 2, BLACKNESS);  // opaque centre
    SelectObject(mem, colour);
    PatBlt(mem, 0, 0, 4, 4, BLACKNESS);  // transparent parts black
    RECT centre{1, 1, 3, 3};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(mem, &centre, red);
    SelectObject(mem, old);
    ICONINFO ii{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_NE(icon, nullptr);
    DeleteObject(mask);  // the icon keeps its own copies
    DeleteObject(colour);
    Clear(kBlue);
    EXPECT_TRUE(DrawIcon(dc, 10, 10, icon));
    EXPECT_EQ(ScreenReadPixel(10, 10), kBlue);
    EXPECT_EQ(ScreenReadPixel(11, 11), kRed);
    EXPECT_EQ(ScreenReadPixel(12, 12), kRed);
    EXPECT_EQ(ScreenReadPixel(13, 13), kBlue);
    EXPECT_EQ(CountColour(kRed), 4);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(dc, 0, 0, icon));
    DeleteObject(red);
    DeleteDC(mem);
}

BOTH_DEPTHS(DibDraw);

// Overlays are burnt into images by drawing into a black monochrome bitmap
// and reading its bits back: rows bottom-up, leftmost pixel in the top bit,
// each row padded to four bytes.
TEST(MonochromeMask, GetDIBitsReadsTheBitsBack) {
    ScreenRecreate(24, 32, 32);
    HDC screen = DcCreateOnSurface(ScreenSurface(), POINT{0, 0}, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP mask = CreateBitmap(20, 3, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mem, mask);
    PatBlt(mem, 0, 0, 20, 3, BLACKNESS);
    SetPixel(mem, 0, 0, RGB(255, 255, 255));   // top-left
    SetPixel(mem, 9, 2, RGB(255, 255, 255));   // bottom row, second byte
    SetPixel(mem, 19, 1, RGB(255, 255, 255));  // middle row, last pixel
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[2];
    } info;
    std::memset(&info, 0, sizeof info);
    info.h.biSize = 40;
    info.h.biWidth = 20;
    info.h.biHeight = 3;
    info.h.biPlanes = 1;
    info.h.biBitCount = 1;
    uint8_t bits[12];
    std::memset(bits, 0xAA, sizeof bits);
    SelectObject(mem, old);  // bits are read from a bitmap that is not selected
    EXPECT_EQ(
        GetDIBits(screen, mask, 0, 3, bits, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS),
        3);
    const uint8_t expected[12] = {
        0x00, 0x40, 0x00, 0x00,  // bottom row: x = 9
        0x00, 0x00, 0x10, 0x00,  // middle row: x = 19
        0x80, 0x00, 0x00, 0x00,  // top row: x = 0
    };
    for (int i = 0; i < 12; ++i) EXPECT_EQ(bits[i], expected[i]) << i;
    EXPECT_EQ(info.colours[0].rgbRed, 0);
    EXPECT_EQ(info.colours[1].rgbRed, 255);
    EXPECT_EQ(info.h.biSizeImage, 12u);
    // With no bit count the call only describes the bitmap.
    BITMAPINFOHEADER query;
    std::memset(&query, 0, sizeof query);
    query.biSize = 40;
    EXPECT_EQ(GetDIBits(screen, mask, 0, 3, nullptr, reinterpret_cast<BITMAPINFO *>(&query),
                        DIB_RGB_COLORS),
              3);
    EXPECT_EQ(query.biWidth, 20);
    EXPECT_EQ(query.biHeight, 3);
    EXPECT_EQ(query.biBitCount, 1);

    // Text drawn white into the mask sets bits only within its extent.
    SelectObject(mem, mask);
    PatBlt(mem, 0, 0, 20, 3, BLACKNESS);
    HBITMAP textMask = CreateBitmap(40, 20, 1, 1, nullptr);
    SelectObject(mem, textMask);
    PatBlt(mem, 0, 0, 40, 20, BLACKNESS);
    SetTextColor(mem, RGB(255, 255, 255));
    SetBkMode(mem, TRANSPARENT);
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(mem, font);
    TextOut(mem, 2, 2, "Ab", 2);
    SIZE extent;
    GetTextExtentPoint32(mem, "Ab", 2, &extent);
    SelectObject(mem, oldFont);
    SelectObject(mem, old);
    info.h.biWidth = 40;
    info.h.biHeight = -20;  // top-down this time
    uint8_t text[8 * 20];
    EXPECT_EQ(GetDIBits(screen, textMask, 0, 20, text, reinterpret_cast<BITMAPINFO *>(&info),
                        DIB_RGB_COLORS),
              20);
    int set = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if ((text[8 * y + (x >> 3)] >> (7 - (x & 7))) & 1) {
                ++set;
                EXPECT_GE(x, 2);
                EXPECT_LT(x, 2 + extent.cx);
                EXPECT_GE(y, 2);
                EXPECT_LT(y, 2 + extent.cy);
            }
    EXPECT_GT(set, 20);
    DeleteObject(font);
    DeleteObject(textMask);
    DeleteObject(mask);
    DeleteDC(mem);
    DcDestroy(screen);
}

}  // namespace
