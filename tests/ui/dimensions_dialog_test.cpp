// The Dimensions dialog on a volume in a view window.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "dlgdefs.h"
#include "option_dialog_fixture.h"
#include "ui/dimensions_dialog.h"

namespace {

using DimensionsTest = OptionDialogFixture;

// The values are set directly on the volume, and the dialog is given the volume, not the view, so
// its fields have to come from there.
TEST_F(DimensionsTest, ShowsTheVolumesGeometryAndDataRange) {
    Open(8, 6, 1);
    Volume *v = view->Volume;
    v->AxisMin[0] = -1.5f;
    v->AxisMax[0] = 2.5e6f;
    v->Zoom[1] = 2.0f;
    std::strcpy(v->AxisUnit[2], "mm");
    v->DataMin = 0.0f;
    v->DataMax = 1000.0f;
    std::strcpy(v->DataUnit, "K");
    INT_PTR r = Run(DLG_DIMENSIONS, DimensionsDlgProc, v, {[](HWND d) {
                        EXPECT_EQ(Text(d, IDC_AXIS_MIN_X), "-1.5");
                        // Coordinates are shown in the shortest form, with an exponent for large
                        // numbers, while zooms have two fixed decimals.
                        EXPECT_EQ(Text(d, IDC_AXIS_MAX_X), "2.5e+06");
                        EXPECT_EQ(Text(d, IDC_DIM_ZOOM_X), "1.00");
                        EXPECT_EQ(Text(d, IDC_DIM_ZOOM_Y), "2.00");
                        EXPECT_EQ(Text(d, IDC_DIM_UNIT_Z), "mm");
                        EXPECT_EQ(Text(d, IDC_DIM_DATA_MAX), "1000");
                        EXPECT_EQ(Text(d, IDC_DIM_DATA_UNIT), "K");
                        // These labels show the number of samples, 8 for X, unlike the Cropping
                        // dialog, where they show the last index.
                        EXPECT_EQ(Text(d, IDC_AXIS_HIGH_X), "8");
                        EXPECT_EQ(Text(d, IDC_AXIS_HIGH_Y), "6");
                        EXPECT_EQ(Text(d, IDC_AXIS_HIGH_Z), "1");
                        Press(d, IDCANCEL);
                    }});
    EXPECT_EQ(r, 0);
}

// What OK stores for typed ranges and zooms: an empty or reversed range
// gets a maximum above its minimum, also where adding 1 is lost to float
// rounding, and a zoom that is not positive is none.
TEST_F(DimensionsTest, OkMendsEmptyRangesAndZoomsThatAreNotPositive) {
    struct Case {
        const char *name;
        const char *min, *max, *zoom;
        float storedMin, storedMax, storedZoom;
    } cases[] = {
        {"as typed", "-2", "3.5", "1.5", -2.0f, 3.5f, 1.5f},
        {"min 5 and max 5", "5", "5", "1", 5.0f, 6.0f, 1.0f},
        {"reversed", "5", "2", "1", 5.0f, 6.0f, 1.0f},
        {"zoom -2", "0", "1", "-2", 0.0f, 1.0f, 1.0f},
        {"zoom 0", "0", "1", "0", 0.0f, 1.0f, 1.0f},
        {"unreadable zoom reads 0", "0", "1", "abc", 0.0f, 1.0f, 1.0f},
        {"min 2^24", "16777216", "16777216", "1", 16777216.0f, 16777218.0f, 1.0f},
        {"min -2^30", "-1073741824", "-1073741824", "1", -1073741824.0f,
         std::nextafter(-1073741824.0f, 0.0f), 1.0f},
        {"min 1e38", "1e38", "0", "1", 1e38f, std::nextafter(1e38f, FLT_MAX), 1.0f},
    };
    // The volume is opened once, so every case types all the fields it checks and does not depend
    // on what the case before it stored.
    Open(8, 8, 8);
    Volume *v = view->Volume;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        INT_PTR r = Run(DLG_DIMENSIONS, DimensionsDlgProc, v, {[&](HWND d) {
                            // The same pair goes into X, Z and the data range, since all three
                            // have to be mended alike. A maximum not above the minimum becomes the
                            // minimum plus 1, so 5 and 2 give 5 and 6. At 2^24 floats lie 2 apart
                            // and adding 1 gives the same number again, so the next float,
                            // 16777218, is stored.
                            for (int id : {IDC_AXIS_MIN_X, IDC_AXIS_MIN_Z, IDC_DIM_DATA_MIN})
                                Type(d, id, c.min);
                            for (int id : {IDC_AXIS_MAX_X, IDC_AXIS_MAX_Z, IDC_DIM_DATA_MAX})
                                Type(d, id, c.max);
                            // "abc" reads as 0 and so ends like the typed 0, with a zoom of 1.
                            Type(d, IDC_DIM_ZOOM_Y, c.zoom);
                            Press(d, IDOK);
                        }});
        EXPECT_EQ(r, 1);
        for (int axis : {0, 2}) {
            EXPECT_EQ(v->AxisMin[axis], c.storedMin) << axis;
            EXPECT_EQ(v->AxisMax[axis], c.storedMax) << axis;
            EXPECT_GT(v->AxisMax[axis], v->AxisMin[axis]) << axis;
        }
        EXPECT_EQ(v->DataMin, c.storedMin);
        EXPECT_EQ(v->DataMax, c.storedMax);
        EXPECT_EQ(v->Zoom[1], c.storedZoom);
        // Mending is silent: no message box tells the user that a value was changed.
        EXPECT_TRUE(Messages().empty());
    }
}

