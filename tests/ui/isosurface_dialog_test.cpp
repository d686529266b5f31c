// The Isosurfaces dialog on a running frame: its list operations, Auto...,
// the markers' blink and drag, OK's write-back and Cancel, and the command
// that opens it.
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "platform/window_internal.h"
#include "scene/surface_lists.h"
#include "support/input_script.h"
#include "ui/isosurface_dialog.h"
#include "ui/isosurface_dialog_internal.h"
#include "view_window_fixture.h"

namespace {

// One surface as the tests write it down, with the fields in the order of IsosurfaceLevel. The
// value is a fraction of the data range, not a data value.
struct Surface {
    float value, opacity;
    int16_t id, variable;
};

// Holds one open volume and at most one dialog. view and volume belong to the program; the dialog
// is made by Open and destroyed by the next Open or by TearDown.
struct IsosurfaceDialogTest : ViewWindowFixture {
    View *view = nullptr;
    Volume *volume = nullptr;
    HWND dialog = nullptr;

    void SetUp() override {
        ViewWindowFixture::SetUp();
        // The dialog's numeric fields are library controls, so the library is started before a
        // dialog is created.
        CC_Init(AppInstance);
        ASSERT_NE(OpenSmall(), nullptr);
        view = CurrentView;
        volume = view->Volume;
        // With the range 0 to 200 a fraction f shows as f * 200: 0.25 reads 50.00 and 128/255
        // reads 100.39.
        volume->DataMin = 0.0f;
        volume->DataMax = 200.0f;
        Steps() = DialogScript{};
        // Runs the queued steps when a modal loop is idle. Auto needs this, because its dialog
        // blocks the test.
        WindowSetIdleHook(DialogScriptIdle);
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        // Removed first, so that no leftover step runs during the clean-up. The dialog goes next,
        // before the view it was given.
        WindowSetIdleHook(nullptr);
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        ViewWindowFixture::TearDown();
    }
    // Replaces the view's list. The old array is freed with its old count, so the count may change
    // only after that. An empty list is a null pointer with count 0.
    void Give(const std::vector<Surface> &list) {
        IsoListFree(view->Isosurfaces, view->IsosurfaceCount);
        view->Isosurfaces = nullptr;
        view->IsosurfaceCount = (int)list.size();
        if (list.empty()) return;
        // The view owns this array from now on, and the next Give hands it to IsoListFree.
        view->Isosurfaces = (IsosurfaceLevel *)std::malloc(sizeof(IsosurfaceLevel) * list.size());
        for (size_t i = 0; i < list.size(); ++i)
            view->Isosurfaces[i] = {list[i].value, list[i].opacity, list[i].id, list[i].variable};
    }
    // Opens the dialog without a modal loop, so a test can send it messages and look at its state
    // in between. Opening again discards the dialog before it, with any edits not yet confirmed.
    void Open() {
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        dialog = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_ISOSURFACES), FrameWindow,
                                   IsoDlgProc, (LPARAM)view);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        // Lets the pending messages through, so the dialog is painted before pixels are read.
        Pump();
    }
    // Sends the click notice directly. The button itself is not pressed, so its enabled state
    // plays no part.
    void Press(int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // x is in client coordinates of the dialog, like HistRect and MarkerX. The height is always
    // the middle of the histogram, so tests vary only x.
    void Mouse(UINT msg, WPARAM keys, int x) {
        int y = (IsoDlg.HistRect.top + IsoDlg.HistRect.bottom) / 2;
        SendMessage(dialog, msg, keys, MAKELPARAM(x, y));
    }
    // The list's rows as text, value and opacity parted by a tab.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        HWND list = GetDlgItem(dialog, IDC_ISO_LIST);
        int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char text[128] = "";
            SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            out.push_back(text);
        }
        return out;
    }
    // Answers -1 when no row is selected.
    int Selected() const {
        return (int)SendDlgItemMessage(dialog, IDC_ISO_LIST, LB_GETCURSEL, 0, 0);
    }
    std::string CountText() const {
        char text[16] = "";
        GetDlgItemText(dialog, IDC_ISO_COUNT, text, sizeof text);
        return text;
    }
    // Auto... with the three fields typed and OK.
    void Auto(const char *levels, const char *start, const char *end) {
        // Queued before the button is pressed, because Press returns only after the inner dialog
        // has ended. The texts are captured as pointers, which is enough for the literals the
        // tests pass.
        Steps().steps.push_back([=] {
            // When the step runs, the active window is the Auto dialog and not the one that opened
            // it.
            HWND a = GetActiveWindow();
            auto type = [a](int id, const char *text) {
                SetWindowText(NumericEditBox(a, id), text);
            };
            type(IDC_AUTOISO_LEVELS, levels);
            type(IDC_AUTOISO_START, start);
            type(IDC_AUTOISO_END, end);
            // Posted, not sent, so that this step returns before the dialog starts to close.
            PostMessage(a, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        Press(IDC_ISO_AUTO);
        // A step left over would mean that the inner dialog never appeared.
        EXPECT_TRUE(Steps().steps.empty());
    }
    // The histogram and the strip under it, as they are on the screen.
    std::vector<COLORREF> HistogramPixels() const {
        std::vector<COLORREF> out;
        HDC dc = GetDC(dialog);
        const RECT &h = IsoDlg.HistRect;
        // Every column is read but only each third row. A marker one pixel wide is therefore never
        // missed, since it runs down the column.
        for (int y = h.top; y < h.bottom; y += 3)
            for (int x = h.left; x < h.right; ++x) out.push_back(GetPixel(dc, x, y));
        ReleaseDC(dialog, dc);
        return out;
    }
    // The fraction of the data range a marker dropped at x stands for.
    static float FractionAt(int x) {
        // The left edge is 0 and the right edge 1. In a histogram 200 pixels wide, a marker 50
        // pixels from the left stands for 0.25.
        const RECT &h = IsoDlg.HistRect;
        return (float)(x - h.left) / (float)(h.right - h.left);
    }
};

// Each case opens the dialog on a given list, does one operation and then compares the working
// list, the list box, the count and both fields. They all show the same data, and an operation
// that updates only some of them fails here.
TEST_F(IsosurfaceDialogTest, ListOperationsKeepTheListFieldsAndCountInStep) {
    struct Case {
        const char *name;
        std::vector<Surface> opening;
        std::function<void(IsosurfaceDialogTest *)> act;
        std::vector<float> values;  // fractions, in the working order
        int current;
        bool enabled;
        const char *value, *opacity;
    } cases[] = {
        {"New on an empty list",
         {},
         [](IsosurfaceDialogTest *t) { t->Press(IDC_ISO_NEW); },
         {128.0f / 255.0f},
         0,
         true,
         "100.39",
         " 1.00"},
        {"New at 16 does nothing", std::vector<Surface>(16, Surface{0.25f, 0.5f, 1, 0}),
         [](IsosurfaceDialogTest *t) { t->Press(IDC_ISO_NEW); }, std::vector<float>(16, 0.25f), 0,
         true, "50.00", " 0.50"},
        {"deleting the last of three",
         {{0.1f, 1, 1, 0}, {0.2f, 1, 2, 0}, {0.3f, 0.5f, 3, 0}},
         [](IsosurfaceDialogTest *t) {
             // Setting the selection by message sends no notice to the parent, so the test sends
             // the change notice itself. Without it the dialog would keep the first surface as the
             // current one.
             SendDlgItemMessage(t->dialog, IDC_ISO_LIST, LB_SETCURSEL, 2, 0);
             SendMessage(t->dialog, WM_COMMAND, MAKEWPARAM(IDC_ISO_LIST, LBN_SELCHANGE),
                         (LPARAM)GetDlgItem(t->dialog, IDC_ISO_LIST));
             // Surface 2 goes and the selection falls back to index 1, whose 0.2 reads 40.00.
             t->Press(IDC_ISO_DELETE);
         },
         {0.1f, 0.2f},
         1,
         true,
         "40.00",
         " 1.00"},
        {"deleting the only one",
         {{0.5f, 0.75f, 4, 0}},
         [](IsosurfaceDialogTest *t) { t->Press(IDC_ISO_DELETE); },
         {},
         -1,
         false,
         " 0.00",
         " 0.00"},
        {"Delete All",
         {{0.5f, 0.75f, 4, 0}, {0.6f, 1, 5, 0}},
         [](IsosurfaceDialogTest *t) { t->Press(IDC_ISO_DELETE_ALL); },
         {},
         0,
         false,
         " 0.00",
         " 0.00"},
        {"Delete on an empty list",
         {},
         [](IsosurfaceDialogTest *t) { t->Press(IDC_ISO_DELETE); },
         {},
         -1,
         false,
         " 0.00",
         " 0.00"},
        {"Auto 5 levels 0..100 on 0..200",
         {{0.9f, 1, 6, 0}},
         [](IsosurfaceDialogTest *t) { t->Auto("5", "0", "100"); },
         {0.0f, 0.125f, 0.25f, 0.375f, 0.5f},
         4,
         true,
         "100.00",
         " 1.00"},
        {"Auto 1 level 20..40",
         {},
         [](IsosurfaceDialogTest *t) { t->Auto("1", "20", "40"); },
         {0.15f},
         0,
         true,
         "30.00",
         " 1.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Give(c.opening);
        Open();
        c.act(this);
        // Must hold before the values are indexed below.
        ASSERT_EQ(IsoDlg.List.Count, (int)c.values.size());
        // Five levels from 0 to 100 lie 25 apart, which on a range of 200 is 0.125 each. A single
        // level takes the middle: 20 to 40 gives 30, or 0.15.
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_FLOAT_EQ(IsoDlg.List.Values[i], c.values[i]) << i;
        // New and Auto make the last surface they add the current one. On an empty list the index
        // is -1 after Delete but 0 after Delete All.
        EXPECT_EQ(IsoDlg.List.Current, c.current);
        EXPECT_EQ(Lines().size(), c.values.size());
        EXPECT_EQ(CountText(), std::to_string(c.values.size()));
        // The index alone does not prove a surface exists, as Delete All leaves it at 0, so the
        // selection is compared only when there are values.
        if (c.current >= 0 && !c.values.empty()) {
            EXPECT_EQ(Selected(), c.current);
        }
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDC_ISO_LIST)) != 0, c.enabled);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDC_ISO_VALUE)) != 0, c.enabled);
        EXPECT_EQ(NumericEditText(dialog, IDC_ISO_VALUE), c.value);
        EXPECT_EQ(NumericEditText(dialog, IDC_ISO_OPACITY), c.opacity);
        // The ids of new surfaces are new and distinct.
        for (int i = 0; i < IsoDlg.List.Count; ++i)
            for (int j = i + 1; j < IsoDlg.List.Count; ++j)
                if (c.opening.size() < 16) {
                    // The case with 16 surfaces is left out because its opening list repeats one
                    // id.
                    EXPECT_NE(IsoDlg.List.Ids[i], IsoDlg.List.Ids[j]);
                }
    }
    EXPECT_TRUE(Messages().empty());
}

