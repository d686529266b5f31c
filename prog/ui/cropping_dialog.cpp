/*
 * Moves a view's crop box into six index fields and back, through the two callbacks that
 * ViewFieldsDialogProc receives in Cropping. Applying reads the fields first, then mends and
 * stores each axis, then updates the view's axis ranges.
 */
#include "ui/cropping_dialog.h"

#include <utility>

#include "controls/dialog_binding.h"
#include "dlgdefs.h"
#include "imaging/axes_defaults.h"
#include "platform/controls.h"
#include "ui/axis_index_fields.h"
#include "ui/view_fields_dialog.h"
#include "view.h"
#include "volume.h"

namespace {

const int kMinIds[3] = {IDC_AXIS_MIN_X, IDC_AXIS_MIN_Y, IDC_AXIS_MIN_Z};
const int kMaxIds[3] = {IDC_AXIS_MAX_X, IDC_AXIS_MAX_Y, IDC_AXIS_MAX_Z};

void FieldsShow(HWND dialog, const View *view) {
    AxisIndexFieldsSetup(dialog, kMinIds, view->CropMin, view->Volume);
    AxisIndexFieldsSetup(dialog, kMaxIds, view->CropMax, view->Volume);
    AxisIndexRangesShow(dialog, view->Volume);
}

bool FieldsApply(HWND dialog, View *view) {
    int32_t min[3], max[3];
    for (int i = 0; i < 3; i++) {
        min[i] = DlgIntGetValue(dialog, kMinIds[i]);
        max[i] = DlgIntGetValue(dialog, kMaxIds[i]);
    }
    for (int i = 0; i < 3; i++) {
        CropIntervalMend(&min[i], &max[i], AxisSampleCount(view->Volume, i));
        view->CropMin[i] = min[i];
        view->CropMax[i] = max[i];
    }
    // Comes after the loop, so it never sees a half-changed crop box.
    AxesUpdateRanges(view);
    return true;
}

ViewFieldsDialog Cropping = {FieldsShow, FieldsApply, true, nullptr};

}  // namespace

// For n = 10, 7..3 becomes 3..7, 5..5 becomes 4..5 and 0..0 becomes 0..1. Neither end is clamped,
// so the caller must pass indices within 0..n-1.
void CropIntervalMend(int32_t *min, int32_t *max, int32_t n) {
    if (*max < *min) std::swap(*min, *max);
    if (*min != *max || n <= 1) return;
    if (*min > 0)
        --*min;
    else
        *max = 1;
}

INT_PTR CroppingDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ViewFieldsDialogProc(&Cropping, dialog, msg, wParam, lParam);
}