// At FLT_MAX there is no finite float above the minimum, so the minimum moves down one float
// instead. At -FLT_MAX there is room above, and the maximum moves up. A range already in order,
// such as 1 to 2, is left alone.
TEST(RangeMend, LeavesNothingEmptyUpToTheLargestFloat) {
    struct Case {
        float min, max, storedMin, storedMax;
    } cases[] = {
        {1.0f, 2.0f, 1.0f, 2.0f},
        {FLT_MAX, FLT_MAX, std::nextafter(FLT_MAX, 0.0f), FLT_MAX},
        {-FLT_MAX, -FLT_MAX, -FLT_MAX, std::nextafter(-FLT_MAX, 0.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.min);
        float min = c.min, max = c.max;
        RangeMend(&min, &max);
        EXPECT_EQ(min, c.storedMin);
        EXPECT_EQ(max, c.storedMax);
        // Infinity would also be above the minimum, so a finite result is asked for separately.
        EXPECT_TRUE(std::isfinite(max));
    }
}

// Text that scans as no finite number is refused where it was typed: the
// message names the field, the dialog stays open and the volume and its
// views are untouched until the entry is mended.
TEST_F(DimensionsTest, ANonFiniteEntryIsRefusedByNameAndChangesNothing) {
    // 1e39 is a valid number as text but lies beyond the largest float, about 3.4e38, so it counts
    // as not finite just like "inf" and "nan".
    struct Case {
        int id;
        const char *text;
        const char *field;
    } cases[] = {
        {IDC_DIM_DATA_MIN, "nan", "Data Minimum"}, {IDC_DIM_DATA_MAX, "inf", "Data Maximum"},
        {IDC_AXIS_MIN_X, "1e39", "Minimum X"},     {IDC_AXIS_MAX_Y, "-inf", "Maximum Y"},
        {IDC_DIM_ZOOM_Z, "1e39", "Z Zoom"},        {IDC_AXIS_MIN_Z, "-1e39", "Minimum Z"},
    };
    Open(8, 8, 8);
    Volume *v = view->Volume;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The history outlasts a dialog, so it is emptied here to let the count of one below stand
        // for this case alone.
        MessageBoxHistoryClear();
        const std::vector<unsigned char> volumeBefore = BytesOf(*v), viewBefore = BytesOf(*view);
        INT_PTR r = Run(DLG_DIMENSIONS, DimensionsDlgProc, v, {[&](HWND d) {
                            // This entry is valid. If OK stored each field as it read it, the 20
                            // would already be in the volume when a later field is refused, and
                            // the byte comparison below would fail.
                            Type(d, IDC_AXIS_MAX_X, "20");  // read before some refused fields
                            Type(d, c.id, c.text);
                            Press(d, IDOK);
                            // These checks run in the same step, after the refusal and before
                            // Cancel, so they see the dialog as the user would: still open, with
                            // the focus on the field to mend.
                            EXPECT_TRUE(IsWindowVisible(d));
                            EXPECT_EQ(GetFocus(), GetDlgItem(d, c.id));
                            EXPECT_TRUE(BytesOf(*v) == volumeBefore);
                            EXPECT_TRUE(BytesOf(*view) == viewBefore);
                            Press(d, IDCANCEL);
                        }});
        // The 0 comes from the Cancel above; a refused OK that had closed the dialog would have
        // returned 1.
        EXPECT_EQ(r, 0);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], std::string("Field '") + c.field +
                                     "' must contain a valid floating point number.");
        EXPECT_TRUE(BytesOf(*v) == volumeBefore);
    }
}

