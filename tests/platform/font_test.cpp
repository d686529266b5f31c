// Logical fonts: which installed font a face name gets, and what the height,
// weight and style fields do to metrics and pixels.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "gdi_fixture.h"
#include "platform/font_match.h"

namespace {

// Zeroing the record first leaves the fields not set here at 0 and keeps the last byte of the face
// name as its terminator, even when a long name is cut.
LOGFONT Logical(const char *face, int height, int weight = FW_NORMAL, int pitchAndFamily = 0) {
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Gives each test a new screen surface and a device context that draws on it, so that drawn text
// can be read back with ScreenReadPixel.
class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        // The surface is made before the context that refers to it. Its 200 by 60 pixels are the
        // area the ink test scans.
        ScreenRecreate(24, 200, 60);
        dc = DcCreateOnSurface(ScreenSurface(), POINT{0, 0}, nullptr);
    }
    void TearDown() override { DcDestroy(dc); }

    // Selects a font made from lf for the length of fn.
    template <typename Fn> void WithFont(const LOGFONT &lf, Fn fn) {
        HFONT f = CreateFontIndirect(&lf);
        // On failure only this helper returns and fn never runs, so FaceOf would give an empty
        // name.
        ASSERT_NE(f, nullptr);
        HGDIOBJ old = SelectObject(dc, f);
        fn();
        // The font has to leave the context before it is deleted, and the check on DeleteObject
        // confirms that it went.
        SelectObject(dc, old);
        EXPECT_TRUE(DeleteObject(f));
    }

    std::string FaceOf(const LOGFONT &lf) {
        std::string face;
        WithFont(lf, [&] {
            char buf[64] = {0};
            GetTextFace(dc, sizeof buf, buf);
            face = buf;
        });
        return face;
    }

    HDC dc = nullptr;
};

TEST_F(Fonts, ClassicFacesMapToMetricCompatibleFonts) {
    struct Case {
        const char *face;
        const char *family;
    } cases[] = {
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"MS Serif", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Helv", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"System", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    // The "arial" row shows that the lookup ignores case.
    for (const Case &c : cases) EXPECT_EQ(FaceOf(Logical(c.face, -12)), c.family) << c.face;
}

TEST_F(Fonts, WeightAndItalicPickTheStyledFile) {
    // The dot after "LiberationSans-Bold" matters: without it the bold row would also accept the
    // bold italic file.
    struct Case {
        int weight;
        bool italic;
        const char *file;
    } cases[] = {
        {FW_NORMAL, false, "LiberationSans-Regular"},
        {FW_BOLD, false, "LiberationSans-Bold."},
        {FW_NORMAL, true, "LiberationSans-Italic"},
        {FW_BOLD, true, "LiberationSans-BoldItalic"},
    };
    for (const Case &c : cases) {
        LOGFONT lf = Logical("Arial", -12, c.weight);
        lf.lfItalic = c.italic;
        FontMatch m;
        ASSERT_TRUE(FontMatchLogical(lf, &m));
        // Only part of the path is compared, as the folder of the fonts differs between systems.
        EXPECT_NE(m.path.find(c.file), std::string::npos) << m.path;
    }
}

// Any other face gets fontconfig's closest scalable font, steered by the
// pitch and family bits.
TEST_F(Fonts, UnknownFacesGetTheClosestInstalledFont) {
    // The last row has no face name at all, so the pitch and family bits alone must lead to a
    // fixed pitch font.
    struct Case {
        const char *face;
        int pitchAndFamily;
        bool fixed;
    } cases[] = {
        {"Zzyzx Nowhere Grotesk", FF_SWISS | VARIABLE_PITCH, false},
        {"Zzyzx Nowhere Typewriter", FF_MODERN | FIXED_PITCH, true},
        {"", FF_MODERN | FIXED_PITCH, true},
    };
    for (const Case &c : cases) {
        LOGFONT lf = Logical(c.face, -14, FW_NORMAL, c.pitchAndFamily);
        FontMatch m;
        ASSERT_TRUE(FontMatchLogical(lf, &m)) << c.face;
        struct stat st;
        // The match must name a file that exists, not just a family.
        EXPECT_EQ(stat(m.path.c_str(), &st), 0) << m.path;
        EXPECT_FALSE(m.family.empty());
        WithFont(lf, [&] {
            TEXTMETRIC tm;
            ASSERT_TRUE(GetTextMetrics(dc, &tm));
            // The pitch bit is set for variable pitch.
            EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed)
                << c.face << " -> " << m.family;
            SIZE a, b;
            // A second proof of the pitch, from measured text: four narrow and four wide letters
            // are equally wide only in a fixed pitch font.
            GetTextExtentPoint32(dc, "iiii", 4, &a);
            GetTextExtentPoint32(dc, "WWWW", 4, &b);
            EXPECT_EQ(a.cx == b.cx, c.fixed) << m.family;
        });
    }
}

