// The Range dialog on a running frame: typed and dragged ends, Calculate
// Volume's text, Make Others Transparent, a volume without a data range,
// and the command that opens it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/control_library.h"
#include "dialog_answers.h"
#include "dialog_probe.h"
#include "dlgdefs.h"
#include "platform/controls.h"
#include "platform/resources.h"
#include "ui/range_dialog.h"
#include "view_window_fixture.h"

namespace {

// Drives a live Range dialog with window messages and checks the shared RangeDlg state, the
// fields' text and the view. SetUp opens a small volume and gives it the data range 0..1000, so a
// voxel value v stands for v * 1000 / 255. A test then calls Open, which creates the dialog on the
// current view, and acts as the user through Type, Press and Mouse. Data limits that a case
// changes are set before Open, because the fields are filled from them. OnBar, ValueAt and HandleX
// read RangeDlg.BarRect, so they need an open dialog.
struct RangeDialogTest : ViewWindowFixture {
    View *view = nullptr;
    Volume *volume = nullptr;
    HWND dialog = nullptr;

    void SetUp() override {
        ViewWindowFixture::SetUp();
        CC_Init(AppInstance);
        ASSERT_NE(OpenSmall(), nullptr);
        view = CurrentView;
        volume = view->Volume;
        volume->DataMin = 0.0f;
        volume->DataMax = 1000.0f;
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        // The dialog was handed the view, so it goes before the fixture ends. A test may have
        // destroyed it already, hence the IsWindow check.
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        ViewWindowFixture::TearDown();
    }
    void Open() {
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        // Modeless, so the call returns and the test can go on sending messages; the command's own
        // modal run is covered by the last test.
        dialog = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_RANGE), FrameWindow,
                                   RangeDlgProc, (LPARAM)view);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        Pump();
    }
    // Typed into the field, then the focus moves on, as the user's Tab.
    void Type(int id, const char *text) {
        SetFocus(NumericEditBox(dialog, id));
        SetWindowText(NumericEditBox(dialog, id), text);
        SetFocus(GetDlgItem(dialog, IDOK));
        Pump();
    }
    void Press(int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void Mouse(UINT msg, WPARAM keys, POINT p) {
        // Sent, not posted: the dialog has handled the message when this returns, so RangeDlg can
        // be checked at once. The point is in client coordinates, like BarRect.
        SendMessage(dialog, msg, keys, MAKELPARAM(p.x, p.y));
    }
    // One row below the bar's top edge, to be inside the rectangle.
    POINT OnBar(int x) const { return POINT{x, RangeDlg.BarRect.top + 1}; }
    // The value under a column of the bar while a handle is dragged.
    int ValueAt(int x) const {
        const RECT &b = RangeDlg.BarRect;
        // Integer division by the full width, so the right-most column stays below 255: on a bar
        // 256 pixels wide, offset 255 gives 255 * 255 / 256 = 254.
        return (x - b.left) * 255 / (b.right - b.left);
    }
    int HandleX(int value) const {
        const RECT &b = RangeDlg.BarRect;
        // The factor is 1/255, and the width less one puts value 255 on the bar's last column.
        // This is not the exact inverse of ValueAt, so drag tests expect ValueAt(HandleX(v)) and
        // not v itself.
        return (int)((float)value * 0.003921569f * (float)(b.right - b.left - 1)) + b.left;
    }
};

