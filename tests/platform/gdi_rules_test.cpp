// The fixed pixel rules: half-open fills, lines without their end point,
// outlines inside their box, and inverting modes that undo themselves.
#include <cstdlib>

#include "gdi_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// SetUp builds a new screen and DC for each test at each depth, so a pen, brush, clip or mode left
// set in one test cannot reach the next. That is why some tests below leave a stock brush or an
// origin in place.
class PixelRules : public ScreenTest {};

// Counts black pixels after filling a white screen, so an extra or missing column changes the
// total. Only on-screen pixels count: {60, 40, 80, 90} keeps 64 - 60 = 4 columns and 48 - 40 = 8
// rows, giving 32.
TEST_P(PixelRules, FillRectCoversExactlyTheHalfOpenRectangle) {
    struct Case {
        RECT r;
        int expected;  // pixels filled
    } cases[] = {
        {{2, 3, 6, 5}, 8},       // 4 x 2
        {{0, 0, 1, 1}, 1},       // one pixel
        {{5, 5, 5, 9}, 0},       // zero width
        {{7, 7, 3, 3}, 0},       // right/bottom before left/top: empty
        {{-4, -4, 2, 2}, 4},     // partly off the screen
        {{60, 40, 80, 90}, 32},  // clipped by the screen's right and bottom
    };
    HBRUSH black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (const Case &c : cases) {
        Clear(kWhite);
        FillRect(dc, &c.r, black);
        EXPECT_EQ(CountColour(kBlack), c.expected) << c.r.left << "," << c.r.top;
        // InkBox sees only screen pixels and returns {0, 0, 0, 0} when nothing was drawn, so its
        // box can equal the requested rectangle only when that is non-empty and lies wholly on the
        // screen.
        if (c.expected > 0 && c.r.left >= 0 && c.r.right <= kWidth && c.r.bottom <= kHeight) {
            RECT box = InkBox(kWhite);
            EXPECT_TRUE(EqualRect(&box, &c.r));
        }
    }
}

// Draws with the DC's default black pen. A line has one pixel for each step along its longer axis,
// so {10, 40} to {14, 3} must give max(4, 37) = 37 pixels, whichever direction it is drawn in.
TEST_P(PixelRules, LineOmitsItsEndPoint) {
    struct Case {
        POINT a, b;
    } cases[] = {
        {{3, 10}, {20, 10}},  // horizontal
        {{20, 10}, {3, 10}},  // horizontal, backwards
        {{5, 2}, {5, 30}},    // vertical
        {{2, 2}, {30, 30}},   // diagonal
        {{10, 40}, {14, 3}},  // steep, upwards
        {{8, 8}, {8, 8}},     // no length: nothing
    };
    for (const Case &c : cases) {
        Clear(kWhite);
        MoveToEx(dc, c.a.x, c.a.y, nullptr);
        LineTo(dc, c.b.x, c.b.y);
        int length = std::max(std::abs(c.b.x - c.a.x), std::abs(c.b.y - c.a.y));
        EXPECT_EQ(CountColour(kBlack), length);
        EXPECT_EQ(ScreenReadPixel(c.b.x, c.b.y), kWhite) << "end point drawn";
        if (length) {
            EXPECT_EQ(ScreenReadPixel(c.a.x, c.a.y), kBlack) << "start point missing";
        }
        // The current position moves to the end point even though that pixel is left blank. A
        // following LineTo would start there and draw it, so joined segments neither skip nor
        // repeat a corner.
        POINT cp;
        GetCurrentPositionEx(dc, &cp);
        EXPECT_EQ(cp.x, c.b.x);
        EXPECT_EQ(cp.y, c.b.y);
    }
}

