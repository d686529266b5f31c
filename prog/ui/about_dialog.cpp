/*
 * Fills the About box once, as it opens, so its memory figures are those of that moment and stay
 * unchanged while the box is up. The procedure keeps no state between messages.
 */
#include "ui/about_dialog.h"

#include <cstdio>

#include "core/error_box.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "scene/volume_list.h"
#include "ui/dialog_run.h"
#include "ui/support_info.h"

namespace {

void SetMegabytes(HWND dialog, int id, float mb) {
    char text[64];
    snprintf(text, sizeof text, "%.2f MB", (double)mb);
    SetDlgItemText(dialog, id, text);
}

}  // namespace

INT_PTR AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetMegabytes(dialog, IDC_ABOUT_VOLUMES_MB, VolumeMemoryMB());
        SetMegabytes(dialog, IDC_ABOUT_VIEWS_MB, ViewMemoryMB());
        SetDlgItemText(dialog, IDC_ABOUT_VERSION, "Version: 1.00");
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        // Esc and the close box arrive as IDCANCEL, so both ways out end with 1 and the result
        // tells nothing.
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        // The support box is owned by this dialog, which stays open.
        case IDC_ABOUT_SUPPORT: SupportDialogShow(dialog); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

void AboutDialogShow(HWND owner) { DialogRun(owner, DLG_ABOUT, AboutDlgProc, 0, "About"); }
