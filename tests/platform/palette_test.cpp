// Logical palettes: realisation into the 8-bit screen's system palette,
// animation recolouring what is shown, and the true-colour behaviour.
#include <cstring>
#include <vector>

#include "gdi_fixture.h"

namespace {

// A palette of n entries, entry i = (i, 255 - i, 3i mod 256), all with flags.
struct PaletteBlock {
    WORD version, count;
    PALETTEENTRY entries[256];
};

HPALETTE MakePalette(int n, BYTE flags, int seed = 0) {
    PaletteBlock block;
    block.version = 0x300;
    block.count = (WORD)n;
    for (int i = 0; i < n; ++i)
        block.entries[i] =
            PALETTEENTRY{(BYTE)(i + seed), (BYTE)(255 - i), (BYTE)(3 * i + seed), flags};
    return CreatePalette(reinterpret_cast<LOGPALETTE *>(&block));
}

HWND FakeWindow(uintptr_t v) { return reinterpret_cast<HWND>(v); }

std::vector<HWND> g_changedBy;
void RecordPaletteChange(HWND w) { g_changedBy.push_back(w); }

class Palettes : public ScreenTest {
protected:
    void TearDown() override {
        ScreenSetPaletteChangedHook(nullptr);
        ScreenTest::TearDown();
    }
};

TEST_P(Palettes, ReservedEntriesTakeTheFreeSlotsAndAnimateInPlace) {
    g_changedBy.clear();
    ScreenSetPaletteChangedHook(RecordPaletteChange);
    DcSetWindow(dc, FakeWindow(0x1234));
    HPALETTE pal = MakePalette(236, PC_RESERVED);
    ASSERT_NE(pal, nullptr);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    UINT taken = RealizePalette(dc);
    bool eight = GetParam() == 8;
    EXPECT_EQ(taken, eight ? 236u : 0u);
    if (eight) {
        PALETTEENTRY sys[256];
        ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, sys), 256u);
        EXPECT_EQ(sys[10].peRed, 0);
        EXPECT_EQ(sys[10].peGreen, 255);
        EXPECT_EQ(sys[245].peRed, 235);
        EXPECT_EQ(sys[0].peRed, 0);       // static black kept
        EXPECT_EQ(sys[255].peBlue, 255);  // static white kept
        ASSERT_EQ(g_changedBy.size(), 1u);
        EXPECT_EQ(g_changedBy[0], FakeWindow(0x1234));
    } else {
        EXPECT_TRUE(g_changedBy.empty());
    }
    // Realising again changes nothing.
    EXPECT_EQ(RealizePalette(dc), 0u);

    HBRUSH entry5 = CreateSolidBrush(PALETTEINDEX(5));
    RECT r{0, 0, 8, 8};
    FillRect(dc, &r, entry5);
    EXPECT_EQ(ScreenReadPixel(3, 3), RGB(5, 250, 15));

    PALETTEENTRY changed{200, 10, 20, PC_RESERVED};
    EXPECT_TRUE(AnimatePalette(pal, 5, 1, &changed));
    PALETTEENTRY back;
    GetPaletteEntries(pal, 5, 1, &back);
    EXPECT_EQ(back.peRed, 200);
    // The index screen recolours what is already there; true colour keeps
    // the pixels and uses the new colour for what is drawn next.
    EXPECT_EQ(ScreenReadPixel(3, 3), eight ? RGB(200, 10, 20) : RGB(5, 250, 15));
    RECT r2{10, 0, 12, 2};
    FillRect(dc, &r2, entry5);
    EXPECT_EQ(ScreenReadPixel(10, 0), RGB(200, 10, 20));

    SelectPalette(dc, old, FALSE);
    DeleteObject(entry5);
    EXPECT_TRUE(DeleteObject(pal));
}

TEST_P(Palettes, AnimationSkipsEntriesThatAreNotReserved) {
    HPALETTE pal = MakePalette(4, 0);
    PALETTEENTRY e[2] = {{1, 1, 1, 0}, {2, 2, 2, 0}};
    EXPECT_TRUE(AnimatePalette(pal, 1, 2, e));
    PALETTEENTRY back[4];
    EXPECT_EQ(GetPaletteEntries(pal, 0, 4, back), 4u);
    EXPECT_EQ(back[1].peRed, 1);  // entry 1 = (1, 254, 3): unchanged
    EXPECT_EQ(back[1].peGreen, 254);
    // Reading past the end answers what exists.
    EXPECT_EQ(GetPaletteEntries(pal, 2, 10, back), 2u);
    DeleteObject(pal);
}

