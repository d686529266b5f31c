// Text output: TextOut alignment, ExtTextOut's opaque and clipped boxes,
// and DrawText's centring, word break, prefixes and measuring.
#include <cstring>

#include "gdi_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Every test starts from a white screen with one font selected and a transparent background.
// Expected positions come from tm and Extent, measured with that same font, so they don't hang on
// the pixel widths of one particular face.
class TextOutput : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A negative height asks for the character height, not the cell height, so tmHeight may
        // differ from 12. Use tm.tmHeight for line arithmetic.
        font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        oldFont = SelectObject(dc, font);
        GetTextMetrics(dc, &tm);
        Clear(kWhite);
        SetBkMode(dc, TRANSPARENT);
    }
    void TearDown() override {
        // A font must not be deleted while it is selected, so the old one goes back first. Both
        // steps need dc and therefore come before the base TearDown.
        SelectObject(dc, oldFont);
        DeleteObject(font);
        ScreenTest::TearDown();
    }
    SIZE Extent(const char *s) {
        SIZE e;
        GetTextExtentPoint32(dc, s, (int)std::strlen(s), &e);
        return e;
    }
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    TEXTMETRIC tm;
};

TEST_P(TextOutput, DrawTextCentresOnOneLine) {
    RECT r{0, 0, kWidth, kHeight};
    int h = DrawText(dc, "Hi", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SIZE e = Extent("Hi");
    int left = (kWidth - e.cx) / 2, top = (kHeight - tm.tmHeight) / 2;
    // With DT_VCENTER the result is the distance from the rectangle's top to the text's bottom,
    // not the text height. In a box 48 high with a line of 16, top is 16 and the result is 32.
    EXPECT_EQ(h, top + tm.tmHeight);
    RECT ink = InkBox(kWhite);
    ASSERT_FALSE(IsRectEmpty(&ink));
    EXPECT_GE(ink.left, left);
    // One pixel of slack, since a glyph's ink may reach slightly past its advance width.
    EXPECT_LE(ink.right, left + e.cx + 1);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + tm.tmHeight);
    // Centred: the margins either side differ by little.
    EXPECT_LE(std::abs((ink.left - 0) - (kWidth - ink.right)), 4);
}

TEST_P(TextOutput, DrawTextAlignsRight) {
    RECT r{0, 0, 50, 20};
    DrawText(dc, "ab", -1, &r, DT_RIGHT | DT_SINGLELINE);
    RECT ink = InkBox(kWhite);
    EXPECT_LE(ink.right, 50);
    EXPECT_GE(ink.left, 50 - Extent("ab").cx);
}

TEST_P(TextOutput, WordBreakWrapsWithinTheRectangle) {
    const char *text = "one two three";
    RECT measure{0, 0, 40, 0};
    // DT_CALCRECT takes the width of 40 as the wrapping limit and writes the size it needs back
    // into the rectangle. The height passed in is 0 and sets no limit.
    int h = DrawText(dc, text, -1, &measure, DT_WORDBREAK | DT_CALCRECT);
    int lines = h / tm.tmHeight;
    // The height must be a whole number of tmHeight, so no extra leading is added between lines.
    EXPECT_EQ(h % tm.tmHeight, 0);
    EXPECT_EQ(lines, 3);
    EXPECT_LE(measure.right, 40);
    EXPECT_EQ(measure.bottom, h);
    EXPECT_EQ(CountColour(kWhite), kWidth * kHeight) << "measuring drew";

    // Same width as measured, 42 - 2 = 40, and exactly the measured height, so drawing has to wrap
    // at the same places to stay inside.
    RECT r{2, 1, 42, 1 + h};
    DrawText(dc, text, -1, &r, DT_WORDBREAK | DT_CENTER);
    RECT ink = InkBox(kWhite);
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, 42);
    EXPECT_GE(ink.top, 1);
    EXPECT_LE(ink.bottom, 1 + h);
    // Ink on the last line as well as the first.
    EXPECT_GT(ink.bottom - ink.top, (lines - 1) * tm.tmHeight);

    struct Case {
        const char *text;
        int width;
        int lines;
    } cases[] = {
        {"abcdefghijklmnopqrstuvw", 20, 1},  // one word wider than the box keeps its line
        {"a b", 1000, 1},
        {"a\r\nb\nc", 1000, 3},  // line ends always break
        {"", 100, 1},
    };
    for (const Case &c : cases) {
        // A fresh rectangle for each case, because measuring overwrites it.
        RECT m{0, 0, c.width, 0};
        // A carriage return with its line feed counts as one break, so "a\r\nb\nc" gives three
        // lines and not four. An empty string still measures one line high.
        EXPECT_EQ(DrawText(dc, c.text, -1, &m, DT_WORDBREAK | DT_CALCRECT), c.lines * tm.tmHeight)
            << c.text;
    }
}

