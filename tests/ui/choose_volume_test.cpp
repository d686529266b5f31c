/*
 * Tests the dialog that lets the user pick one of the loaded volumes. The first test creates the
 * dialog modeless and sends it commands directly, to check the list and the OK button. The second
 * runs the modal ChooseVolume, which returns only once the dialog closes, so its mouse input comes
 * from a scripted step run by the idle hook. Both fill the list by creating volumes first.
 */
#include "dlgdefs.h"
#include "frame_fixture.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/window_internal.h"
#include "support/input_script.h"
#include "support/window_test_support.h"
#include "ui/choose_volume.h"

namespace {

struct ChooseVolumeTest : RunningFrame {};

// Reads the list box line by line in display order. The buffer holds 255 characters and the
// terminator, so the names used have to be shorter.
std::vector<std::string> ListLines(HWND dlg) {
    std::vector<std::string> out;
    int n = (int)SendDlgItemMessage(dlg, IDC_CHOOSE_VOLUME_LIST, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char text[256];
        SendDlgItemMessage(dlg, IDC_CHOOSE_VOLUME_LIST, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        out.push_back(text);
    }
    return out;
}

TEST_F(ChooseVolumeTest, ListsTheVolumesNewestFirstAndNeedsAChoice) {
    // Created in the order Zeta, alpha, mid, which the list shows reversed. Alphabetical order
    // would put alpha first, so a sorted list would fail. The lines drop the folder and show Zeta
    // in lower case.
    ASSERT_NE(VolumeCreate(2, 2, 2, "/d/Zeta.vol"), nullptr);
    ASSERT_NE(VolumeCreate(2, 2, 2, "/d/alpha.vol"), nullptr);
    ASSERT_NE(VolumeCreate(2, 2, 2, "/d/mid.vol"), nullptr);
    HWND dlg = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_CHOOSE_VOLUME), FrameWindow,
                                 ChooseVolumeDlgProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    // Unsorted: the order of VolumeList.
    EXPECT_EQ(ListLines(dlg), (std::vector<std::string>{"mid.vol", "alpha.vol", "zeta.vol"}));
    // OK without a choice leaves the dialog up.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_TRUE(IsWindowVisible(dlg));
    SendDlgItemMessage(dlg, IDC_CHOOSE_VOLUME_LIST, LB_SETCURSEL, 1, 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_FALSE(IsWindowVisible(dlg));
    // OK only hides a modeless dialog here, so the test destroys it itself.
    DestroyWindow(dlg);
}

// The user's double click: two presses and releases at one point.
void DoubleClickAt(POINT p) {
    for (int i = 0; i < 2; i++) {
        // The pointer moves to the spot before each press, and the last argument is the button
        // state after the event: held on the press, 0 on the release.
        window_test::InjectMouse(BackendEventMouseMove, p.x, p.y, 0, 0);
        window_test::InjectMouse(BackendEventMouseDown, p.x, p.y, BACKEND_BUTTON_LEFT,
                                 BACKEND_BUTTON_LEFT);
        window_test::InjectMouse(BackendEventMouseUp, p.x, p.y, BACKEND_BUTTON_LEFT, 0);
    }
}

TEST_F(ChooseVolumeTest, ADoubleClickOnALineOrInTheDialogActsAsOk) {
    ASSERT_NE(VolumeCreate(2, 2, 2, "/d/a.vol"), nullptr);
    ASSERT_NE(VolumeCreate(2, 2, 2, "/d/b.vol"), nullptr);
    ASSERT_NE(VolumeCreate(2, 2, 2, "/d/c.vol"), nullptr);
    struct Case {
        const char *where;
        bool onTheLine;
    } const cases[] = {{"on the list line", true}, {"in the dialog's body", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        Steps() = DialogScript{};
        // Has to be in place before ChooseVolume is called, since nothing after that call runs
        // while the dialog is up.
        WindowSetIdleHook(DialogScriptIdle);
        bool onTheLine = c.onTheLine;
        Steps().steps.push_back([onTheLine] {
            HWND dlg = GetActiveWindow();
            HWND list = GetDlgItem(dlg, IDC_CHOOSE_VOLUME_LIST);
            // OK needs a chosen line, and a click in the dialog's body chooses none, so the line
            // is selected beforehand in both cases.
            SendMessage(list, LB_SETCURSEL, 1, 0);
            RECT r;
            POINT p;
            if (onTheLine) {
                // The rectangle is in the list's client coordinates, while injected mouse events
                // take screen coordinates, hence the conversion.
                SendMessage(list, LB_GETITEMRECT, 1, (LPARAM)&r);
                p = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                ClientToScreen(list, &p);
            } else {
                // Below the list, left of the buttons: no control is there.
                GetClientRect(dlg, &r);
                p = POINT{4, r.bottom - 4};
                ClientToScreen(dlg, &p);
            }
            DoubleClickAt(p);
        });
        EXPECT_EQ(ChooseVolume(FrameWindow), 1);
        EXPECT_FALSE(Steps().stuck) << "the double click left the dialog up";
        WindowSetIdleHook(nullptr);
    }
}

}  // namespace
