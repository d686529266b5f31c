#include "formats/import_template_info.h"

#include <cstdlib>

#include "dlgdefs.h"
#include "formats/import_template_file.h"
#include "formats/raw_import.h"
#include "platform/user.h"
#include "scene/dlg_items.h"

namespace {

void TemplateInfoFill(HWND dialog, const char *path)
{
    ImportTemplate t;
    ImportTemplateInit(&t);
    if (path)
        ImportTemplateRead(&t, path);
    std::free(t.Name);
    t.Name = nullptr;
    if (!ImportTemplateValid(&t))
        return;
    SetDlgItemInt(dialog, IDC_VOLINFO_WIDTH, static_cast<UINT>(t.Nx), FALSE);
    SetDlgItemInt(dialog, IDC_VOLINFO_HEIGHT, static_cast<UINT>(t.Ny), FALSE);
    SetDlgItemInt(dialog, IDC_VOLINFO_DEPTH, static_cast<UINT>(t.Nz), FALSE);
    // The product in double: three 31-bit dimensions overflow any integer
    // the dialog could show, and a float would round small volumes.
    double voxels = static_cast<double>(t.Nx) * t.Ny * t.Nz;
    DlgSetItemFloat(dialog, IDC_VOLINFO_MEGAVOXELS, static_cast<float>(voxels * 0.000001), "%g");
}

}  // namespace

INT_PTR TemplateInfoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: TemplateInfoFill(dialog, reinterpret_cast<const char *>(lParam)); return TRUE;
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
