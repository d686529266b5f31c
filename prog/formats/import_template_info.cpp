/*
 * Supplies the fill step of the shared volume info dialog: the template file is read into a local
 * ImportTemplate, and its size is shown if valid.
 */
#include "formats/import_template_info.h"

#include <cstdlib>

#include "formats/import_template_file.h"
#include "formats/raw_import.h"
#include "formats/volume_info_dialog.h"

namespace {

void TemplateInfoFill(HWND dialog, const char *path) {
    ImportTemplate t;
    ImportTemplateInit(&t);
    if (path) ImportTemplateRead(&t, path);
    // Reading can allocate Name; freeing it before the validity test covers both ways out.
    std::free(t.Name);
    t.Name = nullptr;
    if (!ImportTemplateValid(&t)) return;
    VolumeInfoShowSize(dialog, static_cast<unsigned>(t.Nx), static_cast<unsigned>(t.Ny),
                       static_cast<unsigned>(t.Nz));
}

}  // namespace

INT_PTR TemplateInfoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return VolumeInfoDialogProc(dialog, msg, wParam, lParam, TemplateInfoFill);
}
