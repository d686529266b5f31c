/*
 * Checks the starting values of a view's annotations and axes, the recalculation of axis ranges
 * after a crop, and the tests that accept or refuse number formats and tick settings. AxesView
 * builds a small volume and view, runs the initialisers and frees what they allocated. The range
 * cases then change the crop box and ticks of the first axis and call AxesUpdateRanges, while the
 * acceptance checks need no view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "imaging/axes_defaults.h"
#include "view.h"
#include "volume.h"

namespace {

// A view of a volume whose first axis is set by each case; the other two
// run 0..9 over 10 samples.
struct AxesView {
    Volume volume{};
    View view{};

    // The volume, window size and crop box are filled in before the initialisers run, because the
    // annotation boxes depend on the window and the axis ranges and steps on the volume and crop.
    AxesView(int32_t n, float axisMin, float axisMax) {
        volume.Nx = n;
        volume.Ny = volume.Nz = 10;
        volume.AxisMin[0] = axisMin;
        volume.AxisMax[0] = axisMax;
        // AxisMin of these two axes stays 0 from the value initialisation, which gives their range
        // 0..9.
        volume.AxisMax[1] = volume.AxisMax[2] = 9.0f;
        view.Volume = &volume;
        view.WindowWidth = 256;
        view.WindowHeight = 256;
        // CropMax is the index of the last sample included, hence n - 1: 99 for 100 samples.
        for (int i = 0; i < 3; ++i) view.CropMax[i] = (i == 0 ? n : 10) - 1;
        AnnotationsInit(&view);
        AxesInit(&view);
    }
    ~AxesView() {
        AnnotationsFreeTexts(&view);
        AxesFreeLabels(&view);
    }
    // A copy would hold a Volume pointer into the other object, and both destructors would free
    // the same texts and labels.
    AxesView(const AxesView &) = delete;
    AxesView &operator=(const AxesView &) = delete;
};

TEST(AxesDefaults, AnnotationsAndAxesOfANewView) {
    AxesView a(100, 0.0f, 99.0f);
    const View &v = a.view;
    struct Box {
        const Annotation &annotation;
        const char *face;
        LONG height, weight;
        BYTE italic;
        LONG top, bottom;
    };
    // The boxes are 32 high in a window of 256: the subtitle starts 10 below the title, and the
    // comment ends 20 above the bottom edge, at 236.
    const Box boxes[] = {
        {v.Title, "MS Sans Serif", -24, 700, 0, 0, 32},
        {v.Subtitle, "MS Sans Serif", -24, 400, 1, 42, 74},
        {v.Comment, "MS Serif", -11, 400, 0, 204, 236},
    };
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.face);
        EXPECT_EQ(b.annotation.Flags, AnnotationShown);
        EXPECT_STREQ(b.annotation.Font.lfFaceName, b.face);
        EXPECT_EQ(b.annotation.Font.lfHeight, b.height);
        EXPECT_EQ(b.annotation.Font.lfWeight, b.weight);
        EXPECT_EQ(b.annotation.Font.lfItalic, b.italic);
        EXPECT_EQ(b.annotation.Font.lfUnderline, 0);
        // A COLORREF keeps red in its low byte, so this is pure red, the same as RGB(255, 0, 0).
        EXPECT_EQ(b.annotation.Color, 0x0000FFu);
        EXPECT_EQ(b.annotation.Rect.left, 0);
        EXPECT_EQ(b.annotation.Rect.right, 256);
        EXPECT_EQ(b.annotation.Rect.top, b.top);
        EXPECT_EQ(b.annotation.Rect.bottom, b.bottom);
        EXPECT_EQ(b.annotation.Text, nullptr);
    }
    EXPECT_EQ(v.Axes.AxesMode, 0u);
    EXPECT_STREQ(v.Axes.NumFormat, "%3.2f");
    EXPECT_STREQ(v.Axes.NumFont.lfFaceName, "MS Serif");
    EXPECT_EQ(v.Axes.LabelColor, 0x0000FFu);
    const char *labels[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const AxisSpec &s = v.Axes.Spec[i];
        // This must stop the test on null, since the string comparison after it needs a label to
        // read.
        ASSERT_NE(s.Label, nullptr);
        EXPECT_STREQ(s.Label, labels[i]);
        EXPECT_EQ(s.MajorPerNumber, 1);
        EXPECT_EQ(s.MinorPerMajor, 2);
    }
    // A third of the span 0..99 is 33, which puts ticks at 0, 33, 66 and 99, so four of them.
    EXPECT_FLOAT_EQ(v.Axes.Spec[0].MajorTickStep, 33.0f);
    EXPECT_EQ(v.Axes.Spec[0].MajorTicks, 4);
    EXPECT_FLOAT_EQ(v.Axes.Spec[1].MajorTickStep, 3.0f);
    EXPECT_FLOAT_EQ(v.Axes.Spec[0].Max, 99.0f);
}

TEST(AxesDefaults, NothingWithoutAVolume) {
    // The view is zeroed and has no volume; all three calls must return without following the null
    // pointer and leave the zeros in place.
    View view{};
    AnnotationsInit(&view);
    AxesInit(&view);
    AxesUpdateRanges(&view);
    EXPECT_EQ(view.Title.Flags, 0u);
    EXPECT_EQ(view.Axes.Spec[0].Label, nullptr);
}

// The fields tickAt and tickStep are set before the update; min, max and the want fields are what
// must be found after it.
struct RangeCase {
    const char *name;
    int32_t n;
    float axisMin, axisMax;
    int32_t cropMin, cropMax;
    float tickAt, tickStep;
    float min, max, wantAt, wantStep;
    int32_t wantTicks;
};

TEST(AxesDefaults, UpdateRanges) {
    // The crop indices become coordinates: 5 samples over 0..2 lie 0.5 apart, so crop 1..3 gives
    // 0.5..1.5. A tick outside the range moves to 0 if that lies inside, otherwise to the low end.
    // An unusable step becomes the distance from the tick to the high end, such as 10 - 3 = 7. The
    // tick count is the span divided by the step, rounded down, plus one: 10 / 4 gives 3, even
    // though just -1.5 and 2.5 fall within -5..5.
    const RangeCase cases[] = {
        {"crop box inside", 100, 0, 99, 10, 59, 0, 10, 10, 59, 10, 10, 5},
        {"zero inside the range", 11, -5, 5, 0, 10, 20, 1, -5, 5, 0, 1, 11},
        {"tick inside stays", 11, -5, 5, 0, 10, 2.5f, 4, -5, 5, 2.5f, 4, 3},
        {"step beyond the range", 11, 0, 10, 0, 10, 3, 50, 0, 10, 3, 7, 2},
        {"zero step", 11, 0, 10, 0, 10, 3, 0, 0, 10, 3, 7, 2},
        {"step too fine to count", 11, 0, 1e9f, 0, 10, 0, 1e-3f, 0, 1e9f, 0, 1e9f, 2},
        {"negative step", 11, 0, 10, 0, 10, 4, -2, 0, 10, 4, 6, 2},
        // One sample has no step between samples: every index maps to the
        // first coordinate.
        {"single sample", 1, 7, 7, 0, 0, 0, 1, 7, 7, 7, 0, 2},
        {"scaled coordinates", 5, 0, 2, 1, 3, 0, 0.25f, 0.5f, 1.5f, 0.5f, 0.25f, 5},
        // Coordinates that run downwards (AVS fields, HDF scales): the
        // tick stays between the low and high ends instead of being
        // thrown to Min, and the step is counted over the span.
        {"descending, tick inside stays", 11, 10, 0, 0, 10, 7, 2.5f, 10, 0, 7, 2.5f, 5},
        {"descending, zero inside", 11, 5, -5, 0, 10, 20, 1, 5, -5, 0, 1, 11},
        {"descending, tick outside", 11, 20, 10, 0, 10, 0, 5, 20, 10, 10, 5, 3},
        {"descending, step beyond the span", 11, 10, 0, 0, 10, 4, 50, 10, 0, 4, 6, 2},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        AxesView a(c.n, c.axisMin, c.axisMax);
        // The crop and ticks replace the values the constructor derived, so the update starts from
        // a state that no longer matches its range.
        a.view.CropMin[0] = c.cropMin;
        a.view.CropMax[0] = c.cropMax;
        AxisSpec &s = a.view.Axes.Spec[0];
        s.MajorTickAt = c.tickAt;
        s.MajorTickStep = c.tickStep;
        AxesUpdateRanges(&a.view);
        EXPECT_FLOAT_EQ(s.Min, c.min);
        EXPECT_FLOAT_EQ(s.Max, c.max);
        EXPECT_FLOAT_EQ(s.MajorTickAt, c.wantAt);
        EXPECT_FLOAT_EQ(s.MajorTickStep, c.wantStep);
        EXPECT_EQ(s.MajorTicks, c.wantTicks);
        // The table already compares these values; this spells out that even a single sample or a
        // zero step must not leave an infinity or NaN behind.
        EXPECT_TRUE(std::isfinite(s.Min) && std::isfinite(s.Max) && std::isfinite(s.MajorTickStep));
    }
}

struct FormatCase {
    const char *format;
    int known;
};

// The step of a new view's axes is a third of the span, whichever way
// the coordinates run.
TEST(AxesDefaults, ADescendingAxisStartsWithAPositiveStep) {
    // Max - Min is -9 here, so a plain third would be -3. The step has to come from the size of
    // the span, and the first tick sits at the low end, 0.
    AxesView a(10, 9.0f, 0.0f);
    const AxisSpec &s = a.view.Axes.Spec[0];
    EXPECT_FLOAT_EQ(s.Min, 9.0f);
    EXPECT_FLOAT_EQ(s.Max, 0.0f);
    EXPECT_FLOAT_EQ(s.MajorTickStep, 3.0f);
    EXPECT_FLOAT_EQ(s.MajorTickAt, 0.0f);
    EXPECT_EQ(s.MajorTicks, 4);
}

// A format must match as a whole: one trailing space, a capital F or a second conversion is enough
// to refuse it, and so are an empty string and null.
TEST(AxesDefaults, OnlyTheTenNumberFormatsAreKnown) {
    const FormatCase cases[] = {
        {"%1.0f", 1},   {"%2.1f", 1}, {"%3.2f", 1},  {"%4.3f", 1}, {"%5.4f", 1},
        {"%1.0e", 1},   {"%2.1e", 1}, {"%3.2e", 1},  {"%4.3e", 1}, {"%5.4e", 1},
        {"%6.5f", 0},   {"%3.2F", 0}, {"%3.2f ", 0}, {"%s", 0},    {"%n", 0},
        {"%3.2f%n", 0}, {"", 0},      {"F3.2", 0},   {nullptr, 0},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(AxesNumFormatKnown(c.format), c.known) << (c.format ? c.format : "(none)");
}

// All numbers are doubles so that a case can hold what a float or an int32_t could not, such as
// 1e60 or half a number interval.
struct SpecCase {
    const char *name;
    double at, step, perNumber, minor;
    int acceptable;
};

// The limit counts minor intervals: 100 / 2048 with two minors per major makes 4096 and passes,
// while 100 / 2049 makes 4098 and is refused. A step of 1e-60 is positive as a double but becomes
// 0 as a float, so it must be refused as well. The tick position itself may lie outside the axis,
// as -50 does.
TEST(AxesDefaults, SpecsMustEnd) {
    // The axis runs 0..100: 4096 ticks allow a step of 100 / 4096 per minor tick.
    const SpecCase cases[] = {
        {"ordinary", 0, 10, 1, 2, 1},
        {"negative position", -50, 10, 3, 5, 1},
        {"at the tick limit", 0, 100.0 / 2048, 1, 2, 1},
        {"just past the limit", 0, 100.0 / 2049, 1, 2, 0},
        {"zero step", 0, 0, 1, 2, 0},
        {"negative step", 0, -1, 1, 2, 0},
        {"step below float", 0, 1e-60, 1, 2, 0},
        {"step beyond float", 0, 1e60, 1, 2, 0},
        {"infinite step", 0, HUGE_VAL, 1, 2, 0},
        {"not a number", 0, std::nan(""), 1, 2, 0},
        {"position beyond float", 1e60, 1, 1, 2, 0},
        {"no numbers", 0, 1, 0, 2, 0},
        {"fractional numbers", 0, 1, 0.5, 2, 0},
        {"no minor interval", 0, 1, 1, 0, 0},
        {"minor intervals without end", 0, 1, 1, 1e12, 0},
        {"huge number spacing", 0, 1, 1e12, 2, 0},
    };
    Volume volume{};
    volume.Nx = volume.Ny = volume.Nz = 101;
    volume.AxisMax[0] = 100.0f;
    for (const SpecCase &c : cases)
        EXPECT_EQ(AxisSpecAcceptable(&volume, 0, c.at, c.step, c.perNumber, c.minor), c.acceptable)
            << c.name;
    // Valid axes are 0 to 2. The settings are ordinary ones, so the bad index and then the missing
    // volume are the sole reasons for refusal.
    EXPECT_EQ(AxisSpecAcceptable(&volume, 3, 0, 10, 1, 2), 0);
    EXPECT_EQ(AxisSpecAcceptable(nullptr, 0, 0, 10, 1, 2), 0);
}

}  // namespace
