/*
 * Draws a view's title, subtitle and comment into a memory canvas and judges the result by its
 * pixels. Each test fills an OverlayView with text, passes it to OverlayDrawAnnotations with a
 * scale and an offset, then finds the bounding box and count of the pixels of one exact colour.
 * Position, wrapping, ampersands, scaling and the state of the device context are all checked this
 * way, without stored reference images.
 */
#include <gtest/gtest.h>

#include "imaging/annotation_draw.h"
#include "overlay_fixture.h"

namespace {

using overlayfix::Canvas;
using overlayfix::InkBox;
using overlayfix::kSide;
using overlayfix::OverlayView;

class AnnotationDrawTest : public ::testing::Test {
protected:
    void SetUp() override { overlayfix::TrueColourScreen(); }
};

// Shared edges count as inside, since right and bottom are compared with <= just as left and top
// are with >=.
bool Inside(const RECT &inner, const RECT &outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST_F(AnnotationDrawTest, EachShownTextLandsInItsOwnBoxMovedByTheOffset) {
    struct Case {
        const char *name;
        // A pointer to member lets one table run the same checks on all three annotations of a
        // view.
        Annotation View::*which;
        bool shown;
        int dx, dy;
    };
    const Case cases[] = {
        {"title", &View::Title, true, 0, 0},
        {"subtitle moved", &View::Subtitle, true, 29, 7},
        {"comment", &View::Comment, true, 0, 0},
        {"hidden title", &View::Title, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OverlayView v;
        Annotation &a = v.view.*c.which;
        v.SetText(&a, "Head 12");
        a.Color = RGB(0, 255, 0);
        // Clearing the flags hides the annotation while its text stays set, so it is the flag and
        // not a missing text that stops the drawing.
        if (!c.shown) a.Flags = 0;
        // The extra 40 columns and 20 rows leave room for the largest offset, 29 by 7, so moved
        // text is not clipped at the canvas edge.
        Canvas canvas(kSide + 40, kSide + 20);
        // The result is 1 for the hidden case too: having nothing to show is not a failure.
        EXPECT_EQ(OverlayDrawAnnotations(canvas.dc, &v.view, 1.0f, c.dx, c.dy), 1);
        int count = 0;
        RECT ink = InkBox(canvas.Pixels(), canvas.width, RGB(0, 255, 0), &count);
        if (!c.shown) {
            EXPECT_EQ(count, 0);
            continue;
        }
        RECT box = a.Rect;
        OffsetRect(&box, c.dx, c.dy);
        EXPECT_GT(count, 20);
        EXPECT_TRUE(Inside(ink, box))
            << ink.left << "," << ink.top << " " << ink.right << "," << ink.bottom;
        // Centred: the ink's middle is near the box's middle.
        EXPECT_NEAR((ink.left + ink.right) / 2.0, (box.left + box.right) / 2.0, 2.0);
        // Only the one colour was drawn.
        int other = 0;
        // Exact comparison also rules out blended edge pixels: each pixel is either pure text
        // colour or the black background.
        for (COLORREF p : canvas.Pixels()) other += p != RGB(0, 255, 0) && p != RGB(0, 0, 0);
        EXPECT_EQ(other, 0);
    }
}

TEST_F(AnnotationDrawTest, NoTextDrawsNothingEvenWhenShown) {
    OverlayView v;
    v.SetText(&v.view.Subtitle, "");
    Canvas canvas(kSide, kSide);
    EXPECT_EQ(OverlayDrawAnnotations(canvas.dc, &v.view, 1.0f, 0, 0), 1);
    int count = 0;
    InkBox(canvas.Pixels(), canvas.width, RGB(0, 0, 0), &count);
    // Every pixel is still background black, so an empty text leaves no mark although the subtitle
    // was not hidden.
    EXPECT_EQ(count, kSide * kSide);
}

TEST_F(AnnotationDrawTest, LongTextWrapsInsideANarrowBox) {
    RECT inks[2];
    // Both boxes have the same height, so the width of 60 against kSide is the one thing that can
    // change the line breaks.
    const RECT boxes[2] = {{0, 10, kSide, 150}, {20, 10, 80, 150}};
    for (int i = 0; i < 2; ++i) {
        OverlayView v;
        Annotation &a = v.view.Comment;
        v.SetText(&a, "one two three four five six");
        a.Rect = boxes[i];
        Canvas canvas(kSide, kSide);
        OverlayDrawAnnotations(canvas.dc, &v.view, 1.0f, 0, 0);
        inks[i] = InkBox(canvas.Pixels(), canvas.width, RGB(255, 0, 0));
        EXPECT_TRUE(Inside(inks[i], a.Rect));
    }
    // One line in the wide box, at least three in the narrow one.
    EXPECT_GT(inks[1].bottom - inks[1].top, 2 * (inks[0].bottom - inks[0].top));
    EXPECT_LT(inks[1].right - inks[1].left, inks[0].right - inks[0].left);
}

TEST_F(AnnotationDrawTest, AmpersandsArePrintedAsTheyAre) {
    // Taken as a prefix, "&&&&" would print two ampersands, "&x" an
    // underlined x; printed as they are both are wider.
    struct Case {
        const char *text, *plain;
    };
    // Each text is paired with what would be left of it if ampersands were eaten as prefixes.
    const Case cases[] = {{"&&&&", "&&"}, {"&x", "x"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int widths[2];
        const char *texts[2] = {c.text, c.plain};
        for (int i = 0; i < 2; ++i) {
            OverlayView v;
            v.SetText(&v.view.Title, texts[i]);
            Canvas canvas(kSide, kSide);
            OverlayDrawAnnotations(canvas.dc, &v.view, 1.0f, 0, 0);
            RECT ink = InkBox(canvas.Pixels(), canvas.width, RGB(255, 0, 0));
            widths[i] = ink.right - ink.left;
        }
        // The margin of 3 pixels keeps a small difference in glyph edges from passing as an extra
        // ampersand.
        EXPECT_GT(widths[0], widths[1] + 3);
    }
}

TEST_F(AnnotationDrawTest, ScaleGrowsTheFontAndTheBox) {
    RECT inks[2];
    const float scales[2] = {1.0f, 2.0f};
    for (int i = 0; i < 2; ++i) {
        OverlayView v;
        v.SetText(&v.view.Title, "Scan");
        // The canvas is twice kSide each way so that the box still fits at scale 2; both scales
        // use it to keep the runs alike.
        Canvas canvas(2 * kSide, 2 * kSide);
        OverlayDrawAnnotations(canvas.dc, &v.view, scales[i], 0, 0);
        inks[i] = InkBox(canvas.Pixels(), canvas.width, RGB(255, 0, 0));
    }
    int h1 = inks[0].bottom - inks[0].top, h2 = inks[1].bottom - inks[1].top;
    // Font heights and glyph edges are rounded to whole pixels, so the doubled height is allowed
    // to miss by 3.
    EXPECT_GE(h2, 2 * h1 - 3);
    EXPECT_LE(h2, 2 * h1 + 3);
    // Centred in the doubled box: twice as far from the left.
    double c1 = (inks[0].left + inks[0].right) / 2.0, c2 = (inks[1].left + inks[1].right) / 2.0;
    EXPECT_NEAR(c2, 2 * c1, 3.0);
}

TEST_F(AnnotationDrawTest, SameDrawingTwiceAndTheDcIsLeftAsItWas) {
    OverlayView v;
    v.SetText(&v.view.Title, "Title");
    v.SetText(&v.view.Subtitle, "sub\r\ntwo lines");
    v.SetText(&v.view.Comment, "note & more");
    std::vector<COLORREF> first;
    for (int round = 0; round < 2; ++round) {
        // A background other than black makes a filled text box visible, whichever of the usual
        // black or white it were filled with.
        Canvas canvas(kSide, kSide, RGB(10, 20, 30));
        HFONT font = CreateFont(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ stock = SelectObject(canvas.dc, font);
        // Font, colour and mode get unusual values before the call, so a drawing that reset them
        // to defaults instead of restoring them would be noticed.
        SetTextColor(canvas.dc, RGB(1, 2, 3));
        SetBkMode(canvas.dc, OPAQUE);
        OverlayDrawAnnotations(canvas.dc, &v.view, 1.0f, 0, 0);
        EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), reinterpret_cast<HGDIOBJ>(font));
        EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 2, 3));
        EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
        // GDI does not delete a font properly while it is selected, so the earlier one goes back
        // into the context first.
        SelectObject(canvas.dc, stock);
        DeleteObject(font);
        std::vector<COLORREF> pixels = canvas.Pixels();
        if (round == 0)
            first = pixels;
        else
            EXPECT_TRUE(pixels == first);
        // Transparent: every pixel is background or text.
        for (COLORREF p : pixels) ASSERT_TRUE(p == RGB(10, 20, 30) || p == RGB(255, 0, 0));
    }
}

}  // namespace