TEST_P(Palettes, AForegroundPaletteTakesTheSlotsOfAnother) {
    if (GetParam() != 8) GTEST_SKIP() << "slots exist on the index screen only";
    HPALETTE first = MakePalette(200, PC_RESERVED, 0);
    HPALETTE second = MakePalette(200, PC_RESERVED, 7);
    HDC other = DcCreateOnSurface(ScreenSurface(), POINT{0, 0}, nullptr);
    SelectPalette(dc, first, FALSE);
    EXPECT_EQ(RealizePalette(dc), 200u);
    SelectPalette(other, second, FALSE);
    EXPECT_EQ(RealizePalette(other), 200u);
    PALETTEENTRY sys;
    GetSystemPaletteEntries(dc, 10, 1, &sys);
    EXPECT_EQ(sys.peRed, 7);  // second palette's entry 0
    // The first palette maps again when it comes back to the front.
    EXPECT_EQ(RealizePalette(dc), 200u);
    GetSystemPaletteEntries(dc, 10, 1, &sys);
    EXPECT_EQ(sys.peRed, 0);
    // Background realisation only uses what is left: 36 free slots.
    SelectPalette(other, second, TRUE);
    EXPECT_EQ(RealizePalette(other), 36u);
    SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SelectPalette(other, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DcDestroy(other);
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(second));
}

TEST_P(Palettes, DeviceCapabilitiesReportTheDepth) {
    bool eight = GetParam() == 8;
    struct Case {
        int index;
        int value;
    } cases[] = {
        {BITSPIXEL, eight ? 8 : 24},
        {PLANES, 1},
        {SIZEPALETTE, eight ? 256 : 0},
        {NUMRESERVED, eight ? 20 : 0},
        {NUMCOLORS, eight ? 20 : -1},
        {LOGPIXELSX, 96},
        {LOGPIXELSY, 96},
        {HORZRES, kWidth},
        {VERTRES, kHeight},
        {TECHNOLOGY, DT_RASDISPLAY},
    };
    HDC mem = CreateCompatibleDC(dc);  // memory DCs answer for the screen
    for (const Case &c : cases) {
        EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
        EXPECT_EQ(GetDeviceCaps(mem, c.index), c.value) << c.index;
    }
    int caps = GetDeviceCaps(dc, RASTERCAPS);
    EXPECT_EQ((caps & RC_PALETTE) != 0, eight);
    EXPECT_NE(caps & RC_STRETCHDIB, 0);
    EXPECT_NE(caps & RC_BITBLT, 0);
    DeleteDC(mem);
}