// A typed value becomes (value - DataMin) / (DataMax - DataMin) * 255, cut down to a whole number:
// 500 of 0..1000 is 127.5 and gives 127, and -6 of -10..-2 is also halfway and gives 127.
TEST_F(RangeDialogTest, TypedEndsBecomeVoxelValuesAndCannotCross) {
    struct Case {
        const char *name;
        float dataMin, dataMax;
        std::vector<std::pair<int, const char *>> typed;
        int lo, hi;
        const char *start, *end;
    } cases[] = {
        {"500 of 0..1000", 0, 1000, {{IDC_RANGE_START, "500"}}, 127, 255, "500", "1000"},
        {"a start above the end is set back to it",
         0,
         1000,
         {{IDC_RANGE_END, "600"}, {IDC_RANGE_START, "800"}},
         153,
         153,
         "600",
         "600"},
        {"an end below the start is set back to it",
         0,
         1000,
         {{IDC_RANGE_START, "500"}, {IDC_RANGE_END, "100"}},
         127,
         127,
         "500",
         "498.039"},
        {"no data range: the values are the voxel values",
         5,
         5,
         {{IDC_RANGE_START, "100"}, {IDC_RANGE_END, "120"}},
         100,
         120,
         "100",
         "120"},
        {"a negative data range", -10, -2, {{IDC_RANGE_START, "-6"}}, 127, 255, "-6", "-2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        volume->DataMin = c.dataMin;
        volume->DataMax = c.dataMax;
        Open();
        // The order matters, since each entry is held against the other end as it stands then:
        // with the end at 600 (voxel value 153), a start of 800 would be 204 and is set back to
        // 153.
        for (const auto &t : c.typed) Type(t.first, t.second);
        EXPECT_EQ(RangeDlg.Lo, c.lo);
        EXPECT_EQ(RangeDlg.Hi, c.hi);
        // An accepted entry keeps its typed text, while one that was set back shows its voxel
        // value converted again. So with both ends at 127 the start still reads 500 and the end
        // reads 127 / 255 * 1000 = 498.039.
        EXPECT_EQ(NumericEditText(dialog, IDC_RANGE_START), c.start);
        EXPECT_EQ(NumericEditText(dialog, IDC_RANGE_END), c.end);
        EXPECT_TRUE(MessageBoxHistory().empty());
    }
}

// With DataMin = DataMax every conversion stays finite: the fields open on
// 0 and 255, a drag shows whole voxel values, and no step divides by 0.
TEST_F(RangeDialogTest, AVolumeWithoutADataRangeShowsNoNaN) {
    volume->DataMin = volume->DataMax = 7.5f;
    Open();
    char text[64] = "";
    GetDlgItemText(dialog, IDC_RANGE_DATA_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "7.5 to 7.5");
    EXPECT_EQ(NumericEditText(dialog, IDC_RANGE_START), "0");
    EXPECT_EQ(NumericEditText(dialog, IDC_RANGE_END), "255");
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, OnBar(HandleX(255) + 2));
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, OnBar(HandleX(64)));
    Mouse(WM_LBUTTONUP, 0, OnBar(HandleX(64)));
    // The field can be compared with the plain integer because, without a data range, a voxel
    // value is shown as itself.
    EXPECT_EQ(RangeDlg.Hi, ValueAt(HandleX(64)));
    EXPECT_EQ(NumericEditText(dialog, IDC_RANGE_END), std::to_string(RangeDlg.Hi));
    for (int v : {0, 64, 255}) {
        EXPECT_TRUE(std::isfinite(RangeValueOf(RangeDlg.Scale, v))) << v;
        // The way to a shown value and back must return the same voxel value, at both ends and in
        // between.
        EXPECT_EQ(RangeVoxelOf(RangeDlg.Scale, RangeValueOf(RangeDlg.Scale, v)), v);
    }
}

// The result is limited to 0..255 after scaling: 1e9 on 0..1000 would be 255 million. The exact
// ends are checked too, as DataMax must give 255 and not fall to 254 when the fraction is cut off.
TEST_F(RangeDialogTest, TypedValuesOutsideTheBytesAreKeptToThem) {
    DataScale s = DataScaleOf(volume);
    EXPECT_EQ(RangeVoxelOf(s, 1e9f), 255);
    EXPECT_EQ(RangeVoxelOf(s, -1e9f), 0);
    EXPECT_EQ(RangeVoxelOf(s, 1000.0f), 255);
    EXPECT_EQ(RangeVoxelOf(s, 0.0f), 0);
}