// Drawing a figure a second time in an inverting mode gives back every pixel.
TEST_P(PixelRules, InvertingFiguresDrawnTwiceRestoreThePixels) {
    // The lambdas capture nothing, which lets them convert to plain function pointers. Each one
    // runs twice on the same DC, so it has to set every mode it relies on and must work when its
    // own settings are already in force.
    struct Figure {
        const char *name;
        void (*draw)(HDC);
    } figures[] = {
        {"R2_NOT line",
         [](HDC d) {
             SetROP2(d, R2_NOT);
             MoveToEx(d, 1, 2, nullptr);
             LineTo(d, 60, 37);
         }},
        {"R2_NOT polyline with shared corners",
         [](HDC d) {
             SetROP2(d, R2_NOT);
             POINT pts[] = {{5, 5}, {40, 9}, {12, 30}, {5, 5}};
             Polyline(d, pts, 4);
         }},
        {"R2_XORPEN wide pen",
         [](HDC d) {
             SetROP2(d, R2_XORPEN);
             HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
             HGDIOBJ old = SelectObject(d, pen);
             MoveToEx(d, 3, 40, nullptr);
             LineTo(d, 50, 4);
             // The pen has to leave the DC before it is deleted, because DeleteObject refuses an
             // object that is still selected.
             SelectObject(d, old);
             DeleteObject(pen);
         }},
        {"R2_NOT rectangle and ellipse",
         [](HDC d) {
             SetROP2(d, R2_NOT);
             Rectangle(d, 4, 4, 30, 20);
             Ellipse(d, 10, 10, 50, 44);
         }},
        {"R2_NOT polygon",
         [](HDC d) {
             SetROP2(d, R2_NOT);
             // With no outline, only the polygon's interior is inverted. The null pen stays
             // selected after the lambda returns, until the loop's RestoreDC brings the earlier
             // pen back.
             SelectObject(d, GetStockObject(NULL_PEN));
             POINT pts[] = {{2, 2}, {60, 10}, {30, 46}, {20, 12}};
             Polygon(d, pts, 4);
         }},
        {"InvertRect",
         [](HDC d) {
             RECT r{3, 4, 41, 33};
             InvertRect(d, &r);
         }},
        {"DrawFocusRect",
         [](HDC d) {
             RECT r{2, 3, 50, 40};
             DrawFocusRect(d, &r);
         }},
        {"PatBlt DSTINVERT", [](HDC d) { PatBlt(d, 10, 10, 30, 20, DSTINVERT); }},
    };
    for (const Figure &f : figures) {
        PaintNoise();
        std::vector<COLORREF> before = Snapshot();
        // One saved state spans both draws, so the raster mode and pen of one figure are gone
        // before the next begins. Snapshot reads the screen directly, so the mode in force does
        // not affect it.
        int saved = SaveDC(dc);
        f.draw(dc);
        std::vector<COLORREF> once = Snapshot();
        f.draw(dc);
        RestoreDC(dc, saved);
        // A figure that drew nothing would pass the restore check below without proving anything,
        // so the first pass must change at least one pixel.
        EXPECT_NE(once, before) << f.name << " drew nothing";
        EXPECT_EQ(Snapshot(), before) << f.name;
    }
}

// True colour inverts each channel; on the index screen inversion works on
// the index (i ^ 0xFF), which maps each static colour to its mirror entry.
TEST_P(PixelRules, InversionComplementsColoursOrIndexes) {
    // The depths need different expectations. On true colour each channel becomes 255 minus
    // itself: (12, 200, 99) gives (243, 55, 156).
    if (GetParam() == 24) {
        struct Case {
            COLORREF colour, inverse;
        } cases[] = {
            {RGB(0, 0, 0), RGB(255, 255, 255)},
            {RGB(255, 0, 0), RGB(0, 255, 255)},
            {RGB(12, 200, 99), RGB(243, 55, 156)},
        };
        for (const Case &c : cases) {
            Clear(c.colour);
            RECT r{0, 0, 4, 4};
            InvertRect(dc, &r);
            EXPECT_EQ(ScreenReadPixel(1, 1), c.inverse);
            EXPECT_EQ(ScreenReadPixel(5, 5), c.colour);
        }
        return;
    }
    // These indexes come from both ends of the palette, and XOR with 0xFF swaps the ends: 0 pairs
    // with 255, 7 with 248 and 9 with 246. The expected colour is looked up by index, not computed
    // from the channels.
    const int statics[] = {0, 1, 7, 9, 246, 248, 249, 255};
    for (int i : statics) {
        Clear(ScreenIndexColour(i));
        RECT r{0, 0, 4, 4};
        InvertRect(dc, &r);
        EXPECT_EQ(ScreenReadPixel(1, 1), ScreenIndexColour(i ^ 0xFF)) << i;
    }
    Clear(RGB(0, 0, 0));
    RECT r{0, 0, 4, 4};
    InvertRect(dc, &r);
    EXPECT_EQ(ScreenReadPixel(1, 1), RGB(255, 255, 255));
}