TEST_P(TextOutput, PrefixesAreRemovedAndUnderlined) {
    struct Case {
        const char *text;
        UINT format;
        const char *shown;
    } cases[] = {
        {"&File", 0, "File"},
        {"&File", DT_NOPREFIX, "&File"},
        {"A && B", 0, "A & B"},
        {"Save &As", DT_HIDEPREFIX, "Save As"},
    };
    for (const Case &c : cases) {
        RECT m{0, 0, 200, 0};
        DrawText(dc, c.text, -1, &m, c.format | DT_CALCRECT | DT_SINGLELINE);
        // Extent knows nothing of prefixes and measures an ampersand like any other character,
        // which makes it a fair reference for both the stripped and the literal text.
        EXPECT_EQ(m.right, Extent(c.shown).cx) << c.text;
    }
    // The marked letter is underlined; hiding the prefix leaves the line out.
    RECT r{0, 0, 60, 20};
    DrawText(dc, "&W", -1, &r, DT_SINGLELINE);
    // Inked pixels are counted as all pixels less the white ones. W has no descender, so the
    // underline must also push the bottom of the ink box down.
    int marked = kWidth * kHeight - CountColour(kWhite);
    RECT under = InkBox(kWhite);
    // Without this the first underline would still be there in the second count.
    Clear(kWhite);
    DrawText(dc, "&W", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    int hidden = kWidth * kHeight - CountColour(kWhite);
    RECT plain = InkBox(kWhite);
    EXPECT_GT(marked, hidden);
    EXPECT_GT(under.bottom, plain.bottom);
}

TEST_P(TextOutput, ExtTextOutOpaqueAndClipped) {
    // ETO_OPAQUE fills with this colour even though SetUp left the background mode transparent.
    SetBkColor(dc, RGB(0, 0, 255));
    RECT r{5, 5, 25, 15};
    ExtTextOut(dc, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWW", 8, nullptr);
    RECT ink = InkBox(kWhite);
    EXPECT_TRUE(EqualRect(&ink, &r))
        << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    int blue = CountColour(RGB(0, 0, 255)), black = CountColour(kBlack);
    // The box is 25 - 5 = 20 by 15 - 5 = 10. The sum also shows that there are no blended edge
    // colours.
    EXPECT_EQ(blue + black, 20 * 10);
    EXPECT_GT(black, 0);
    // Without clipping the text runs on past the box.
    Clear(kWhite);
    ExtTextOut(dc, 5, 5, ETO_OPAQUE, &r, "WWWWWWWW", 8, nullptr);
    EXPECT_GT(InkBox(kWhite).right, 25);
}

TEST_P(TextOutput, OpaqueBackgroundFillsTheCell) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 0, 0));
    TextOut(dc, 3, 4, "Tx", 2);
    SIZE e = Extent("Tx");
    // Each pixel of the cell is either background or text, so the two counts add up to its area.
    EXPECT_EQ(CountColour(RGB(255, 0, 0)) + CountColour(kBlack), e.cx * e.cy);
    RECT ink = InkBox(kWhite);
    RECT cell{3, 4, 3 + e.cx, 4 + e.cy};
    EXPECT_TRUE(EqualRect(&ink, &cell));
}

TEST_P(TextOutput, AlignmentMovesTheReferencePoint) {
    SIZE e = Extent("Hm");
    struct Case {
        UINT align;
        int left, top;  // expected cell origin for reference point (32, 30)
    } cases[] = {
        {TA_LEFT | TA_TOP, 32, 30},
        {TA_RIGHT | TA_TOP, 32 - e.cx, 30},
        {TA_CENTER | TA_BOTTOM, 32 - e.cx / 2, 30 - tm.tmHeight},
        {TA_LEFT | TA_BASELINE, 32, 30 - tm.tmAscent},
    };
    // The filled background makes the ink box equal to the text cell. With glyphs alone, the side
    // bearing and the blank rows above the letters would shift left and top.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 255, 0));
    for (const Case &c : cases) {
        Clear(kWhite);
        SetTextAlign(dc, c.align);
        TextOut(dc, 32, 30, "Hm", 2);
        RECT ink = InkBox(kWhite);
        EXPECT_EQ(ink.left, c.left) << c.align;
        EXPECT_EQ(ink.top, c.top) << c.align;
    }
    // Updating the current position moves it past the text.
    SetTextAlign(dc, TA_UPDATECP);
    MoveToEx(dc, 4, 4, nullptr);
    // With TA_UPDATECP the coordinates passed here are ignored and the text starts at the current
    // position, x = 4.
    TextOut(dc, 0, 0, "Hm", 2);
    POINT cp;
    GetCurrentPositionEx(dc, &cp);
    EXPECT_EQ(cp.x, 4 + e.cx);
}

TEST_P(TextOutput, TabsExpandOnlyWhenAsked) {
    RECT plain{0, 0, 400, 0}, expanded{0, 0, 400, 0};
    DrawText(dc, "a\tb", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
    DrawText(dc, "a\tb", -1, &expanded, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    EXPECT_EQ(plain.right, Extent("ab").cx);  // a tab takes no room
    // Tab stops lie eight average characters apart. With an average width of 6, "b" starts at 48
    // whatever the width of "a", as long as "a" ends before that stop.
    EXPECT_EQ(expanded.right, 8 * tm.tmAveCharWidth + Extent("b").cx);
}

BOTH_DEPTHS(TextOutput);

}  // namespace