// A key steps the voxel value, not the shown figure: on 0..1000 one step is about 3.92 data units.
// Two presses of Up take the start from 0 to 2, and one of Down takes the end from 255 to 254.
TEST_F(RangeDialogTest, ArrowKeysStepAnEndByOneVoxelValue) {
    Open();
    HWND start = NumericEditBox(dialog, IDC_RANGE_START);
    SetFocus(start);
    SendMessage(start, WM_KEYDOWN, VK_UP, 0);
    SendMessage(start, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(RangeDlg.Lo, 2);
    HWND end = NumericEditBox(dialog, IDC_RANGE_END);
    SetFocus(end);
    SendMessage(end, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(RangeDlg.Hi, 254);
    EXPECT_NE(GetDlgItem(GetDlgItem(dialog, IDC_RANGE_START), 0), nullptr);
}

// Each case ends the drag its own way: button release, lost capture or destruction of the dialog.
// All of them must leave no drag mode, no capture and a free pointer, and keep the ends reached so
// far.
TEST_F(RangeDialogTest, HandleDragsStopAtTheOtherHandleAndFreeThePointer) {
    struct Case {
        const char *name;
        int lo, hi;
        bool startHandle;
        int toValue;
        std::function<void(RangeDialogTest *, POINT)> end;
        int wantLo, wantHi;
    } cases[] = {
        {"start dragged right past the end", 0, 100, true, 200,
         [](RangeDialogTest *t, POINT p) { t->Mouse(WM_LBUTTONUP, 0, p); }, 100, 100},
        {"end dragged left past the start", 50, 255, false, 10,
         [](RangeDialogTest *t, POINT p) { t->Mouse(WM_LBUTTONUP, 0, p); }, 50, 50},
        {"start dragged, capture lost", 0, 255, true, 30,
         [](RangeDialogTest *, POINT) { ReleaseCapture(); }, -30, 255},
        {"end dragged, dialog destroyed", 0, 255, false, 90,
         [](RangeDialogTest *t, POINT) { DestroyWindow(t->dialog); }, 0, -90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        RangeDlg.Lo = c.lo;
        RangeDlg.Hi = c.hi;
        // Pressed two pixels to the outer side of the handle, left of the start or right of the
        // end, and still expected to take hold of that handle.
        int x = c.startHandle ? HandleX(c.lo) - 2 : HandleX(c.hi) + 2;
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, OnBar(x));
        ASSERT_EQ(RangeDlg.DragMode, c.startHandle ? RangeDragStart : RangeDragEnd);
        EXPECT_FALSE(PointerFree());
        POINT to = OnBar(HandleX(c.toValue) + 1);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
        c.end(this, to);
        EXPECT_EQ(RangeDlg.DragMode, RangeDragNone);
        EXPECT_TRUE(PointerFree());
        EXPECT_NE(GetCapture(), dialog);
        // A negative figure: the value under the pointer where the drag ended.
        auto want = [&](int v) { return v >= 0 ? v : ValueAt(to.x); };
        // RangeDlg outlives the window, so the ends can be read even in the case that destroyed
        // the dialog.
        EXPECT_EQ(RangeDlg.Lo, want(c.wantLo));
        EXPECT_EQ(RangeDlg.Hi, want(c.wantHi));
        if (IsWindow(dialog)) {
            char text[32];
            // Lo was set directly after Open, so the field still held the opening text. In the
            // case that drags the end with Lo at 50, this passes only if the drag rewrites the
            // start field as well, to 196.078.
            std::snprintf(text, sizeof text, "%g", RangeValueOf(RangeDlg.Scale, RangeDlg.Lo));
            EXPECT_EQ(NumericEditText(dialog, IDC_RANGE_START), text)
                << "the fields show where the drag ended";
        }
    }
}

// A voxel's size along an axis is the axis length over the count less one: 2 / (3 - 1) = 1, so 27
// voxels have a volume of 27. With a single slice that divisor would be 0, and the expected 4096
// needs a thickness of 1. The unit is written only when all three axes have one.
TEST_F(RangeDialogTest, CalculateVolumeCountsTheRangesVoxelsAndTheirVolume) {
    struct Case {
        const char *name;
        int nx, ny, nz;
        float axisMax[3];
        const char *units[3];
        int lo, hi;
        const char *text;
    } cases[] = {
        {"3 x 3 x 3 over 0..2",
         3,
         3,
         3,
         {2, 2, 2},
         {"", "", ""},
         0,
         255,
         "There were 27 voxels with values in that range,\ncorresponding to a volume of 27."},
        {"in mm",
         3,
         3,
         3,
         {2, 2, 2},
         {"mm", "mm", "mm"},
         0,
         255,
         "There were 27 voxels with values in that range,\ncorresponding to a volume of 27 "
         "mm*mm*mm."},
        {"a z unit with its own period",
         3,
         3,
         3,
         {2, 2, 2},
         {"mm", "mm", "mm."},
         0,
         255,
         "There were 27 voxels with values in that range,\ncorresponding to a volume of 27 "
         "mm*mm*mm."},
        {"one unit missing",
         3,
         3,
         3,
         {2, 2, 2},
         {"mm", "", "mm"},
         0,
         255,
         "There were 27 voxels with values in that range,\ncorresponding to a volume of 27."},
        // Voxels 0, 7, 14, ...: 0 and 7 of 0..13, 2 of 27 voxels.
        {"part of the values",
         3,
         3,
         3,
         {2, 2, 2},
         {"", "", ""},
         0,
         13,
         "There were 2 voxels with values in that range,\ncorresponding to a volume of 2."},
        {"64 x 64 x 1",
         64,
         64,
         1,
         {63, 63, 1},
         {"", "", ""},
         0,
         255,
         "There were 4096 voxels with values in that range,\ncorresponding to a volume of 4096."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the volume of the case before, so view and volume are stale from here until they
        // are taken again after OpenFile.
        VolumeCloseAll();
        Pump();
        std::string path =
            WriteVol(std::string("calc") + std::to_string(c.nx) + ".vol", c.nx, c.ny, c.nz);
        ASSERT_NE(OpenFile(path.c_str()), 0);
        view = CurrentView;
        volume = view->Volume;
        for (int k = 0; k < 3; ++k) {
            volume->AxisMin[k] = 0.0f;
            volume->AxisMax[k] = c.axisMax[k];
            std::strcpy(volume->AxisUnit[k], c.units[k]);
        }
        EXPECT_EQ(RangeVolumeText(volume, c.lo, c.hi), c.text);
    }
    // Through the button: a box of the dialog's own with an information icon.
    Open();
    MessageBoxHistoryClear();
    // The dialog opened on the last case's volume with the full range 0..255, so the box must
    // carry that case's text.
    Press(IDC_RANGE_CALCULATE);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    const MessageBoxRecord &box = MessageBoxHistory()[0];
    EXPECT_EQ(box.text, cases[5].text);
    EXPECT_EQ(box.caption, "Calculate Volume");
    EXPECT_EQ(box.owner, dialog);
    EXPECT_NE(box.type & MB_ICONINFORMATION, 0u);
}

// Both ends belong to the range: 100..120 is 120 - 100 + 1 = 21 opaque entries, and the other 235
// become 0. The table starts at 0.5 so that an entry left untouched counts as neither.
TEST_F(RangeDialogTest, MakeOthersTransparentKeepsOnlyTheRangeOpaque) {
    Open();
    for (int k = 0; k < 256; ++k) view->AlphaTable[k] = 0.5f;
    // Replaces whatever array the view holds with a fresh one, so that the null expected after the
    // button shows the button's work and not a view that had none.
    std::free(view->EmptyArray);
    view->EmptyArray = (int32_t *)std::calloc(256, sizeof(int32_t));
    RangeDlg.Lo = 100;
    RangeDlg.Hi = 120;
    Press(IDC_RANGE_TRANSPARENT);
    int ones = 0, zeros = 0;
    for (int k = 0; k < 256; ++k) {
        ones += view->AlphaTable[k] == 1.0f;
        zeros += view->AlphaTable[k] == 0.0f;
        if (k >= 100 && k <= 120) EXPECT_EQ(view->AlphaTable[k], 1.0f) << k;
    }
    EXPECT_EQ(ones, 21);
    EXPECT_EQ(zeros, 256 - 21);
    EXPECT_EQ(view->EmptyArray, nullptr);
    EXPECT_EQ(RangeDlg.Result, 1);
}

// Without Make Others Transparent the dialog changes nothing, whatever was
// typed, dragged or counted.
TEST_F(RangeDialogTest, LeavingWithoutMakeOthersTransparentChangesNothing) {
    for (int k = 0; k < 256; ++k) view->AlphaTable[k] = (float)k / 255.0f;
    // Plain copies of the structs, compared byte for byte below, so a change to any field is
    // caught. Such a comparison does not follow pointers, so the alphas are also copied and
    // compared by value.
    const View viewBefore = *view;
    const Volume volumeBefore = *volume;
    std::vector<float> alpha(view->AlphaTable, view->AlphaTable + 256);
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        Open();
        Type(IDC_RANGE_START, "300");
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, OnBar(HandleX(255) + 1));
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, OnBar(HandleX(200)));
        Mouse(WM_LBUTTONUP, 0, OnBar(HandleX(200)));
        Press(IDC_RANGE_CALCULATE);
        SendMessage(GetDlgItem(dialog, IDC_RANGE_HIST_SCALE), WM_NULL, 0, 0);
        SendMessage(dialog, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0),
                    (LPARAM)GetDlgItem(dialog, IDC_RANGE_HIST_SCALE));
        // One line up on the scroll control raises the histogram scale to 1. That figure belongs
        // to the dialog, so the view must still compare equal.
        EXPECT_EQ(RangeDlg.HistScale, 1);
        Press(button);
        // A modeless dialog may be merely hidden when it ends, so this checks visibility and not
        // IsWindow. Open destroys what is left before the next button, and TearDown after the
        // last.
        EXPECT_FALSE(IsWindowVisible(dialog));
        EXPECT_EQ(std::memcmp(&viewBefore, view, sizeof *view), 0);
        EXPECT_EQ(std::memcmp(&volumeBefore, volume, sizeof *volume), 0);
        EXPECT_TRUE(std::equal(alpha.begin(), alpha.end(), view->AlphaTable));
    }
}

