/*
 * Fills the Volume Info dialog for a ".vxl" file by handing the shared dialog procedure a function
 * that reads the dimensions.
 */
#include "formats/compressed_volume_info.h"

#include <cstdint>

#include "dlgdefs.h"
#include "formats/compressed_volume.h"
#include "formats/volume_info_dialog.h"
#include "platform/message_box.h"
#include "platform/user.h"
#include "scene/dialog_fields.h"

namespace {

// A stored 0xFFFFFFFF arrives as -1 and is shown as 4294967295.
void VxlInfoFill(HWND dialog, const char *path) {
    int nx = 0, ny = 0, nz = 0;
    if (!VxlReadDimensions(path, &nx, &ny, &nz)) return;
    // The directory's numbers are shown as the unsigned values they are.
    VolumeInfoShowSize(dialog, static_cast<unsigned>(nx), static_cast<unsigned>(ny),
                       static_cast<unsigned>(nz));
}

}  // namespace

INT_PTR VxlInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return VolumeInfoDialogProc(dialog, message, wParam, lParam, VxlInfoFill);
}