// OK gives every view of the volume axes over the new coordinates and the
// volume its new spacing; the command only repaints.
TEST_F(DimensionsTest, OkRemakesTheSpacingAndTheAxesOfEveryViewWithoutRendering) {
    Open(8, 8, 8);
    Volume *v = view->Volume;
    view->AutoRender = 1;
    // The new view shares the volume of the first one. Without it the loop at the end would check
    // a single view and miss an OK that updates only the current one.
    SendMessage(FrameWindow, WM_COMMAND, MAKEWPARAM(IDM_NEW_VIEW, 0), 0);
    Pump();
    ASSERT_EQ(v->ViewCount, 2);
    // Set to zero only now, with both views open, so that any rendering done while they opened is
    // not counted. AutoRender is on, so a render caused by the command would show.
    renders = 0;
    DialogAnswers answers;
    answers.Steps = {[](HWND d) {
        Type(d, IDC_AXIS_MIN_X, "10");
        // 10 to 24 is 14 units over the 7 steps between 8 samples, which makes the 2 units per
        // voxel expected below.
        Type(d, IDC_AXIS_MAX_X, "24");
        Type(d, IDC_DIM_UNIT_X, "a unit name longer than thirty-one characters");
        PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }};
    answers.Run([&] { Command(IDM_DIMENSIONS); });
    Pump();
    EXPECT_EQ(answers.Captions, std::vector<std::string>{"Dimensions"});
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(v->AxisMin[0], 10.0f);
    EXPECT_EQ(v->AxisMax[0], 24.0f);
    // Only the first 31 characters of the typed unit are kept; the rest is cut off without a
    // message.
    EXPECT_EQ(std::string(v->AxisUnit[0]), "a unit name longer than thirty-");
    // Two units per voxel on X against one on Y and Z.
    EXPECT_FLOAT_EQ(v->Spacing[0], 2.0f);
    EXPECT_FLOAT_EQ(v->Spacing[1], 1.0f);
    // The views of a volume form a list linked through Next, so this reaches the first view and
    // the one added above.
    for (View *each = v->Views; each; each = each->Next) {
        EXPECT_EQ(each->Axes.Spec[0].Min, 10.0f);
        EXPECT_EQ(each->Axes.Spec[0].Max, 24.0f);
    }
}

TEST_F(DimensionsTest, CancelLeavesTheVolumeByteForByte) {
    Open(8, 8, 8);
    Volume *v = view->Volume;
    const std::vector<unsigned char> before = BytesOf(*v);
    // A coordinate, a unit and a zoom are typed, one of each kind of field, so that none of them
    // is written before OK.
    INT_PTR r = Run(DLG_DIMENSIONS, DimensionsDlgProc, v, {[](HWND d) {
                        Type(d, IDC_AXIS_MIN_X, "3");
                        Type(d, IDC_DIM_DATA_UNIT, "mm");
                        Type(d, IDC_DIM_ZOOM_X, "4");
                        Press(d, IDCANCEL);
                    }});
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(BytesOf(*v) == before);
}

}  // namespace