// The right and bottom edges are exclusive, so the box {10, 8, 41, 30} has its last column at 40
// and last row at 29. A two-pixel pen must thicken inwards, since the ink box has to be the same
// for both widths.
TEST_P(PixelRules, OutlinesLieInsideTheirBox) {
    struct Case {
        int penWidth;
        bool ellipse;
    } cases[] = {{1, false}, {2, false}, {1, true}, {2, true}};
    for (const Case &c : cases) {
        Clear(kWhite);
        HPEN pen = CreatePen(PS_SOLID, c.penWidth, kBlack);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // Grey differs from the white background and the black pen, which lets the scan below tell
        // where the outline ends and the fill begins.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
        if (c.ellipse)
            Ellipse(dc, 10, 8, 41, 30);
        else
            Rectangle(dc, 10, 8, 41, 30);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        RECT box = InkBox(kWhite);
        RECT expected{10, 8, 41, 30};
        EXPECT_TRUE(EqualRect(&box, &expected))
            << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        // The outline is the pen's width: the centre row's first pixels.
        int y = 19;
        // Row 19 is halfway between 8 and 30, where the ellipse reaches its left edge. The scan
        // skips white pixels, then expects exactly penWidth black ones followed by the brush's
        // grey.
        int x = 10;
        while (ScreenReadPixel(x, y) == kWhite) ++x;
        for (int k = 0; k < c.penWidth; ++k) EXPECT_EQ(ScreenReadPixel(x + k, y), kBlack);
        EXPECT_EQ(ScreenReadPixel(x + c.penWidth, y), RGB(128, 128, 128));
        if (!c.ellipse) {
            EXPECT_EQ(ScreenReadPixel(40, 29), kBlack);  // bottom-right corner inside
            EXPECT_EQ(ScreenReadPixel(41, 30), kWhite);
        }
    }
}

// The box covers columns 5 to 25 and rows 7 to 39, so the mirror of x is 30 - x and that of y is
// 46 - y. Each pixel is compared with both partners, and ASSERT stops at the first mismatch
// instead of reporting hundreds.
TEST_P(PixelRules, EllipseIsSymmetric) {
    Clear(kWhite);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, 5, 7, 26, 40);  // odd width, odd height
    for (int y = 7; y < 40; ++y)
        for (int x = 5; x < 26; ++x) {
            ASSERT_EQ(ScreenReadPixel(x, y), ScreenReadPixel(5 + 25 - x, y)) << x << "," << y;
            ASSERT_EQ(ScreenReadPixel(x, y), ScreenReadPixel(x, 7 + 39 - y)) << x << "," << y;
        }
}

// Unlike Rectangle, a polygon's outline includes its right and bottom vertices, so this one covers
// 21 x 11 = 231 pixels. The outline takes 2 * (20 + 10) = 60 and the fill keeps the remaining 19 x
// 9 = 171.
TEST_P(PixelRules, PolygonFillsWithItsOutline) {
    Clear(kWhite);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, red);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    POINT square[] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};
    Polygon(dc, square, 4);
    SelectObject(dc, oldPen);
    DeleteObject(red);
    EXPECT_EQ(ScreenReadPixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(ScreenReadPixel(30, 20), RGB(255, 0, 0));  // the outline closes on its vertices
    EXPECT_EQ(ScreenReadPixel(20, 15), kBlack);
    EXPECT_EQ(ScreenReadPixel(31, 15), kWhite);
    EXPECT_EQ(CountColour(RGB(255, 0, 0)), 2 * (20 + 10));
    EXPECT_EQ(CountColour(kBlack), 19 * 9);
}