// Without a data range the values are the voxel values: a new surface
// shows as 128 and keeps exactly the fraction 128/255 through the field.
TEST_F(IsosurfaceDialogTest, AVolumeWithoutADataRangeShowsVoxelValues) {
    // Equal ends make an empty range, and the dialog then counts in voxel values from 0 to 255.
    volume->DataMin = volume->DataMax = 3.0f;
    Give({});
    Open();
    Press(IDC_ISO_NEW);
    EXPECT_EQ(NumericEditText(dialog, IDC_ISO_VALUE), "128.00");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "128.00\t 1.00");
    // Makes the dialog read its own text back, as after an edit. 128.00 / 255 has to give the very
    // same float, so the comparisons below are exact.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_ISO_VALUE, CCN_CHANGED),
                (LPARAM)GetDlgItem(dialog, IDC_ISO_VALUE));
    EXPECT_EQ(IsoDlg.List.Values[0], 128.0f / 255.0f);
    Press(IDOK);
    ASSERT_EQ(view->IsosurfaceCount, 1);
    EXPECT_EQ(view->Isosurfaces[0].Value, 128.0f / 255.0f);
}

TEST_F(IsosurfaceDialogTest, TypedValueAndOpacityChangeTheCurrentSurface) {
    // The first surface is the current one after opening, so the edits below go to index 0.
    Give({{0.25f, 1, 1, 0}, {0.75f, 1, 2, 0}});
    Open();
    HWND value = NumericEditBox(dialog, IDC_ISO_VALUE),
         opacity = NumericEditBox(dialog, IDC_ISO_OPACITY);
    SetFocus(value);
    SetWindowText(value, "120");
    SetFocus(opacity);
    SetWindowText(opacity, "0.4");
    // Moving the focus to the list makes the opacity field lose it, as the value field did before,
    // so both entries are taken over.
    SetFocus(GetDlgItem(dialog, IDC_ISO_LIST));
    Pump();
    // 120 / 200 = 0.6.
    EXPECT_FLOAT_EQ(IsoDlg.List.Values[0], 0.6f);
    EXPECT_FLOAT_EQ(IsoDlg.List.Opacities[0], 0.4f);
    EXPECT_EQ(Lines()[0], "120.00\t 0.40");
    // The arrow keys step the value by one voxel value.
    SetFocus(value);
    // One step is 1/255 of the range, about 0.78 in data units here, not 1.
    SendMessage(value, WM_KEYDOWN, VK_UP, 0);
    EXPECT_NEAR(IsoDlg.List.Values[0], 0.6f + 1.0f / 255.0f, 1e-6f);
    // Typed into a field and OK by Enter: the entry is what OK keeps.
    SetWindowText(value, "10");
    // The focus has not left the field, so OK itself must fetch the entry: 10 / 200 = 0.05.
    Press(IDOK);
    ASSERT_EQ(view->IsosurfaceCount, 2);
    EXPECT_FLOAT_EQ(view->Isosurfaces[0].Value, 0.05f);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(IsosurfaceDialogTest, OkSortsClearsVariableOpacityAndDropsTheRenderCache) {
    Give({{0.8f, 0.3f, 7, 1}, {0.2f, 0.6f, 8, 1}});
    // Gives the view a cache array that is surely not null; otherwise the null check after OK
    // would prove nothing.
    std::free(view->EmptyArray);
    view->EmptyArray = (int32_t *)std::calloc(256, sizeof(int32_t));
    Open();
    // Start and end are given in reverse. The levels 150, 100 and 50 become 0.75, 0.5 and 0.25,
    // and OK has to store them in rising order.
    Auto("3", "150", "50");
    Press(IDOK);
    ASSERT_EQ(view->IsosurfaceCount, 3);
    const float want[3] = {0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(view->Isosurfaces[i].Value, want[i]) << i;
        EXPECT_EQ(view->Isosurfaces[i].VariableOpacity, 0) << i;
    }
    // The surfaces have changed, so data kept from the last rendering may not be used again.
    EXPECT_EQ(view->EmptyArray, nullptr);
    // Without Auto the loaded surfaces come back sorted and without the flag.
    Give({{0.8f, 0.3f, 7, 1}, {0.2f, 0.6f, 8, 1}});
    Open();
    Press(IDOK);
    ASSERT_EQ(view->IsosurfaceCount, 2);
    // The ids move with their values: 0.2 belongs to id 8 and comes first.
    EXPECT_EQ(view->Isosurfaces[0].Id, 8);
    EXPECT_EQ(view->Isosurfaces[1].Id, 7);
    EXPECT_EQ(view->Isosurfaces[0].VariableOpacity, 0);
    EXPECT_EQ(view->Isosurfaces[1].VariableOpacity, 0);
}

TEST_F(IsosurfaceDialogTest, SurfacesBeyondTheSixteenShownSurviveOk) {
    std::vector<Surface> twenty;
    // Values 0, 0.05 up to 0.95 with ids 100 to 119, so a lost or swapped surface shows in its id.
    for (int i = 0; i < 20; ++i) twenty.push_back({(float)i / 20.0f, 1.0f, (int16_t)(100 + i), 0});
    Give(twenty);
    Open();
    // The working list holds no more than 16. The other four stay with the view and must be joined
    // on again by OK.
    EXPECT_EQ(IsoDlg.List.Count, 16);
    Press(IDC_ISO_DELETE);  // the first, 0.0
    Press(IDOK);
    // 15 left in the dialog and 4 not shown make 19. They keep their order, so index i now holds
    // id 101 + i.
    ASSERT_EQ(view->IsosurfaceCount, 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(view->Isosurfaces[i].Id, 101 + i) << i;
        EXPECT_FLOAT_EQ(view->Isosurfaces[i].Value, (float)(i + 1) / 20.0f) << i;
    }
    // Delete All leaves the four the dialog did not show.
    Open();
    // The view now has 19 surfaces, and the dialog, opened anew, shows the first 16 of them.
    Press(IDC_ISO_DELETE_ALL);
    Press(IDOK);
    // 19 - 16 = 3.
    EXPECT_EQ(view->IsosurfaceCount, 3);
}

// The marker only moves once the pointer is more than 3 pixels from it.
TEST_F(IsosurfaceDialogTest, AMarkerDragHasADeadZoneOfThreePixels) {
    struct Case {
        int dx;
        bool moves;
    } cases[] = {{3, false}, {-3, false}, {4, true}, {-4, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dx);
        Give({{0.5f, 1, 1, 0}});
        Open();
        const int x = IsoDlg.MarkerX[0];
        // Two pixels beside the marker is near enough to take it. The distance that matters is
        // then measured from the marker and not from this point: at -3 the pointer has travelled 5
        // pixels and the marker still stays.
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x + 2);
        ASSERT_TRUE(IsoDlg.Dragging);
        // The dialog holds the mouse during a drag, so that the release arrives even outside the
        // window.
        EXPECT_FALSE(PointerFree());
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, x + c.dx);
        EXPECT_EQ(IsoDlg.Moved, c.moves);
        Mouse(WM_LBUTTONUP, 0, x + c.dx);
        EXPECT_FALSE(IsoDlg.Dragging);
        EXPECT_TRUE(PointerFree());
        // A moved marker takes the value under the pointer. One that never left the dead zone
        // keeps its exact value, so a plain click changes nothing.
        if (c.moves)
            EXPECT_FLOAT_EQ(IsoDlg.List.Values[0], FractionAt(x + c.dx));
        else
            EXPECT_EQ(IsoDlg.List.Values[0], 0.5f);
    }
    // A press further away than 5 pixels takes no marker.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, IsoDlg.MarkerX[0] + 6);
    EXPECT_FALSE(IsoDlg.Dragging);
}

