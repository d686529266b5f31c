/*
 * Reads the three leading dimension bytes of a volume file and shows them in the shared volume
 * info dialog, to which it hands AvsInfoFill as the callback that fills the fields.
 */
#include "formats/small_volume_info.h"

#include <cstdio>

#include "dlgdefs.h"
#include "formats/volume_info_dialog.h"
#include "platform/message_box.h"
#include "platform/user.h"
#include "scene/dialog_fields.h"

bool AvsReadDimensions(const char *path, int *nx, int *ny, int *nz) {
    *nx = *ny = *nz = 0;
    if (!path) return false;
    FILE *f = fopen(path, "rb");
    if (!f) return false;
    int d[3];
    bool ok = true;
    for (int &v : d) {
        // Kept as int so that EOF stays distinct from the byte 255. The outputs keep their zeros
        // unless all three bytes are there.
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
    VolumeInfoShowSize(dialog, (unsigned)nx, (unsigned)ny, (unsigned)nz);
}

}  // namespace

INT_PTR AvsVolumeInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return VolumeInfoDialogProc(dialog, message, wParam, lParam, AvsInfoFill);
}
