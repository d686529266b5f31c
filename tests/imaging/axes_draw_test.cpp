/*
 * Checks the drawing of a volume's axes, from the pure calculations up to the finished pixels.
 * AxesPlaceText and AxisTicks are tested on plain numbers: where a text box goes beside its
 * anchor, and which ticks a ruler yields. The later tests call OverlayDrawAxes on a memory canvas
 * and count pixels by colour or compare whole pictures. Axes start out hidden, so a test that
 * expects ink first sets AxesMode to AxesShown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "imaging/axes_draw.h"
#include "overlay_fixture.h"

namespace {

using overlayfix::Canvas;
using overlayfix::InkBox;
using overlayfix::kSide;
using overlayfix::OverlayView;

// The larger part of the direction picks the side, and the text is centred along the other. For
// (1, 0) the 30 wide box ends at x = 100 and so starts at 70, while y runs from 50 - 5 = 45 to 45
// + 11 = 56. With an odd height the spare pixel therefore falls below the anchor.
TEST(AxesPlaceText, BoxSitsOnTheSideAwayFromTheDirection) {
    struct Case {
        float nx, ny;
        RECT expected;
    };
    // The order is width, then height.
    const int size[2] = {30, 11};
    // Anchor (100, 50); halves are integer halves (11 / 2 = 5).
    const Case cases[] = {
        {1.0f, 0.0f, {70, 45, 100, 56}},    // pointing right: text to the left
        {-1.0f, 0.0f, {100, 45, 130, 56}},  // pointing left: text to the right
        {0.0f, 1.0f, {85, 39, 115, 50}},    // pointing down: text above
        {0.0f, -1.0f, {85, 50, 115, 61}},   // pointing up: text below
        {0.7f, 0.7f, {70, 45, 100, 56}},    // a tie counts as horizontal
        {0.0f, 0.0f, {100, 45, 130, 56}},   // no direction: right of the point
        {-0.2f, 0.9f, {85, 39, 115, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.nx << "," << c.ny);
        RECT out{};
        AxesPlaceText(&out, 100, 50, c.nx, c.ny, size);
        EXPECT_EQ(out.left, c.expected.left);
        EXPECT_EQ(out.top, c.expected.top);
        EXPECT_EQ(out.right, c.expected.right);
        EXPECT_EQ(out.bottom, c.expected.bottom);
    }
}

// The values of the ticks of one kind, in order.
std::vector<double> Values(const std::vector<AxisTick> &ticks, int which) {
    // The kind is 0 for all ticks, 1 for major ones and 2 for numbered ones; any other number
    // gives an empty list.
    std::vector<double> out;
    for (const AxisTick &t : ticks)
        if (which == 0 || (which == 1 && t.Major) || (which == 2 && t.Numbered))
            out.push_back(t.Value);
    return out;
}

// Major ticks lie at whole steps from the tick position in both directions, minors divide each
// step, and numbers are counted from the tick position too. With position 20, step 3 and a number
// on every second major, 2, 5 and 8 are 6, 5 and 4 steps away, so 2 and 8 are numbered. The tick
// position can lie outside the range and still decide the pattern.
TEST(AxisTicks, PositionsMajorsAndNumbers) {
    struct Case {
        const char *name;
        float min, max, at, step;
        int perNumber, minorPer;
        std::vector<double> all, majors, numbered;
    };
    const Case cases[] = {
        {"plain", 0, 12, 0, 4, 1, 2, {0, 2, 4, 6, 8, 10, 12}, {0, 4, 8, 12}, {0, 4, 8, 12}},
        {"every second number from the tick position",
         0,
         20,
         8,
         4,
         2,
         1,
         {0, 4, 8, 12, 16, 20},
         {0, 4, 8, 12, 16, 20},
         {0, 8, 16}},
        {"minors below the first major",
         -5,
         5,
         0,
         2,
         1,
         2,
         {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5},
         {-4, -2, 0, 2, 4},
         {-4, -2, 0, 2, 4}},
        {"tick position beyond the range", 0, 10, 20, 3, 2, 1, {2, 5, 8}, {2, 5, 8}, {2, 8}},
        {"tick position below the range", 0, 10, -7, 3, 3, 1, {2, 5, 8}, {2, 5, 8}, {2}},
        {"empty range", 4, 4, 4, 2, 1, 2, {4}, {4}, {4}},
        {"descending coordinates carry the ticks of their upward twin",
         12,
         0,
         0,
         4,
         1,
         2,
         {0, 2, 4, 6, 8, 10, 12},
         {0, 4, 8, 12},
         {0, 4, 8, 12}},
        {"max itself in single precision",
         0,
         1,
         0,
         1.0f / 3.0f,
         1,
         1,
         {0, 1.0 / 3, 2.0 / 3, 1},
         {0, 1.0 / 3, 2.0 / 3, 1},
         {0, 1.0 / 3, 2.0 / 3, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OverlayView v;
        // The ruler is a copy, so a case changes the settings passed to AxisTicks and not those
        // stored in the view.
        AxisSpec ruler = v.view.Axes.Spec[0];
        ruler.Min = c.min;
        ruler.Max = c.max;
        ruler.MajorTickAt = c.at;
        ruler.MajorTickStep = c.step;
        ruler.MajorPerNumber = c.perNumber;
        ruler.MinorPerMajor = c.minorPer;
        std::vector<AxisTick> ticks = AxisTicks(&v.volume, 0, ruler);
        // The single-precision step differs from a third by 1e-8.
        std::vector<double> all = Values(ticks, 0);
        // The sizes are asserted before the loop because it indexes both lists with one counter
        // and would read past the shorter one.
        ASSERT_EQ(all.size(), c.all.size());
        for (size_t i = 0; i < all.size(); ++i) EXPECT_NEAR(all[i], c.all[i], 1e-6);
        std::vector<double> majors = Values(ticks, 1), numbered = Values(ticks, 2);
        ASSERT_EQ(majors.size(), c.majors.size());
        for (size_t i = 0; i < majors.size(); ++i) EXPECT_NEAR(majors[i], c.majors[i], 1e-6);
        ASSERT_EQ(numbered.size(), c.numbered.size());
        for (size_t i = 0; i < numbered.size(); ++i) EXPECT_NEAR(numbered[i], c.numbered[i], 1e-6);
    }
}

// Each case spoils one setting of an otherwise usable ruler. NaN needs its own cases because every
// ordered comparison with it is false, so a test such as step <= 0 would let it through. The last
// case has a valid step and is refused for the number of ticks alone.
TEST(AxisTicks, RefusedSettingsGiveNoTicks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *name;
        float at, step;
        int perNumber, minorPer;
    };
    const Case cases[] = {
        {"zero step", 0, 0, 1, 2},
        {"negative step", 0, -3, 1, 2},
        {"step not a number", 0, nan, 1, 2},
        {"infinite step", 0, inf, 1, 2},
        {"tick position not a number", nan, 3, 1, 2},
        {"no minor interval", 0, 3, 1, 0},
        {"no major per number", 0, 3, 0, 2},
        {"negative minor", 0, 3, 1, -4},
        {"tens of thousands of ticks", 0, 0.001f, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OverlayView v;
        AxisSpec ruler = v.view.Axes.Spec[1];
        ruler.MajorTickAt = c.at;
        ruler.MajorTickStep = c.step;
        ruler.MajorPerNumber = c.perNumber;
        ruler.MinorPerMajor = c.minorPer;
        EXPECT_TRUE(AxisTicks(&v.volume, 1, ruler).empty());
    }
}

TEST(AxisTicks, AStepFinerThanTheValuesCanHoldStillEnds) {
    // At 1e7 single precision holds whole numbers only: adding the minor
    // step 0.25 to a float position would never move it.
    OverlayView v;
    v.volume.AxisMin[2] = 1.0e7f;
    v.volume.AxisMax[2] = 1.0e7f + 19.0f;
    // The volume's limits were changed after the view was set up, so the ranges must be brought up
    // to date before the ruler is copied; otherwise it would keep the old Min and Max.
    AxesUpdateRanges(&v.view);
    AxisSpec ruler = v.view.Axes.Spec[2];
    ruler.MajorTickAt = 1.0e7f;
    ruler.MajorTickStep = 0.5f;
    ruler.MinorPerMajor = 2;
    std::vector<AxisTick> ticks = AxisTicks(&v.volume, 2, ruler);
    // The minor step is 0.5 / 2 = 0.25, so there are 76 intervals and, with both ends included, 77
    // ticks.
    ASSERT_EQ(ticks.size(), 77u);  // 19 / 0.25 intervals
    EXPECT_DOUBLE_EQ(ticks.front().Value, 1.0e7);
    EXPECT_DOUBLE_EQ(ticks.back().Value, 1.0e7 + 19.0);
    // A strict increase proves that no two ticks fell together, as they would if the values were
    // rounded to single precision.
    for (size_t i = 1; i < ticks.size(); ++i) ASSERT_GT(ticks[i].Value, ticks[i - 1].Value);
}

class AxesDrawTest : public ::testing::Test {
protected:
    void SetUp() override { overlayfix::TrueColourScreen(); }

    // Every call draws on a new canvas, so pictures can be compared without traces of an earlier
    // one. The 40 extra pixels each way leave room for an offset, and the return value of the
    // drawing is stored only if the caller passes a place for it.
    static std::vector<COLORREF> Draw(OverlayView &v, int dx = 0, int dy = 0, float scale = 1.0f,
                                      int *result = nullptr) {
        Canvas canvas(kSide + 40, kSide + 40);
        int r = OverlayDrawAxes(canvas.dc, &v.view, scale, dx, dy);
        if (result) *result = r;
        return canvas.Pixels();
    }
    // The row width handed to InkBox must equal the canvas width in Draw; change both together.
    // The bounding box is dropped, as just the count matters here.
    static int Count(const std::vector<COLORREF> &pixels, COLORREF c) {
        int n = 0;
        InkBox(pixels, kSide + 40, c, &n);
        return n;
    }
};

TEST_F(AxesDrawTest, HiddenAxesDrawNothing) {
    OverlayView v;
    int result = 0;
    std::vector<COLORREF> pixels = Draw(v, 0, 0, 1.0f, &result);
    // Hidden axes count as success, unlike a missing volume, which gives 0.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Count(pixels, RGB(0, 0, 0)), static_cast<int>(pixels.size()));
}

TEST_F(AxesDrawTest, LinesAndNumbersInNumColorLabelsInLabelColor) {
    OverlayView v;
    v.view.Axes.AxesMode = AxesShown;
    v.view.Axes.NumColor = RGB(255, 255, 0);
    v.view.Axes.LabelColor = RGB(0, 255, 255);
    int result = 0;
    std::vector<COLORREF> pixels = Draw(v, 0, 0, 1.0f, &result);
    EXPECT_EQ(result, 1);
    int lines = Count(pixels, RGB(255, 255, 0)), labels = Count(pixels, RGB(0, 255, 255));
    // Two or three edges of about a hundred pixels, with numbers.
    EXPECT_GT(lines, 300);
    EXPECT_GT(labels, 10);
    // The three counts add up to the whole canvas, so no other colour and no blended edge was
    // drawn.
    EXPECT_EQ(lines + labels + Count(pixels, RGB(0, 0, 0)), static_cast<int>(pixels.size()));

    // Without labels only the label colour goes.
    for (AxisSpec &s : v.view.Axes.Spec) {
        // The pointer is cleared right after the free, so neither the next drawing nor a later
        // cleanup meets released memory.
        std::free(s.Label);
        s.Label = nullptr;
    }
    std::vector<COLORREF> bare = Draw(v);
    EXPECT_EQ(Count(bare, RGB(0, 255, 255)), 0);
    // The same number of line pixels with and without labels means that no label had covered a
    // line or number.
    EXPECT_EQ(Count(bare, RGB(255, 255, 0)), lines);
}

TEST_F(AxesDrawTest, TheOffsetMovesEveryPixel) {
    const bool perspective[] = {false, true};
    for (bool p : perspective) {
        SCOPED_TRACE(p ? "perspective" : "parallel");
        OverlayView v;
        v.view.Axes.AxesMode = AxesShown;
        // Perspective is tried as well because an offset applied before the projection, rather
        // than to the finished window coordinates, would distort the picture instead of shifting
        // it.
        if (p) v.view.Perspective = 0.4f;
        std::vector<COLORREF> home = Draw(v), moved = Draw(v, 13, 9);
        EXPECT_GT(Count(home, RGB(255, 0, 0)), 300);
        const int w = kSide + 40;
        int differ = 0;
        // A pixel at (x, y) must reappear at (x + 13, y + 9). The bounds skip the last 13 columns
        // and 9 rows, whose partners would lie outside the canvas.
        for (int y = 0; y + 9 < w; ++y)
            for (int x = 0; x + 13 < w; ++x)
                differ += home[y * w + x] != moved[(y + 9) * w + x + 13];
        EXPECT_EQ(differ, 0);
        EXPECT_TRUE(Draw(v, 13, 9) == moved);  // and the same twice
    }
}

TEST_F(AxesDrawTest, RefusedTicksLeaveTheLineAndLabel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, negative and NaN steps are unusable in themselves; 1.0e-6 is a valid number but would
    // ask for far too many ticks.
    const float steps[] = {0.0f, -2.0f, nan, 1.0e-6f};
    OverlayView good;
    good.view.Axes.AxesMode = AxesShown;
    good.view.Axes.LabelColor = RGB(0, 255, 0);
    std::vector<COLORREF> full = Draw(good);
    for (float step : steps) {
        SCOPED_TRACE(step);
        // Spoiling one axis at a time shows that a refusal stays with that axis and does not turn
        // the whole call into a failure.
        for (int axis = 0; axis < 3; ++axis) {
            OverlayView v;
            v.view.Axes.AxesMode = AxesShown;
            v.view.Axes.LabelColor = RGB(0, 255, 0);
            v.view.Axes.Spec[axis].MajorTickStep = step;
            int result = 0;
            std::vector<COLORREF> pixels = Draw(v, 0, 0, 1.0f, &result);
            EXPECT_EQ(result, 1);
            int ink = Count(pixels, RGB(255, 0, 0));
            EXPECT_GT(ink, 40);  // the edge is still there
            // Less ink than in the full picture shows that the ticks and numbers of the spoiled
            // axis are gone.
            EXPECT_LT(ink, Count(full, RGB(255, 0, 0)));
            // Numbers drawn over a label hide some of it; without them all shows.
            EXPECT_GE(Count(pixels, RGB(0, 255, 0)), Count(full, RGB(0, 255, 0)));
        }
    }
}

TEST_F(AxesDrawTest, AnUnknownNumberFormatPrintsAsTheDefault) {
    // Passed on to a printf function, these would read arguments that were never given, write
    // through one in the case of %n, or print a number hundreds of characters wide. They must be
    // replaced by the default format instead, giving the same picture to the pixel.
    const char *formats[] = {"%s%s%s%n", "%3.2f %d", "%400f", ""};
    OverlayView known;
    known.view.Axes.AxesMode = AxesShown;
    std::vector<COLORREF> expected = Draw(known);
    for (const char *f : formats) {
        SCOPED_TRACE(f);
        OverlayView v;
        v.view.Axes.AxesMode = AxesShown;
        std::strcpy(v.view.Axes.NumFormat, f);
        EXPECT_TRUE(Draw(v) == expected);
    }
    // A known format does change the numbers.
    OverlayView other;
    other.view.Axes.AxesMode = AxesShown;
    std::strcpy(other.view.Axes.NumFormat, "%2.1e");
    // Without this check the comparisons above would also pass if the format were ignored
    // altogether.
    EXPECT_FALSE(Draw(other) == expected);
}

TEST_F(AxesDrawTest, WithoutAVolumeNothingIsDrawn) {
    OverlayView v;
    v.view.Axes.AxesMode = AxesShown;
    // The axes are switched on, so the null volume is the one reason for the blank canvas and the
    // result 0.
    v.view.Volume = nullptr;
    int result = 1;
    std::vector<COLORREF> pixels = Draw(v, 0, 0, 1.0f, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Count(pixels, RGB(0, 0, 0)), static_cast<int>(pixels.size()));
}

TEST_F(AxesDrawTest, TheDcIsLeftAsItWas) {
    OverlayView v;
    v.view.Axes.AxesMode = AxesShown;
    Canvas canvas(kSide, kSide);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(9, 9, 9));
    HFONT font = CreateFont(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    HGDIOBJ oldFont = SelectObject(canvas.dc, font);
    SetTextColor(canvas.dc, RGB(1, 2, 3));
    SetBkMode(canvas.dc, OPAQUE);
    // Pen, font, text colour, background mode and alignment are all set to values unlike the
    // defaults of a device context, so that a reset cannot be mistaken for a restore.
    SetTextAlign(canvas.dc, TA_RIGHT | TA_BOTTOM);
    EXPECT_EQ(OverlayDrawAxes(canvas.dc, &v.view, 1.0f, 0, 0), 1);
    // The objects are compared by handle while they should still be selected, which is why these
    // checks come before the cleanup.
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), reinterpret_cast<HGDIOBJ>(pen));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), reinterpret_cast<HGDIOBJ>(font));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    EXPECT_EQ(GetTextAlign(canvas.dc), static_cast<UINT>(TA_RIGHT | TA_BOTTOM));
    // The earlier pen and font are selected again first, since GDI objects must not be deleted
    // while a context still uses them.
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldFont);
    DeleteObject(pen);
    DeleteObject(font);
}

TEST_F(AxesDrawTest, ScaleDoublesTheDrawing) {
    OverlayView v;
    v.view.Axes.AxesMode = AxesShown;
    RECT boxes[2];
    // Halving and comparing with full size keeps both drawings within the fixed canvas of Draw,
    // which a scale of 2 could outgrow.
    const float scales[2] = {0.5f, 1.0f};
    for (int i = 0; i < 2; ++i)
        boxes[i] = InkBox(Draw(v, 0, 0, scales[i]), kSide + 40, RGB(255, 0, 0));
    // The box's own edges scale about the window's origin.
    EXPECT_NEAR(boxes[1].bottom, 2 * boxes[0].bottom, 6);
    // The tolerance is wider than for the bottom edge because two ends are rounded here, and the
    // difference of the smaller box is doubled as well.
    EXPECT_NEAR(boxes[1].right - boxes[1].left, 2 * (boxes[0].right - boxes[0].left), 12);
}

}  // namespace
