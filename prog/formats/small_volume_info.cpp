#include "formats/small_volume_info.h"

#include <cstdio>

#include "dlgdefs.h"
#include "platform/message_box.h"
#include "platform/user.h"
#include "scene/dlg_items.h"

bool AvsReadDimensions(const char *path, int *nx, int *ny, int *nz) {
    *nx = *ny = *nz = 0;
    if (!path) return false;
    FILE *f = fopen(path, "rb");
    if (!f) return false;
    int d[3];
    bool ok = true;
    for (int &v : d) {
        v = fgetc(f);
        if (v == EOF) ok = false;
    }
    fclose(f);
    if (!ok) return false;
    *nx = d[0];
    *ny = d[1];
    *nz = d[2];
    return true;
}

namespace {

void AvsInfoFill(HWND dialog, const char *path) {
    int nx, ny, nz;
    if (!AvsReadDimensions(path, &nx, &ny, &nz)) return;
    SetDlgItemInt(dialog, IDC_VOLINFO_WIDTH, (UINT)nx, FALSE);
    SetDlgItemInt(dialog, IDC_VOLINFO_HEIGHT, (UINT)ny, FALSE);
    SetDlgItemInt(dialog, IDC_VOLINFO_DEPTH, (UINT)nz, FALSE);
    // At most 255^3 voxels: exact in a float before the scaling.
    float voxels = (float)(nx * ny * nz);
    DlgSetItemFloat(dialog, IDC_VOLINFO_MEGAVOXELS, voxels * 0.000001f, "%g");
}

}  // namespace

INT_PTR AvsVolumeInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: AvsInfoFill(dialog, reinterpret_cast<const char *>(lParam)); return TRUE;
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