// A drag that ends without its release leaves no inverted column behind
// and frees the pointer; the marker stays where it was moved to.
TEST_F(IsosurfaceDialogTest, ADragEndedWithoutItsReleaseLeavesNothingBehind) {
    struct Case {
        const char *name;
        // Run in the middle of a drag, in place of the button release.
        std::function<void(IsosurfaceDialogTest *)> end;
    } cases[] = {
        {"capture lost", [](IsosurfaceDialogTest *) { ReleaseCapture(); }},
        {"capture taken by another window",
         [](IsosurfaceDialogTest *) { SetCapture(FrameWindow); }},
        {"Cancel", [](IsosurfaceDialogTest *t) { t->Press(IDCANCEL); }},
        {"dialog destroyed", [](IsosurfaceDialogTest *t) { DestroyWindow(t->dialog); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Give({{0.25f, 1, 1, 0}, {0.75f, 1, 2, 0}});
        Open();
        const int x = IsoDlg.MarkerX[1];
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x);
        // 20 pixels is well outside the dead zone, so the marker is really moving when the drag is
        // cut off.
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, x - 20);
        c.end(this);
        EXPECT_FALSE(IsoDlg.Dragging);
        EXPECT_TRUE(PointerFree());
        // In one case the frame has taken the capture, which must not carry over into the next.
        ReleaseCapture();
        // After Cancel the dialog is hidden, and in the last case it is gone, so there are no
        // pixels to compare.
        if (!IsWindow(dialog) || !IsWindowVisible(dialog)) continue;
        EXPECT_FLOAT_EQ(IsoDlg.List.Values[1], FractionAt(x - 20));
        // Taken before the full repaint. The repaint draws the histogram from the state alone, so
        // a column inverted on the screen and never restored shows as a difference.
        std::vector<COLORREF> shown = HistogramPixels();
        InvalidateRect(dialog, nullptr, TRUE);
        UpdateWindow(dialog);
        EXPECT_TRUE(shown == HistogramPixels()) << "an inverted column was left";
    }
}