TEST_P(PixelRules, ClipRegionsLimitDrawing) {
    Clear(kWhite);
    HRGN ellipse = CreateEllipticRgn(10, 10, 30, 30);
    EXPECT_EQ(SelectClipRgn(dc, ellipse), COMPLEXREGION);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT box = InkBox(kWhite);
    RECT expected{10, 10, 30, 30};
    EXPECT_TRUE(EqualRect(&box, &expected));
    EXPECT_EQ(ScreenReadPixel(10, 10), kWhite);  // corner outside the ellipse
    EXPECT_EQ(ScreenReadPixel(20, 20), kBlack);
    // Intersecting narrows further; removing the clip restores everything.
    EXPECT_NE(IntersectClipRect(dc, 20, 0, 64, 48), ERROR);
    // Clear paints through the DC and so obeys the clip. Only the part of the ellipse from x = 20
    // rightwards turns red, while (15, 20) keeps the black of the earlier fill.
    Clear(RGB(255, 0, 0));
    EXPECT_EQ(ScreenReadPixel(15, 20), kBlack);
    EXPECT_EQ(ScreenReadPixel(25, 20), RGB(255, 0, 0));
    SelectClipRgn(dc, nullptr);
    Clear(kWhite);
    EXPECT_EQ(CountColour(kWhite), kWidth * kHeight);
    DeleteObject(ellipse);
}

TEST_P(PixelRules, DashedPenLeavesGapsAndOpaqueModeFillsThem) {
    HPEN dash = CreatePen(PS_DASH, 1, kBlack);
    HGDIOBJ old = SelectObject(dc, dash);
    Clear(kWhite);
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 40, 5);
    // The line from 0 to 40 omits its end, so it has 40 pixels. The number of black ones is kept
    // because opaque mode must leave the dashes unchanged and give the other 40 - black pixels the
    // background colour.
    int black = CountColour(kBlack);
    EXPECT_GT(black, 10);
    EXPECT_LT(black, 40);
    Clear(kWhite);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 0, 0));
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 40, 5);
    EXPECT_EQ(CountColour(kBlack), black);
    EXPECT_EQ(CountColour(RGB(255, 0, 0)), 40 - black);
    SelectObject(dc, old);
    DeleteObject(dash);
}

