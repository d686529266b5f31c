/*
 * Paints owner-drawn buttons, frames and knobs into a small memory bitmap and compares single
 * pixels with the colours expected there. The fixture owns the DC and both bitmaps; a button test
 * builds its input with Request, hands it to the painter and reads the result back through At,
 * often from a table walked by ExpectPixels. The scroll tests need no fixture: one checks position
 * arithmetic alone, the other passes keys to a window whose procedure records the request in two
 * globals.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/styles.h"
#include "ui/owner_draw.h"

namespace {

const COLORREF kFace = RGB(192, 192, 192);
const COLORREF kGrey = RGB(128, 128, 128);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kDark = RGB(64, 64, 64);
const COLORREF kPicture = RGB(200, 30, 40);
const COLORREF kPictureCorner = RGB(10, 20, 230);

// A memory DC on a 40 x 40 colour bitmap filled with a colour that no
// painter uses, and a 16 x 16 picture whose top-left pixel differs.
struct OwnerDrawTest : ::testing::Test {
    HDC dc = nullptr;
    HBITMAP target = nullptr, picture = nullptr;
    HGDIOBJ oldTarget = nullptr;
    const COLORREF kUntouched = RGB(1, 2, 3);

    void SetUp() override {
        // The bitmaps must be made compatible with the screen: a new memory DC holds a 1 x 1
        // monochrome bitmap, and bitmaps made compatible with it would have no colours.
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        target = CreateCompatibleBitmap(screen, 40, 40);
        picture = CreateCompatibleBitmap(screen, 16, 16);
        ReleaseDC(nullptr, screen);
        ASSERT_TRUE(dc && target && picture);
        oldTarget = SelectObject(dc, target);
        Fill(0, 0, 40, 40, kUntouched);

        HDC pic = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(pic, picture);
        HBRUSH b = CreateSolidBrush(kPicture);
        RECT all = {0, 0, 16, 16};
        FillRect(pic, &all, b);
        DeleteObject(b);
        SetPixel(pic, 0, 0, kPictureCorner);
        // The picture has to leave this DC, because a bitmap can be selected into only one DC at a
        // time.
        SelectObject(pic, old);
        DeleteDC(pic);
    }
    void TearDown() override {
        SelectObject(dc, oldTarget);
        DeleteObject(target);
        DeleteObject(picture);
        DeleteDC(dc);
    }
    void Fill(int l, int t, int r, int b, COLORREF c) {
        HBRUSH brush = CreateSolidBrush(c);
        RECT rc = {l, t, r, b};
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    }
    DRAWITEMSTRUCT Request(int l, int t, int r, int b, UINT state) {
        DRAWITEMSTRUCT d;
        memset(&d, 0, sizeof d);
        d.CtlType = ODT_BUTTON;
        d.itemAction = ODA_DRAWENTIRE;
        d.itemState = state;
        d.hDC = dc;
        d.rcItem = RECT{l, t, r, b};
        return d;
    }
    // Masking leaves the three channels. GetPixel answers CLR_INVALID outside the bitmap or the
    // clip region, which would read as white here, so points must lie within 0 to 39 and inside
    // any clip.
    COLORREF At(int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }
};

struct PixelCase {
    int x, y;
    COLORREF colour;
    const char *what;
};

void ExpectPixels(OwnerDrawTest &t, const PixelCase *cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(t.At(cases[i].x, cases[i].y), cases[i].colour);
    }
}

TEST_F(OwnerDrawTest, RaisedBitmapButtonCentresThePictureInsideBevelAndOutline) {
    // A 24 x 24 button at (8, 8): the picture at (8 + 4, 8 + 4).
    DRAWITEMSTRUCT d = Request(8, 8, 32, 32, 0);
    OwnerButtonBitmap(&d, picture);
    // The labels' l, t, r and b are the button inset by its one-pixel outline: 9, 9, 31, 31. So b
    // - 2 is row 29, and the two grey columns are 29 and 30. The picture ends at 12 + 15 = 27,
    // which leaves column 28 for the face.
    const PixelCase cases[] = {
        {12, 12, kPictureCorner, "picture's first pixel at the centred place"},
        {27, 27, kPicture, "picture's last pixel"},
        {28, 28, kFace, "face beyond the picture"},
        {8, 8, kFace, "outline leaves the corner out"},
        {9, 8, kBlack, "outline along the top"},
        {8, 9, kBlack, "outline down the left"},
        {31, 30, kBlack, "outline down the right"},
        {9, 9, kWhite, "white line along the top of the bevel"},
        {9, 29, kWhite, "white line down the left stops at b - 2"},
        {9, 30, kGrey, "grey band along the bottom"},
        {29, 20, kGrey, "grey band down the right, inner column"},
        {30, 20, kGrey, "grey band down the right, outer column"},
        {7, 7, RGB(1, 2, 3), "nothing outside the rectangle"},
    };
    ExpectPixels(*this, cases, sizeof cases / sizeof cases[0]);
}

TEST_F(OwnerDrawTest, PressedButtonMovesThePictureAndSinksTheBevel) {
    DRAWITEMSTRUCT d = Request(8, 8, 32, 32, ODS_SELECTED);
    OwnerButtonBitmap(&d, picture);
    const PixelCase cases[] = {
        {13, 13, kPictureCorner, "picture one pixel right and down"},
        {12, 12, kFace, "where the raised picture began"},
        {9, 20, kGrey, "grey column l"},
        {10, 20, kGrey, "grey column l + 1"},
        {20, 9, kGrey, "grey row t"},
        {20, 10, kGrey, "grey row t + 1"},
        {20, 30, kWhite, "white row b - 1"},
        {30, 20, kWhite, "white column r - 1"},
    };
    ExpectPixels(*this, cases, sizeof cases / sizeof cases[0]);
}

TEST_F(OwnerDrawTest, ButtonTooNarrowForThePictureShowsOnlyTheFace) {
    DRAWITEMSTRUCT d = Request(0, 0, 15, 24, 0);
    OwnerButtonBitmap(&d, picture);
    // The picture is 16 wide, the button 15. The loop keeps off outline and bevel: columns 0 and 1
    // at the left, 12 to 14 at the right, rows 21 to 23 at the bottom.
    for (int y = 2; y < 21; y++)
        for (int x = 2; x < 12; x++) ASSERT_EQ(At(x, y), kFace) << x << "," << y;
}

TEST_F(OwnerDrawTest, DisabledButtonIsCheckeredGreyOverFaceAndPicture) {
    DRAWITEMSTRUCT d = Request(8, 8, 32, 32, ODS_DISABLED);
    OwnerButtonBitmap(&d, picture);
    // The sum decides: 14 + 14 = 28 is grey, 15 + 14 = 29 keeps the picture. (29, 28) is odd too,
    // yet grey, because the bevel's inner column lies there.
    const PixelCase cases[] = {
        {14, 14, kGrey, "x + y even on the picture: grey"},
        {15, 14, kPicture, "x + y odd on the picture: kept"},
        {28, 28, kGrey, "x + y even on the face: grey"},
        {29, 28, kGrey, "the grey band stays grey"},
        {27, 28, kFace, "x + y odd on the face: kept"},
    };
    ExpectPixels(*this, cases, sizeof cases / sizeof cases[0]);
}

TEST_F(OwnerDrawTest, FocusedButtonShowsTheDottedRectangleInsetByThree) {
    DRAWITEMSTRUCT plain = Request(0, 0, 24, 24, 0);
    OwnerButtonDraw(&plain, nullptr, OwnerButtonKindBitmap, 0);
    COLORREF without[24];
    for (int x = 0; x < 24; x++) without[x] = At(x, 3);
    DRAWITEMSTRUCT focused = Request(0, 0, 24, 24, ODS_FOCUS);
    OwnerButtonDraw(&focused, nullptr, OwnerButtonKindBitmap, 0);
    // Which dots of the row are set is left open; it is enough that some pixel from x 3 to 20
    // differs, while (2, 3) keeps its colour and (12, 2) is plain face.
    int changed = 0;
    for (int x = 3; x < 21; x++) changed += At(x, 3) != without[x];
    EXPECT_GT(changed, 0);
    EXPECT_EQ(At(2, 3), without[2]);
    EXPECT_EQ(At(12, 2), kFace);
}

TEST(OwnerDrawScroll, ScrollPos100KeepsTheRange) {
    struct Case {
        int position, request, thumb, expected;
    };
    const Case cases[] = {
        {95, SB_PAGEDOWN, 0, 100},   {5, SB_PAGEUP, 0, 0},           {50, SB_PAGEDOWN, 0, 60},
        {0, SB_LINEUP, 0, 0},        {100, SB_LINEDOWN, 0, 100},     {40, SB_LINEUP, 0, 39},
        {40, SB_THUMBTRACK, 73, 73}, {40, SB_THUMBPOSITION, 12, 12}, {40, SB_TOP, 0, 0},
        {40, SB_BOTTOM, 0, 100},     {40, SB_ENDSCROLL, 0, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " request " << c.request);
        EXPECT_EQ(ScrollPos100(c.position, c.request, c.thumb), c.expected);
    }
}

int g_lastScroll = -1;
int g_scrollCount = 0;
LRESULT RecordScroll(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_VSCROLL) {
        g_lastScroll = LOWORD(wParam);
        g_scrollCount++;
        EXPECT_EQ(lParam, 0);
        return 0;
    }
    // Creation messages must get their default answer: a 0 for WM_NCCREATE would make CreateWindow
    // fail.
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(OwnerDrawScroll, NavigationKeysBecomeVerticalScrollRequests) {
    WNDCLASS wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = RecordScroll;
    wc.lpszClassName = "OwnerDrawScrollTarget";
    RegisterClass(&wc);
    HWND target = CreateWindow("OwnerDrawScrollTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(target, nullptr);
    struct Case {
        UINT key;
        int request;
    };
    const Case cases[] = {
        {VK_PRIOR, SB_PAGEUP},   {VK_LEFT, SB_PAGEUP},   {VK_NEXT, SB_PAGEDOWN},
        {VK_RIGHT, SB_PAGEDOWN}, {VK_END, SB_BOTTOM},    {VK_HOME, SB_TOP},
        {VK_UP, SB_LINEUP},      {VK_DOWN, SB_LINEDOWN},
    };
    for (const Case &c : cases) {
        // VK_PRIOR and VK_LEFT expect the same request, so without the reset a VK_LEFT that sent
        // nothing would still pass. The value is read straight after the call with no message
        // loop, so the request must be sent, not posted.
        g_lastScroll = -1;
        KeyToScroll(target, c.key);
        EXPECT_EQ(g_lastScroll, c.request) << "key " << c.key;
    }
    g_scrollCount = 0;
    KeyToScroll(target, VK_SPACE);
    EXPECT_EQ(g_scrollCount, 0);
    DestroyWindow(target);
    UnregisterClass("OwnerDrawScrollTarget", nullptr);
}

TEST_F(OwnerDrawTest, SunkenAndRaisedFramesAndTheirClips) {
    RECT r = {10, 10, 30, 30};
    DrawFrame3D(dc, &r, 1, 1);
    const PixelCase sunken[] = {
        {15, 10, kDark, "dark top row"},      {10, 20, kDark, "dark left column"},
        {20, 29, kWhite, "white bottom row"}, {29, 20, kWhite, "white right column"},
        {20, 20, kBlack, "dark face"},        {29, 29, kWhite, "bottom-right corner"},
    };
    ExpectPixels(*this, sunken, sizeof sunken / sizeof sunken[0]);

    // Drawn over the sunken frame without clearing, so the raised one must replace what it covers.
    // The last argument is still 1, and the face comes out light all the same.
    DrawFrame3D(dc, &r, 0, 1);
    const PixelCase raised[] = {
        {10, 20, kWhite, "white left columns"},
        {20, 11, kWhite, "white top rows"},
        {20, 29, kDark, "dark bottom row"},
        {29, 20, kDark, "dark right columns"},
        {20, 20, kFace, "raised face is always light grey"},
    };
    ExpectPixels(*this, raised, sizeof raised / sizeof raised[0]);

    Fill(0, 0, 40, 40, kUntouched);
    // With the frame at 10 to 29, the clip lets 11 to 27 through: one pixel is kept off at the top
    // left, two at the bottom right.
    ClipInsideFrame3D(dc, &r, 1);
    Fill(0, 0, 40, 40, kBlack);
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(At(11, 11), kBlack);
    EXPECT_EQ(At(27, 27), kBlack);
    EXPECT_EQ(At(28, 28), kUntouched);
    EXPECT_EQ(At(10, 10), kUntouched);
}

TEST_F(OwnerDrawTest, KnobAndInvertedSquareCoverEightByEight) {
    DrawKnob(dc, 20, 20, 1);
    EXPECT_EQ(At(16, 20), kDark);
    EXPECT_EQ(At(19, 19), kBlack);
    EXPECT_EQ(At(24, 20), kUntouched);
    // Black inverts to exactly white, where the filler (1, 2, 3) would give (254, 253, 252). The
    // square around (20, 20) runs from 16 to 23 both ways.
    Fill(0, 0, 40, 40, kBlack);
    InvertSquare(dc, 20, 20);
    EXPECT_EQ(At(16, 16), kWhite);
    EXPECT_EQ(At(23, 23), kWhite);
    EXPECT_EQ(At(24, 23), kBlack);
    EXPECT_EQ(At(15, 16), kBlack);
}

}  // namespace