// A negative height is the character (em) height, a positive one the cell.
TEST_F(Fonts, HeightSignChoosesCharacterOrCellHeight) {
    struct Case {
        const char *face;
        int height;
    } cases[] = {{"Arial", -24},          {"Arial", 24},        {"Times New Roman", -11},
                 {"Times New Roman", 16}, {"Courier New", -13}, {"Courier New", 40}};
    for (const Case &c : cases) {
        // For "Arial" at -24 the height without internal leading must be 24; at 24 the whole cell
        // must be 24, which makes the letters smaller.
        WithFont(Logical(c.face, c.height), [&] {
            TEXTMETRIC tm;
            ASSERT_TRUE(GetTextMetrics(dc, &tm));
            EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
            if (c.height < 0)
                EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height) << c.face;
            else
                EXPECT_EQ(tm.tmHeight, c.height) << c.face;
            EXPECT_GT(tm.tmAveCharWidth, 0);
            EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
            SIZE s;
            GetTextExtentPoint32(dc, "x", 1, &s);
            // Even a low letter such as "x" reports the full cell height, since the extent depends
            // on the font and not on the ink.
            EXPECT_EQ(s.cy, tm.tmHeight);
        });
    }
}

TEST_F(Fonts, ExtentsAddUpAndTheSystemFontIsTheDefault) {
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));  // the system font, without selecting anything
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    WithFont(Logical("Arial", -16), [&] {
        SIZE empty, a, b, ab;
        GetTextExtentPoint32(dc, "", 0, &empty);
        GetTextExtentPoint32(dc, "A", 1, &a);
        GetTextExtentPoint32(dc, "V", 1, &b);
        // The text is "AVAV" but the count is 2, so only "AV" may be measured.
        GetTextExtentPoint32(dc, "AVAV", 2, &ab);  // count limits the text
        EXPECT_EQ(empty.cx, 0);
        // A and V are a pair that kerning would pull together, so an exact sum shows that each
        // letter keeps its own width.
        EXPECT_EQ(ab.cx, a.cx + b.cx);  // no kerning
        SIZE nul;
        // A count of -1 measures up to the terminator, which here is the same two letters.
        GetTextExtentPoint32(dc, "AV", -1, &nul);
        EXPECT_EQ(nul.cx, ab.cx);
    });
}

TEST_F(Fonts, BoldUnderlineAndStrikeOutChangeTheInk) {
    // Draws "Hello" in the given font and returns the number of pure black pixels, with their
    // bounding box in box. Pixels of another shade are not counted.
    auto inkOf = [&](const LOGFONT &lf, RECT *box) {
        int ink = 0;
        WithFont(lf, [&] {
            RECT all{0, 0, 200, 60};
            // Whitens the whole surface, so ink from the previous font is not counted again.
            FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            SetBkMode(dc, TRANSPARENT);
            TextOut(dc, 10, 10, "Hello", 5);
            *box = RECT{200, 60, 0, 0};
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 200; ++x)
                    if (ScreenReadPixel(x, y) == RGB(0, 0, 0)) {
                        ++ink;
                        // The box starts inside out, with left at 200 and right at 0, so the first
                        // black pixel sets all four sides. Right and bottom are exclusive: a
                        // single pixel at x 10 gives left 10 and right 11.
                        box->left = std::min<LONG>(box->left, x);
                        box->top = std::min<LONG>(box->top, y);
                        box->right = std::max<LONG>(box->right, x + 1);
                        box->bottom = std::max<LONG>(box->bottom, y + 1);
                    }
        });
        return ink;
    };
    RECT plainBox, boldBox, underBox, strikeBox;
    int plain = inkOf(Logical("Arial", -20), &plainBox);
    int bold = inkOf(Logical("Arial", -20, FW_BOLD), &boldBox);
    LOGFONT under = Logical("Arial", -20);
    under.lfUnderline = 1;
    int underlined = inkOf(under, &underBox);
    LOGFONT strike = Logical("Arial", -20);
    strike.lfStrikeOut = 1;
    int struck = inkOf(strike, &strikeBox);
    // Makes sure that text was drawn at all before the other counts are compared with it.
    EXPECT_GT(plain, 50);
    EXPECT_GT(bold, plain);
    EXPECT_GT(underlined, plain);
    // "Hello" has no letter that reaches below the baseline, so the plain box ends there and an
    // underline must extend it.
    EXPECT_GT(underBox.bottom, plainBox.bottom);  // a line below the baseline
    EXPECT_GT(struck, plain);
    // The strike-out line crosses the letters, so it adds ink without moving the lower edge.
    EXPECT_EQ(strikeBox.bottom, plainBox.bottom);
}

}  // namespace