// The light widget's guide circle: a dashed outline with no fill.
TEST_P(PixelRules, DashedOutlinesOfClosedFigures) {
    HPEN dash = CreatePen(PS_DASH, 1, kBlack);
    HGDIOBJ oldPen = SelectObject(dc, dash);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    for (int ellipse = 0; ellipse < 2; ++ellipse) {
        Clear(kWhite);
        if (ellipse)
            Ellipse(dc, 5, 5, 45, 40);
        else
            Rectangle(dc, 5, 5, 45, 40);
        int dashed = CountColour(kBlack);
        Clear(kWhite);
        // The same figure is drawn again with a solid pen to learn its full outline length. The
        // dashed pen is then selected again for the next round.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        if (ellipse)
            Ellipse(dc, 5, 5, 45, 40);
        else
            Rectangle(dc, 5, 5, 45, 40);
        SelectObject(dc, dash);
        int solid = CountColour(kBlack);
        // Six of every eight pixels are on.
        EXPECT_GT(dashed, solid * 6 / 8 - 4) << ellipse;
        // The margin of 4 allows for a dash pattern cut short where the outline closes. The 40 x
        // 35 rectangle has 2 * (40 + 35) - 4 = 146 outline pixels, so 146 * 6 / 8 = 109 and a
        // dashed count from 106 to 112 passes.
        EXPECT_LT(dashed, solid * 6 / 8 + 4) << ellipse;
        RECT box = InkBox(kWhite);
        EXPECT_GE(box.left, 5);
        EXPECT_LE(box.right, 45);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(dash);
}

TEST_P(PixelRules, ViewportAndWindowOriginsMoveDrawing) {
    Clear(kWhite);
    SetViewportOrgEx(dc, 10, 5, nullptr);
    SetWindowOrgEx(dc, 2, 1, nullptr);
    SetPixel(dc, 2, 1, kBlack);  // logical (2,1) is device (10,5)
    EXPECT_EQ(ScreenReadPixel(10, 5), kBlack);
    // GetPixel takes logical coordinates and ScreenReadPixel takes screen ones, so both calls read
    // the same pixel. Device x is logical x minus the window origin plus the viewport origin: 2 -
    // 2 + 10 = 10.
    EXPECT_EQ(GetPixel(dc, 2, 1), kBlack);
    RECT box;
    GetClipBox(dc, &box);
    // The clip box is reported in logical units, so the mapping runs backwards: device (0, 0)
    // becomes 0 - 10 + 2 = -8 and 0 - 5 + 1 = -4.
    EXPECT_EQ(box.left, -8);
    EXPECT_EQ(box.top, -4);
}

TEST_P(PixelRules, PatternBrushTilesFromTheDeviceOrigin) {
    // A checker of 8 x 8: bit rows alternate 0x55 and 0xAA.
    WORD rows[8];
    // CreateBitmap expects each row padded to 16 bits, hence one WORD per row with the eight
    // pixels in its low byte. The top bit is the leftmost pixel, so 0x55 starts with a 0 and 0xAA
    // with a 1.
    for (int i = 0; i < 8; ++i) rows[i] = (WORD)((i & 1) ? 0xAA : 0x55);
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(bits);
    SetTextColor(dc, RGB(255, 0, 0));  // 0 bits
    SetBkColor(dc, RGB(0, 0, 255));    // 1 bits
    RECT r{3, 3, 19, 11};
    FillRect(dc, &r, brush);
    // Row 0 of the pattern is 0x55: x = 0 is a 0 bit.
    EXPECT_EQ(ScreenReadPixel(8, 8), RGB(255, 0, 0));
    EXPECT_EQ(ScreenReadPixel(9, 8), RGB(0, 0, 255));
    EXPECT_EQ(ScreenReadPixel(8, 9), RGB(0, 0, 255));
    // The rectangle is 16 x 8 = 128 pixels, and half the bits of every pattern row are 0, so 64
    // pixels take the text colour wherever the tiling starts.
    EXPECT_EQ(CountColour(RGB(255, 0, 0)), 64);
    DeleteObject(brush);
    DeleteObject(bits);
}

// Figures reaching far off the surface (a corner projected from behind the
// eye) draw what falls on the surface, quickly, and still undo themselves.
TEST_P(PixelRules, HugeCoordinatesStayCheapAndExact) {
    PaintNoise();
    std::vector<COLORREF> before = Snapshot();
    SetROP2(dc, R2_NOT);
    // Both passes share this lambda so that they invert exactly the same pixels. The line spans
    // 4,000,000,000 columns, more than a 32-bit signed int can hold, so a plain int difference of
    // its ends would overflow.
    auto draw = [&] {
        MoveToEx(dc, -2000000000, 20, nullptr);
        LineTo(dc, 2000000000, 24);
        POINT far[] = {{10, 10}, {1500000000, 30}, {20, -1900000000}};
        Polygon(dc, far, 3);
        Ellipse(dc, -1000000000, -1000000000, 1000000000, 30);
    };
    draw();
    EXPECT_NE(Snapshot(), before);
    // The long line crosses the screen near rows 20..24.
    draw();
    EXPECT_EQ(Snapshot(), before);
}

TEST_P(PixelRules, ExcludeClipRectLeavesAHole) {
    Clear(kWhite);
    // A screen with a hole cannot be described by one rectangle, hence COMPLEXREGION. The hole is
    // half-open like a fill: 10 x 10 = 100 pixels stay white and (20, 20) is painted.
    EXPECT_EQ(ExcludeClipRect(dc, 10, 10, 20, 20), COMPLEXREGION);
    Clear(kBlack);
    EXPECT_EQ(CountColour(kWhite), 100);
    EXPECT_EQ(ScreenReadPixel(10, 10), kWhite);
    EXPECT_EQ(ScreenReadPixel(20, 20), kBlack);
    EXPECT_EQ(GetPixel(dc, 15, 15), CLR_INVALID);  // outside the clip
}

// The TEST_P bodies above run only through this instantiation, once at 24 bits and once at 8.
BOTH_DEPTHS(PixelRules);

// Follows one pen through selection, saving, restoring and deletion. A DC state holds what is
// selected in it, and a saved state counts too, so the pen can be deleted only after the restore
// and the final SelectObject have released it.
TEST(GdiObjects, SelectedObjectsAreNotDeletedAndStateRestores) {
    ScreenRecreate(24, 16, 16);
    HDC dc = DcCreateOnSurface(ScreenSurface(), POINT{0, 0}, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen));  // still selected
    int saved = SaveDC(dc);
    SetTextColor(dc, RGB(9, 9, 9));
    // This takes the pen out of the current state only. The copy pushed by SaveDC still refers to
    // it, so the delete below must fail, or RestoreDC would bring back a dead handle.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    EXPECT_FALSE(DeleteObject(pen));  // the saved state holds it
    EXPECT_TRUE(RestoreDC(dc, saved));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), reinterpret_cast<HGDIOBJ>(pen));
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    // A deleted handle is dead: selecting it does nothing.
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_FALSE(DeleteObject(pen));
    // Stock objects survive deletion.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), (DWORD)OBJ_BRUSH);
    // The earlier RestoreDC popped the only saved level, so level 5 does not exist and the call
    // must fail.
    EXPECT_FALSE(RestoreDC(dc, 5));
    // The clip is part of the saved state; a fresh hand-out state has none.
    int before = SaveDC(dc);
    IntersectClipRect(dc, 0, 0, 2, 2);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 2);
    RestoreDC(dc, before);
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 16);
    IntersectClipRect(dc, 0, 0, 3, 3);
    SetBkMode(dc, TRANSPARENT);
    // Resets the clip and the background mode without a matching SaveDC, so the clip box is the
    // full 16 pixels again and the mode is back to OPAQUE.
    DcResetState(dc);
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 16);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    DcDestroy(dc);
}

