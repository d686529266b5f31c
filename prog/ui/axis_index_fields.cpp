/*
 * Fills the dialogs' voxel-index edits and range columns from the volume's sample counts, both
 * through AxisSampleCount so that their limits agree.
 */
#include "ui/axis_index_fields.h"

#include <algorithm>
#include <cstdio>

#include "controls/dialog_binding.h"
#include "dlgdefs.h"
#include "platform/dialogs.h"
#include "volume.h"

namespace {

const int kLowIds[3] = {IDC_AXIS_LOW_X, IDC_AXIS_LOW_Y, IDC_AXIS_LOW_Z};
const int kHighIds[3] = {IDC_AXIS_HIGH_X, IDC_AXIS_HIGH_Y, IDC_AXIS_HIGH_Z};

}  // namespace

int32_t AxisSampleCount(const Volume *volume, int axis) {
    const int32_t n[3] = {volume->Nx, volume->Ny, volume->Nz};
    // Holding the count at 1 keeps the last index from going negative: a size of 0 gives the range
    // 0 to 0.
    return std::max(n[axis], 1);
}

void AxisIndexFieldsSetup(HWND dialog, const int ids[3], const int32_t values[3],
                          const Volume *volume) {
    for (int axis = 0; axis < 3; axis++)
        DlgIntSetup(dialog, ids[axis], values[axis], 0, AxisSampleCount(volume, axis) - 1, "%d");
}

void AxisIndexRangesShow(HWND dialog, const Volume *volume) {
    for (int axis = 0; axis < 3; axis++) {
        SetDlgItemText(dialog, kLowIds[axis], "0");
        char text[16];
        // The largest 32-bit index has ten digits, which fits with its terminator.
        std::snprintf(text, sizeof text, "%d", AxisSampleCount(volume, axis) - 1);
        SetDlgItemText(dialog, kHighIds[axis], text);
    }
}
