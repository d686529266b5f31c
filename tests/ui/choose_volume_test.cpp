#include "dlgdefs.h"
#include "frame_fixture.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "ui/choose_volume.h"

namespace {

struct ChooseVolumeTest : RunningFrame {};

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
    DestroyWindow(dlg);
}

}  // namespace
