// The Cutout dialog on a view window.
#include <gtest/gtest.h>

#include "dlgdefs.h"
#include "option_dialog_fixture.h"
#include "platform/controls.h"
#include "ui/cutout_dialog.h"

namespace {

using CutoutTest = OptionDialogFixture;

TEST_F(CutoutTest, ShowsTheCutAndOkWritesItBack) {
    Open(32, 16, 8);
    // Each axis gets a different plane, so fields wired to the wrong axis show the wrong number.
    view->SlicePlanes[0] = 5;
    view->SlicePlanes[1] = 6;
    view->SlicePlanes[2] = 7;
    view->SliceDir[0] = 1;
    view->SliceDir[1] = 0;
    view->SliceDir[2] = 1;
    view->SliceValid = 0;
    INT_PTR r = Run(DLG_CUTOUT, CutoutDlgProc, view, {[](HWND d) {
                        EXPECT_EQ(Text(d, IDC_CUTOUT_AT_X), "5");
                        EXPECT_EQ(Text(d, IDC_CUTOUT_AT_Z), "7");
                        // A direction of 1 checks the Greater button and 0 the Less button, so X
                        // with 1 has Greater checked and Y with 0 has Less checked.
                        EXPECT_EQ(IsDlgButtonChecked(d, IDC_CUTOUT_GREATER_X), BST_CHECKED);
                        EXPECT_EQ(IsDlgButtonChecked(d, IDC_CUTOUT_LESS_X), BST_UNCHECKED);
                        EXPECT_EQ(IsDlgButtonChecked(d, IDC_CUTOUT_LESS_Y), BST_CHECKED);
                        EXPECT_EQ(IsDlgButtonChecked(d, IDC_CUTOUT_ACTIVE), BST_UNCHECKED);
                        EXPECT_EQ(Text(d, IDC_AXIS_HIGH_X), "31");
                        EXPECT_EQ(Text(d, IDC_AXIS_HIGH_Z), "7");
                        Type(d, IDC_CUTOUT_AT_Y, "12");
                        Type(d, IDC_CUTOUT_AT_Z, "20");  // beyond Z's last index 7
                        // BM_CLICK acts as a user's click and notifies the dialog, whereas
                        // CheckDlgButton below only sets the mark.
                        SendDlgItemMessage(d, IDC_CUTOUT_LESS_X, BM_CLICK, 0, 0);
                        SendDlgItemMessage(d, IDC_CUTOUT_GREATER_Y, BM_CLICK, 0, 0);
                        CheckDlgButton(d, IDC_CUTOUT_ACTIVE, BST_CHECKED);
                        Press(d, IDOK);
                    }});
    EXPECT_EQ(r, 1);
    EXPECT_EQ(view->SlicePlanes[0], 5);
    // Y has 16 samples, so 12 is within 0 to 15 and stored as typed, while the 20 typed for Z is
    // held to 7.
    EXPECT_EQ(view->SlicePlanes[1], 12);
    EXPECT_EQ(view->SlicePlanes[2], 7);
    // The clicks turned X from 1 to 0 and Y from 0 to 1; Z was not clicked and keeps its 1.
    EXPECT_EQ(view->SliceDir[0], 0);
    EXPECT_EQ(view->SliceDir[1], 1);
    EXPECT_EQ(view->SliceDir[2], 1);
    EXPECT_EQ(view->SliceValid, 1);
}

TEST_F(CutoutTest, CancelLeavesTheViewByteForByte) {
    Open(16, 16, 16);
    // The copy is taken before the dialog opens, so a change made while the dialog fills its
    // fields would count as well as one made by Cancel.
    const std::vector<unsigned char> before = BytesOf(*view);
    INT_PTR r = Run(DLG_CUTOUT, CutoutDlgProc, view, {[](HWND d) {
                        Type(d, IDC_CUTOUT_AT_X, "9");
                        SendDlgItemMessage(d, IDC_CUTOUT_GREATER_Z, BM_CLICK, 0, 0);
                        CheckDlgButton(d, IDC_CUTOUT_ACTIVE, BST_CHECKED);
                        Press(d, IDCANCEL);
                    }});
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(BytesOf(*view) == before);
}

}  // namespace
