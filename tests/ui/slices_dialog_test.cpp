// The Slices dialog on a view of a 64 x 64 x 32 volume: its plane table,
// the list, typed offsets, the limits on planes and directions, and what OK
// and Cancel leave in the view.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/control_library.h"
#include "dlgdefs.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "scene/surface_lists.h"
#include "scene/view_alloc.h"
#include "ui/slices_dialog.h"
#include "ui/slices_dialog_geometry.h"
#include "ui/slices_dialog_table.h"
#include "view_window_fixture.h"

namespace {

const char kTooMany[] = "The maximum possible number of slices has been exceeded.";
const char kNoFourth[] = "There can only be three different oblique angles.  Use the 'Clone' "
                         "button to make multiple slices with the same angles.";

struct SlicesDialogTest : ViewWindowFixture {
    void SetUp() override {
        ViewWindowFixture::SetUp();
        CC_Init(AppInstance);
        std::string path = WriteVol("box.vol", 64, 64, 32);
        ASSERT_NE(OpenFile(path.c_str()), 0);
        ASSERT_NE(CurrentView, nullptr);
        view = CurrentView;
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        ViewAllocFailCountdown = 0;
        ViewWindowFixture::TearDown();
    }
    HWND Open() {
        dialog = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_SLICES), FrameWindow,
                                   SliceDlgProc, (LPARAM)view);
        if (dialog) ShowWindow(dialog, SW_SHOW);
        return dialog;
    }
    void Press(int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        int n = (int)SendDlgItemMessage(dialog, IDC_SLICES_LIST, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            char line[64] = "";
            SendDlgItemMessage(dialog, IDC_SLICES_LIST, LB_GETTEXT, (WPARAM)i, (LPARAM)line);
            out.push_back(line);
        }
        return out;
    }
    std::string Text(int id) {
        char text[128] = "";
        GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }
    // Types into a numeric field and leaves it, as the user does.
    void TypeField(int id, const char *text) {
        HWND edit = nullptr;
        SendDlgItemMessage(dialog, id, CCM_GETEDIT, 0, (LPARAM)&edit);
        ASSERT_NE(edit, nullptr);
        SetWindowText(edit, text);
        SetFocus(edit);
        SetFocus(GetDlgItem(dialog, IDC_SLICES_LIST));
    }
    void GivePlanes(int count) {
        PlaneListFree(view->SectionPlanes, view->SectionPlaneCount);
        view->SectionPlanes = (SectionPlane *)std::malloc(sizeof(SectionPlane) * (size_t)count);
        for (int i = 0; i < count; i++)
            view->SectionPlanes[i] = {(float)i / (float)count, (int16_t)(i % 3), (int16_t)(100 + i),
                                      0, 0.5f};
        view->SectionPlaneCount = count;
    }

    // The preview's area in the dialog, as the dialog finds it.
    RECT PreviewRect() {
        RECT r;
        HWND control = GetDlgItem(dialog, IDC_SLICES_PREVIEW);
        GetClientRect(control, &r);
        MapWindowPoints(control, dialog, (POINT *)&r, 2);
        InflateRect(&r, -1, -1);
        return r;
    }
    // A point of the outline of the view's plane i in the Normal preview,
    // in the dialog's coordinates.
    POINT OutlinePoint(int i) {
        RECT r = PreviewRect();
        SliceBox box;
        SliceBoxNormal(&box, r.right - r.left, r.bottom - r.top, view);
        SliceDirections dirs;
        SliceDirectionsLoad(&dirs, view->Volume, view->UserSliceDirection);
        SliceOutlineShape shape =
            SliceOutline(box, dirs, view->SectionPlanes[i].Kind, view->SectionPlanes[i].Offset);
        EXPECT_GE(shape.Count, 1);
        EXPECT_GE(shape.Lines[0].Count, 2);
        const SlicePoint a = shape.Lines[0].Points[0], b = shape.Lines[0].Points[1];
        return {r.left + (a.X + b.X) / 2, r.top + (a.Y + b.Y) / 2};
    }
    void Mouse(UINT msg, int x, int y) {
        SendMessage(dialog, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }

    View *view = nullptr;
    HWND dialog = nullptr;
};

