// The Cropping dialog and its command on a view window.
#include <gtest/gtest.h>

#include "dlgdefs.h"
#include "option_dialog_fixture.h"
#include "ui/cropping_dialog.h"

namespace {

using CroppingTest = OptionDialogFixture;

// Both tables are indexed by axis, 0 for X to 2 for Z, the same order as CropMin, CropMax and
// Axes.Spec, so one axis number in a case picks the fields to type in and the stored values to
// compare.
const int kFrom[3] = {IDC_AXIS_MIN_X, IDC_AXIS_MIN_Y, IDC_AXIS_MIN_Z};
const int kTo[3] = {IDC_AXIS_MAX_X, IDC_AXIS_MAX_Y, IDC_AXIS_MAX_Z};

TEST_F(CroppingTest, ShowsTheCropBoxAndEachAxisIndexRange) {
    Open(64, 20, 1);
    view->CropMin[0] = 3;
    view->CropMax[0] = 40;
    // The crop set on X differs from its full range, so a field filled from the wrong one of the
    // two shows up. Y keeps the crop it was opened with, which ends at 19, the last of its 20
    // samples.
    INT_PTR r = Run(DLG_CROPPING, CroppingDlgProc, view, {[](HWND d) {
                        EXPECT_EQ(Text(d, IDC_AXIS_MIN_X), "3");
                        EXPECT_EQ(Text(d, IDC_AXIS_MAX_X), "40");
                        EXPECT_EQ(Text(d, IDC_AXIS_MAX_Y), "19");
                        EXPECT_EQ(Text(d, IDC_AXIS_LOW_X), "0");
                        // The range labels follow the volume and not the crop: 64 samples give 0
                        // to 63 although the crop ends at 40.
                        EXPECT_EQ(Text(d, IDC_AXIS_HIGH_X), "63");
                        EXPECT_EQ(Text(d, IDC_AXIS_HIGH_Y), "19");
                        EXPECT_EQ(Text(d, IDC_AXIS_HIGH_Z), "0");
                        Press(d, IDCANCEL);
                    }});
    EXPECT_EQ(r, 0);
}

// Reversed ends are exchanged and an empty interval widens to two voxels,
// except on an axis of one sample, whose only index is 0.
TEST_F(CroppingTest, OkStoresTheTypedIntervalMended) {
    struct Case {
        const char *name;
        int axis;
        const char *from, *to;
        int32_t min, max;
    } cases[] = {
        {"40 to 10", 0, "40", "10", 10, 40},    {"7 to 7", 0, "7", "7", 6, 7},
        {"0 to 0", 1, "0", "0", 0, 1},          {"as typed", 1, "2", "9", 2, 9},
        {"one-sample axis", 2, "0", "0", 0, 0}, {"beyond the last index", 0, "0", "99", 0, 63},
    };
    // One view serves all cases, so each case starts from what the last one stored. That is why
    // both ends are typed each time.
    Open(64, 20, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        INT_PTR r = Run(DLG_CROPPING, CroppingDlgProc, view, {[&](HWND d) {
                            // An empty interval grows downwards where it can, so 7 to 7 becomes 6
                            // to 7. At 0 there is nothing below, so it grows upwards to 0 to 1. An
                            // end of 99 is held to 63.
                            Type(d, kFrom[c.axis], c.from);
                            Type(d, kTo[c.axis], c.to);
                            Press(d, IDOK);
                        }});
        EXPECT_EQ(r, 1);
        EXPECT_EQ(view->CropMin[c.axis], c.min);
        EXPECT_EQ(view->CropMax[c.axis], c.max);
        // OK also moves the start of the drawn axis to the mended minimum, so "40 to 10" leaves 10
        // here and not the typed 40.
        EXPECT_EQ(view->Axes.Spec[c.axis].Min, (float)c.min);
    }
}

// The third argument is the number of samples, not the last index: 63 to 63 of 64 can only grow
// downwards, to 62 to 63, and with one sample 0 to 0 has to stay.
TEST(CropIntervalMend, KeepsEveryIntervalWithinItsAxis) {
    struct Case {
        int32_t min, max, n, storedMin, storedMax;
    } cases[] = {
        {40, 10, 64, 10, 40}, {7, 7, 64, 6, 7}, {0, 0, 64, 0, 1},
        {0, 0, 2, 0, 1},      {0, 0, 1, 0, 0},  {63, 63, 64, 62, 63},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " of " << c.n);
        int32_t min = c.min, max = c.max;
        CropIntervalMend(&min, &max, c.n);
        EXPECT_EQ(min, c.storedMin);
        EXPECT_EQ(max, c.storedMax);
        EXPECT_LE(max, c.n - 1);
    }
}

TEST_F(CroppingTest, CancelLeavesTheViewByteForByteAndTheCommandRendersOnlyOk) {
    Open(16, 16, 16);
    view->AutoRender = 1;
    struct Case {
        int button;
        int renders;
    } cases[] = {{IDCANCEL, 0}, {IDOK, 1}};
    // Cancel comes before OK because OK leaves 4 as the stored minimum; after that, a Cancel that
    // stored the typed 4 would go unnoticed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        const std::vector<unsigned char> before = BytesOf(*view);
        renders = 0;
        DialogAnswers answers;
        answers.Steps = {[&](HWND d) {
            Type(d, IDC_AXIS_MIN_X, "4");
            // The button is posted, not sent, so this step returns before the dialog handles it
            // and closes.
            PostMessage(d, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        }};
        answers.Run([&] { Command(IDM_CROPPING); });
        Pump();
        // A single caption means that one dialog opened and closed on the button; one still open
        // at the next idle moment would add its caption again.
        EXPECT_EQ(answers.Captions, std::vector<std::string>{"Cropping"});
        EXPECT_EQ(renders, c.renders);
        if (c.button == IDCANCEL) EXPECT_TRUE(BytesOf(*view) == before);
        if (c.button == IDOK) EXPECT_EQ(view->CropMin[0], 4);
    }
}

}  // namespace