// The blink touches only the current marker, and with no current surface
// nothing at all, however the list became empty.
TEST_F(IsosurfaceDialogTest, BlinkTicksDrawOnlyAnExistingCurrentMarker) {
    struct Case {
        const char *name;
        std::vector<Surface> opening;
        int press;  // 0: none
        bool changes;
    } cases[] = {
        {"opened empty", {}, 0, false},
        {"after Delete All", {{0.3f, 1, 1, 0}, {0.6f, 1, 2, 0}}, IDC_ISO_DELETE_ALL, false},
        {"after deleting the only one", {{0.3f, 1, 1, 0}}, IDC_ISO_DELETE, false},
        {"with a surface", {{0.3f, 1, 1, 0}}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Give(c.opening);
        Open();
        // The empty cases get there by different ways, because Delete and Delete All leave
        // different current indexes behind.
        if (c.press) Press(c.press);
        std::vector<COLORREF> before = HistogramPixels();
        // The tick is sent by hand. No messages are pumped between the snapshots, so the dialog's
        // own timer cannot add another.
        SendMessage(dialog, WM_TIMER, kIsoBlinkTimer, 0);
        std::vector<COLORREF> after = HistogramPixels();
        EXPECT_EQ(before != after, c.changes);
        SendMessage(dialog, WM_TIMER, kIsoBlinkTimer, 0);
        EXPECT_TRUE(before == HistogramPixels()) << "two blinks give back the black marker";
    }
}

// The blink timer stops however the dialog ends.
TEST_F(IsosurfaceDialogTest, TheBlinkTimerStopsHoweverTheDialogEnds) {
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        Give({{0.3f, 1, 1, 0}});
        Open();
        Press(button);
        // KillTimer answers true only if the timer was still there. The dialog window still exists
        // at this point, so a false answer means the button stopped it.
        EXPECT_FALSE(KillTimer(dialog, kIsoBlinkTimer)) << "the timer still ran";
    }
    Open();
    // Keeps the handle under a name that says it is no longer a window; it serves only to ask for
    // the timer.
    HWND gone = dialog;
    DestroyWindow(dialog);
    EXPECT_FALSE(KillTimer(gone, kIsoBlinkTimer));
}