// The command renders only after Make Others Transparent, and only with
// Auto Render; Escape ends the dialog like OK.
TEST_F(RangeDialogTest, TheCommandRendersAfterMakeOthersTransparentWithAutoRender) {
    struct Case {
        bool transparent;
        int autoRender;
        int closer;
        int renders;
    } cases[] = {
        {true, 1, IDOK, 1}, {true, 1, IDCANCEL, 1}, {true, 0, IDOK, 0}, {false, 1, IDOK, 0}};
    // The second case closes with Cancel and still expects a render: the alphas change when the
    // button is pressed, and Cancel does not take that back.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.transparent << " auto " << c.autoRender);
        view->AutoRender = c.autoRender;
        DialogAnswers answers;
        if (c.transparent)
            answers.Steps.push_back([](HWND d) {
                SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_RANGE_TRANSPARENT, BN_CLICKED), 0);
            });
        // Posted, so the step returns before the dialog handles the button that ends it.
        answers.Steps.push_back(
            [&](HWND d) { PostMessage(d, WM_COMMAND, MAKEWPARAM(c.closer, BN_CLICKED), 0); });
        // Set back for each case, so renders from opening the view or from earlier cases are not
        // counted.
        renders = 0;
        answers.Run([&] { SendMessage(view->Window, WM_COMMAND, MAKEWPARAM(IDM_RANGE, 0), 0); });
        EXPECT_EQ(answers.Captions.front(), "Range");
        EXPECT_EQ(answers.CancelledOpen, 0);
        EXPECT_EQ(renders, c.renders);
    }
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
