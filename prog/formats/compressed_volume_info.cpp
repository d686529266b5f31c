#include "formats/compressed_volume_info.h"

#include <cstdint>

#include "dlgdefs.h"
#include "formats/compressed_volume.h"
#include "platform/message_box.h"
#include "platform/user.h"
#include "scene/dlg_items.h"

namespace {

void VxlInfoFill(HWND dialog, const char *path)
{
    int nx = 0, ny = 0, nz = 0;
    if (!VxlReadDimensions(path, &nx, &ny, &nz))
        return;
    // The directory's numbers are shown as the unsigned values they are.
    SetDlgItemInt(dialog, IDC_VOLINFO_WIDTH, static_cast<UINT>(nx), FALSE);
    SetDlgItemInt(dialog, IDC_VOLINFO_HEIGHT, static_cast<UINT>(ny), FALSE);
    SetDlgItemInt(dialog, IDC_VOLINFO_DEPTH, static_cast<UINT>(nz), FALSE);
    const double voxels = static_cast<double>(static_cast<UINT>(nx)) * static_cast<UINT>(ny) * static_cast<UINT>(nz);
    DlgSetItemFloat(dialog, IDC_VOLINFO_MEGAVOXELS, static_cast<float>(voxels) * 0.000001f, "%g");
}

}  // namespace

INT_PTR VxlInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        VxlInfoFill(dialog, reinterpret_cast<const char *>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