TEST_F(IsosurfaceDialogTest, CancelLeavesTheViewByteForByte) {
    Give({{0.2f, 0.5f, 11, 1}, {0.6f, 1.0f, 12, 0}});
    // A non-null cache, so that dropping it on Cancel would show in the comparison.
    std::free(view->EmptyArray);
    view->EmptyArray = (int32_t *)std::calloc(256, sizeof(int32_t));
    // A copy of the bytes, pointers included. It shows that no field and no pointer changed, but
    // not what the pointers lead to, so the surfaces are copied separately below.
    const View before = *view;
    std::vector<IsosurfaceLevel> levels(view->Isosurfaces, view->Isosurfaces + 2);
    Open();
    // From here to Cancel the working list is changed by buttons, by Auto and by a drag, and none
    // of it may reach the view.
    Press(IDC_ISO_NEW);
    Press(IDC_ISO_DELETE);
    Auto("4", "10", "190");
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, IsoDlg.MarkerX[0]);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, IsoDlg.MarkerX[0] + 30);
    Mouse(WM_LBUTTONUP, 0, IsoDlg.MarkerX[0]);
    Press(IDCANCEL);
    // Cancel hides the dialog and does not destroy it here, since it was opened without a modal
    // loop.
    EXPECT_FALSE(IsWindowVisible(dialog));
    // The array pointer must be the old one too, so putting back an equal copy would fail.
    EXPECT_EQ(std::memcmp(&before, view, sizeof *view), 0);
    EXPECT_EQ(std::memcmp(levels.data(), view->Isosurfaces, sizeof(IsosurfaceLevel) * 2), 0);
}

