/*
 * Runs a modal list of the loaded volumes and returns the chosen position. The list is filled by
 * walking VolumeList, and OK and a double click end through the same check for a selection.
 */
#include "ui/choose_volume.h"

#include "dlgdefs.h"
#include "globals.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "volume.h"

namespace {

void ChooseVolumeOk(HWND dialog) {
    LRESULT sel = SendDlgItemMessage(dialog, IDC_CHOOSE_VOLUME_LIST, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives a negative value when nothing is selected. The dialog then stays open.
    if (sel < 0) {
        MessageBeep(0);
        return;
    }
    EndDialog(dialog, (INT_PTR)sel);
}

}  // namespace

INT_PTR ChooseVolumeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        // The row number is the result, so a volume without a name still gets a line, and the list
        // box must keep this order.
        for (Volume *v = VolumeList; v; v = v->Next)
            SendDlgItemMessage(dialog, IDC_CHOOSE_VOLUME_LIST, LB_ADDSTRING, 0,
                               (LPARAM)(v->Name ? v->Name : ""));
        return TRUE;
    case WM_LBUTTONDBLCLK: ChooseVolumeOk(dialog); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: ChooseVolumeOk(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, -1); return TRUE;
        case IDC_CHOOSE_VOLUME_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK) ChooseVolumeOk(dialog);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

int ChooseVolume(HWND owner) {
    INT_PTR r = DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_CHOOSE_VOLUME), owner,
                               ChooseVolumeDlgProc, 0);
    // Cancel and a dialog that could not be made look alike to the caller.
    return r < 0 ? -1 : (int)r;
}