// Each mode is checked by its kind, its box and one point on either side. The box alone is not
// enough: RGN_DIFF keeps a's full box {0, 0, 10, 10} although the corner holding (7, 7) is gone.
TEST(GdiRegions, CombineAndQuery) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        POINT inside, outside;
        RECT box;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}, {5, 5, 10, 10}},
        {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}, {0, 0, 15, 15}},
        {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}, {0, 0, 15, 15}},
        {RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}, {0, 0, 10, 10}},
        {RGN_COPY, SIMPLEREGION, {0, 0}, {10, 10}, {0, 0, 10, 10}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(out, c.inside.x, c.inside.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(out, c.outside.x, c.outside.y)) << c.mode;
        RECT box;
        GetRgnBox(out, &box);
        EXPECT_TRUE(EqualRect(&box, &c.box)) << c.mode;
    }
    // Taking everything away leaves an empty region.
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    // Two rectangles that make one again merge into one band.
    HRGN left = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10);
    EXPECT_EQ(CombineRgn(out, left, right, RGN_OR), SIMPLEREGION);
    // EqualRgn compares areas, so the joined halves must match a region created as a single
    // rectangle.
    EXPECT_TRUE(EqualRgn(out, a));
    for (HRGN r : {a, b, out, left, right}) DeleteObject(r);
}

TEST(GdiRects, Arithmetic) {
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out;
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.right, 10);
    RECT far{30, 30, 40, 40};
    EXPECT_FALSE(IntersectRect(&out, &a, &far));
    // When the rectangles do not meet, IntersectRect also empties the output, so the result of the
    // earlier call does not linger in it.
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_EQ(out.right, 20);
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right edge is outside
}

}  // namespace
