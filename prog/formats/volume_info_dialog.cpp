/*
 * Fills the size fields of an info dialog and handles its messages, leaving the rest of the
 * content to the caller's fill function.
 */
#include "formats/volume_info_dialog.h"

#include "dlgdefs.h"
#include "platform/user.h"
#include "scene/dialog_fields.h"

void VolumeInfoShowSize(HWND dialog, unsigned nx, unsigned ny, unsigned nz) {
    SetDlgItemInt(dialog, IDC_VOLINFO_WIDTH, nx, FALSE);
    SetDlgItemInt(dialog, IDC_VOLINFO_HEIGHT, ny, FALSE);
    SetDlgItemInt(dialog, IDC_VOLINFO_DEPTH, nz, FALSE);
    // The product in double: three 32-bit dimensions overflow any integer.
    const double voxels = static_cast<double>(nx) * ny * nz;
    // 512 x 512 x 100 gives 26214400 voxels, shown as 26.2144.
    DlgSetItemFloat(dialog, IDC_VOLINFO_MEGAVOXELS, static_cast<float>(voxels) * 0.000001f, "%g");
}

INT_PTR VolumeInfoDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam,
                             void (*fill)(HWND dialog, const char *path)) {
    switch (msg) {
    // lParam carries the path in this message only, so fill must take all it needs from it now.
    case WM_INITDIALOG: fill(dialog, reinterpret_cast<const char *>(lParam)); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        // Esc and the close box arrive as IDCANCEL too, so WM_CLOSE needs no case.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