// The way a view is shown on the index screen: an 8-bit picture whose
// colour table holds palette indexes 0..255 becomes a device bitmap through
// the realised palette, is drawn on in a memory DC and copied to the window;
// animating the palette then recolours it in place.
TEST_P(Palettes, PaletteIndexPictureShownThroughAMemoryDc) {
    HPALETTE pal = MakePalette(236, PC_RESERVED);
    HPALETTE oldPal = SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
    struct {
        BITMAPINFOHEADER h;
        WORD indexes[256];
        uint8_t room[1064 - 40 - 512];
    } info;
    std::memset(&info, 0, sizeof info);
    info.h.biSize = 40;
    info.h.biWidth = 4;
    info.h.biHeight = 2;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    info.h.biClrUsed = 236;
    for (int i = 0; i < 256; ++i) info.indexes[i] = (WORD)i;
    const uint8_t bits[8] = {7, 7, 7, 7, 100, 100, 100, 100};  // bottom row first
    HBITMAP bm = CreateDIBitmap(dc, &info.h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO *>(&info),
                                DIB_PAL_COLORS);
    ASSERT_NE(bm, nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ oldBm = SelectObject(mem, bm);
    HPALETTE memOld = SelectPalette(mem, pal, FALSE);
    SetPixel(mem, 0, 0, RGB(255, 255, 255));  // an overlay pixel in a static colour
    Clear(RGB(0, 0, 0));
    BitBlt(dc, 10, 10, 4, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(ScreenReadPixel(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(ScreenReadPixel(11, 10), RGB(100, 155, 44));  // top row: entry 100
    EXPECT_EQ(ScreenReadPixel(11, 11), RGB(7, 248, 21));    // bottom row: entry 7
    PALETTEENTRY e{1, 2, 3, PC_RESERVED};
    AnimatePalette(pal, 100, 1, &e);
    EXPECT_EQ(ScreenReadPixel(11, 10), GetParam() == 8 ? RGB(1, 2, 3) : RGB(100, 155, 44));
    EXPECT_EQ(ScreenReadPixel(10, 10), RGB(255, 255, 255));  // static colours never move
    SelectPalette(mem, memOld, FALSE);
    SelectObject(mem, oldBm);
    DeleteDC(mem);
    DeleteObject(bm);
    SelectPalette(dc, oldPal, FALSE);
    EXPECT_TRUE(DeleteObject(pal));
}

// Plain colours and the colours of a true-colour picture are drawn only
// with colours that keep still: the static ones and the slots of entries
// that are not reserved. A reserved entry of the very colour asked for is
// passed over, since animating it would recolour the drawing.
TEST_P(Palettes, PlainAndPictureColoursNeverTakeAnAnimatingSlot) {
    PaletteBlock block;
    block.version = 0x300;
    block.count = 3;
    block.entries[0] = PALETTEENTRY{255, 128, 0, PC_RESERVED};
    block.entries[1] = PALETTEENTRY{255, 128, 0, 0};  // the same colour, steady
    block.entries[2] = PALETTEENTRY{0, 160, 160, PC_RESERVED};
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE *>(&block));
    ASSERT_NE(pal, nullptr);
    HPALETTE oldPal = SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
    Clear(RGB(0, 0, 0));

    // Drawn with a brush, and as a 2 x 1 true-colour picture (B, G, R).
    HBRUSH orange = CreateSolidBrush(RGB(255, 128, 0));
    RECT r{0, 0, 4, 4};
    FillRect(dc, &r, orange);
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    const uint8_t bits[8] = {0, 128, 255, 160, 160, 0, 0, 0};
    StretchDIBits(dc, 10, 0, 2, 1, 0, 0, 2, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    const COLORREF cyanShown = ScreenReadPixel(11, 0);

    PALETTEENTRY moved[3] = {{1, 2, 3, PC_RESERVED}, {0, 0, 0, 0}, {4, 5, 6, PC_RESERVED}};
    AnimatePalette(pal, 0, 3, moved);
    EXPECT_EQ(ScreenReadPixel(1, 1), RGB(255, 128, 0));
    EXPECT_EQ(ScreenReadPixel(10, 0), RGB(255, 128, 0));
    // No steady colour is cyan: the nearest static one, unmoved.
    EXPECT_EQ(ScreenReadPixel(11, 0), cyanShown);
    EXPECT_EQ(cyanShown, GetParam() == 8 ? RGB(0, 128, 128) : RGB(0, 160, 160));

    DeleteObject(orange);
    SelectPalette(dc, oldPal, FALSE);
    EXPECT_TRUE(DeleteObject(pal));
}

BOTH_DEPTHS(Palettes);

TEST(PaletteValues, NearestIndexAndBadPalettes) {
    HPALETTE pal = MakePalette(10, 0);  // entry i = (i, 255 - i, 3i)
    struct Case {
        COLORREF c;
        UINT index;
    } cases[] = {
        {RGB(0, 255, 0), 0}, {RGB(9, 246, 27), 9}, {RGB(4, 250, 13), 4}, {RGB(255, 255, 255), 9}};
    for (const Case &c : cases) EXPECT_EQ(GetNearestPaletteIndex(pal, c.c), c.index);
    DeleteObject(pal);
    LOGPALETTE empty{0x300, 0, {{0, 0, 0, 0}}};
    EXPECT_EQ(CreatePalette(&empty), nullptr);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    EXPECT_FALSE(AnimatePalette(nullptr, 0, 1, empty.palPalEntry));
}

}  // namespace