TEST_F(SlicesDialogTest, ANewXPlaneIsListedAndOkWritesIt) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SLICES_DELETE)));
    Press(IDC_SLICES_NEW_X);
    EXPECT_EQ(Lines(), std::vector<std::string>{"X\t 0.00\t1.00"});
    EXPECT_EQ(Text(IDC_SLICES_COUNT), "1");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_SLICES_DELETE)));
    EXPECT_EQ(view->SectionPlaneCount, 0);  // nothing before OK
    Press(IDOK);
    EXPECT_FALSE(IsWindowVisible(dialog));
    ASSERT_EQ(view->SectionPlaneCount, 1);
    EXPECT_EQ(view->SectionPlanes[0].Kind, PlaneKindX);
    EXPECT_FLOAT_EQ(view->SectionPlanes[0].Offset, 0.5f);
    EXPECT_FLOAT_EQ(view->SectionPlanes[0].Opacity, 1.0f);
    EXPECT_EQ(view->SectionPlanes[0].VariableOpacity, 0);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(SlicesDialogTest, TypedOffsetsOfAnAxisPlane) {
    struct Case {
        const char *typed;
        float stored;
        const char *line;
    } cases[] = {
        {"1", 1.0f, "X\t 1.00\t1.00"},
        {"-1", 0.0f, "X\t-1.00\t1.00"},
        {"0.5", 0.75f, "X\t 0.50\t1.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NE(Open(), nullptr);
        Press(IDC_SLICES_NEW_X);
        TypeField(IDC_SLICES_OFFSET, c.typed);
        EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
        Press(IDOK);
        ASSERT_EQ(view->SectionPlaneCount, 1);
        EXPECT_FLOAT_EQ(view->SectionPlanes[0].Offset, c.stored);
        DestroyWindow(dialog);
        PlaneListFree(view->SectionPlanes, view->SectionPlaneCount);
        view->SectionPlanes = nullptr;
        view->SectionPlaneCount = 0;
    }
}

// The directions are taken in order; a fourth is refused, while Clone adds
// another plane of the current direction with a new plane's defaults.
TEST_F(SlicesDialogTest, ObliqueTakesTheFreeDirectionAndRefusesAFourth) {
    view->SectionPlanes = (SectionPlane *)std::malloc(2 * sizeof(SectionPlane));
    view->SectionPlanes[0] = {0.3f, PlaneKindUser1, 7, 0, 0.5f};
    view->SectionPlanes[1] = {0.2f, PlaneKindUser3, 8, 0, 0.5f};
    view->SectionPlaneCount = 2;
    ASSERT_NE(Open(), nullptr);
    Press(IDC_SLICES_OBLIQUE);
    EXPECT_TRUE(MessageBoxHistory().empty());
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[2], "O\t 0.00\t1.00");
    Press(IDC_SLICES_OBLIQUE);
    EXPECT_EQ(Messages(), std::vector<std::string>{kNoFourth});
    EXPECT_EQ(Lines().size(), 3u);
    // The second plane, of User3, made current from the list.
    SendDlgItemMessage(dialog, IDC_SLICES_LIST, LB_SETCURSEL, 1, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SLICES_LIST, LBN_SELCHANGE), 0);
    Press(IDC_SLICES_CLONE);
    Press(IDOK);
    ASSERT_EQ(view->SectionPlaneCount, 4);
    const int16_t kinds[4] = {PlaneKindUser1, PlaneKindUser3, PlaneKindUser2, PlaneKindUser3};
    for (int i = 0; i < 4; i++) EXPECT_EQ(view->SectionPlanes[i].Kind, kinds[i]) << i;
    EXPECT_FLOAT_EQ(view->SectionPlanes[3].Offset, 0.0f);
    EXPECT_FLOAT_EQ(view->SectionPlanes[3].Opacity, 1.0f);
}

TEST_F(SlicesDialogTest, AThirtyThirdPlaneIsRefused) {
    GivePlanes(32);
    ASSERT_NE(Open(), nullptr);
    struct Case {
        int button;
        std::vector<std::string> messages;
    } cases[] = {
        {IDC_SLICES_NEW_X, {}},
        {IDC_SLICES_NEW_Z, {}},
        {IDC_SLICES_OBLIQUE, {kTooMany}},
        {IDC_SLICES_CLONE, {kTooMany}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        MessageBoxHistoryClear();
        Press(c.button);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Lines().size(), 32u);
    }
}

// A saved view may hold more planes than the table shows: those the user
// did not delete survive OK, in their order, and Delete All takes them too.
TEST_F(SlicesDialogTest, FortyPlanesSurviveOkAndDeleteAllLeavesNone) {
    GivePlanes(40);
    std::vector<SectionPlane> before(view->SectionPlanes, view->SectionPlanes + 40);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Lines().size(), 32u);
    EXPECT_EQ(Text(IDC_SLICES_COUNT), "40");
    Press(IDOK);
    ASSERT_EQ(view->SectionPlaneCount, 40);
    EXPECT_EQ(std::memcmp(view->SectionPlanes, before.data(), 40 * sizeof(SectionPlane)), 0);
    DestroyWindow(dialog);

    ASSERT_NE(Open(), nullptr);
    Press(IDC_SLICES_DELETE_ALL);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SLICES_DELETE)));
    Press(IDOK);
    EXPECT_EQ(view->SectionPlaneCount, 0);
    EXPECT_EQ(view->SectionPlanes, nullptr);
}