// The command renders after OK only with Auto Render and isosurfaces on
// show.
TEST_F(IsosurfaceDialogTest, TheCommandRendersAfterOkWhenIsosurfacesAreShown) {
    // The fixture's step hook is switched off, as DialogAnswers drives the dialog in this test.
    WindowSetIdleHook(nullptr);
    struct Case {
        int button;
        int autoRender;
        uint32_t modes;
        int renders;
    } cases[] = {
        {IDOK, 1, VolumeMode | IsosurfaceMode, 1},
        {IDOK, 1, VolumeMode, 0},
        {IDOK, 0, VolumeMode | IsosurfaceMode, 0},
        {IDCANCEL, 1, VolumeMode | IsosurfaceMode, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " auto " << c.autoRender);
        view->AutoRender = c.autoRender;
        view->RenderModes = c.modes;
        DialogAnswers answers;
        // The first answer adds a surface and the second closes the dialog. OK therefore has a
        // change to store in each case that uses it.
        answers.Steps.push_back(
            [](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_ISO_NEW, BN_CLICKED), 0); });
        answers.Steps.push_back(
            [&](HWND d) { PostMessage(d, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0); });
        // Set to zero after the view is prepared, so that only renderings caused by the command
        // are counted.
        renders = 0;
        // Goes to the view window, as the menu command would, and returns only once the dialog has
        // been closed by the second answer.
        answers.Run(
            [&] { SendMessage(view->Window, WM_COMMAND, MAKEWPARAM(IDM_ISOSURFACES, 0), 0); });
        EXPECT_EQ(answers.Captions.front(), "Isosurfaces");
        EXPECT_EQ(answers.CancelledOpen, 0);
        // One rendering needs all three: OK, Auto Render and the isosurface mode. Each of the
        // other cases lacks exactly one of them.
        EXPECT_EQ(renders, c.renders);
    }
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