// OK used to free the view's planes before making the new array: a failed
// allocation lost them. Now the view keeps its planes, a message says so,
// and the dialog stays for Cancel.
TEST_F(SlicesDialogTest, AFailedAllocationOnOkKeepsTheViewsPlanes) {
    GivePlanes(3);
    std::vector<SectionPlane> before(view->SectionPlanes, view->SectionPlanes + 3);
    ASSERT_NE(Open(), nullptr);
    Press(IDC_SLICES_NEW_Y);
    ViewAllocFailCountdown = 1;
    Press(IDOK);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Couldn't allocate space for slices."});
    ASSERT_EQ(view->SectionPlaneCount, 3);
    EXPECT_EQ(std::memcmp(view->SectionPlanes, before.data(), 3 * sizeof(SectionPlane)), 0);
    Press(IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(dialog));
}

// Every change made in the dialog goes when it is cancelled: the View is
// as it was, byte for byte, and so are its planes.
TEST_F(SlicesDialogTest, CancelLeavesTheViewByteForByte) {
    GivePlanes(2);
    view->SectionPlanes[1].Kind = PlaneKindUser2;
    std::vector<unsigned char> viewBefore(sizeof(View));
    std::memcpy(viewBefore.data(), view, sizeof(View));
    std::vector<SectionPlane> planesBefore(view->SectionPlanes, view->SectionPlanes + 2);
    ASSERT_NE(Open(), nullptr);
    Press(IDC_SLICES_NEW_X);
    TypeField(IDC_SLICES_OFFSET, "0.25");
    Press(IDC_SLICES_ISOMETRIC);
    Press(IDC_SLICES_NORMAL);
    // Drag the first plane along its axis and turn the oblique direction.
    POINT at = OutlinePoint(0);
    Mouse(WM_LBUTTONDOWN, at.x, at.y);
    Mouse(WM_MOUSEMOVE, at.x + 9, at.y + 7);
    Mouse(WM_LBUTTONUP, at.x + 9, at.y + 7);
    SendDlgItemMessage(dialog, IDC_SLICES_LIST, LB_SETCURSEL, 1, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SLICES_LIST, LBN_SELCHANGE), 0);
    RECT p = PreviewRect();
    Mouse(WM_LBUTTONDOWN, p.left + 20, p.top + 20);
    Mouse(WM_MOUSEMOVE, p.right - 20, p.bottom - 20);
    Mouse(WM_LBUTTONUP, p.right - 20, p.bottom - 20);
    Press(IDC_SLICES_DELETE);
    Press(IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_EQ(std::memcmp(viewBefore.data(), view, sizeof(View)), 0);
    EXPECT_EQ(std::memcmp(planesBefore.data(), view->SectionPlanes, 2 * sizeof(SectionPlane)), 0);
}

// A drag ends when the dialog loses the mouse: later moves change nothing
// and the capture is not held, while the move made so far stays.
TEST_F(SlicesDialogTest, ADragEndsWhenTheCaptureIsLost) {
    GivePlanes(1);
    view->SectionPlanes[0] = {0.5f, PlaneKindX, 100, 0, 1.0f};
    ASSERT_NE(Open(), nullptr);
    POINT at = OutlinePoint(0);
    Mouse(WM_LBUTTONDOWN, at.x, at.y);
    EXPECT_EQ(GetCapture(), dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SLICES_LIST));
    Mouse(WM_MOUSEMOVE, at.x + 6, at.y - 6);
    const std::string moved = Lines().at(0);
    EXPECT_NE(moved, "X\t 0.00\t1.00");
    ReleaseCapture();
    EXPECT_NE(GetCapture(), dialog);
    Mouse(WM_MOUSEMOVE, at.x + 30, at.y - 30);
    Mouse(WM_LBUTTONUP, at.x + 30, at.y - 30);
    EXPECT_EQ(Lines().at(0), moved);
    Press(IDOK);
    ASSERT_EQ(view->SectionPlaneCount, 1);
    EXPECT_NE(view->SectionPlanes[0].Offset, 0.5f);
}

// Ids drawn from the counter may already be held by planes read from a
// file; the table gives every new plane one it does not hold.
TEST_F(SlicesDialogTest, NewPlanesGetIdsNoPlaneHolds) {
    GivePlanes(3);  // ids 100, 101, 102
    NextSurfaceId = 101;
    SliceTable table;
    SliceTableLoad(&table, view);
    for (int i = 0; i < 3; i++) ASSERT_GE(SliceTableAppend(&table, PlaneKindZ), 0);
    std::vector<int> ids;
    for (int i = 0; i < table.Count; i++) ids.push_back(table.Planes[i].Id);
    for (size_t i = 0; i < ids.size(); i++)
        for (size_t j = i + 1; j < ids.size(); j++) EXPECT_NE(ids[i], ids[j]) << i << " " << j;
}

}  // namespace
