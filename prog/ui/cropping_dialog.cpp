#include "ui/cropping_dialog.h"

#include <utility>

#include "controls/dialog_binding.h"
#include "dlgdefs.h"
#include "imaging/axes_defaults.h"
#include "platform/controls.h"
#include "ui/axis_index_fields.h"
#include "view.h"
#include "volume.h"

namespace {

View *EditedView = nullptr;

const int kMinIds[3] = {IDC_AXIS_MIN_X, IDC_AXIS_MIN_Y, IDC_AXIS_MIN_Z};
const int kMaxIds[3] = {IDC_AXIS_MAX_X, IDC_AXIS_MAX_Y, IDC_AXIS_MAX_Z};

void FieldsApply(HWND dialog, View *view) {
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
    AxesUpdateRanges(view);
}

}  // namespace

void CropIntervalMend(int32_t *min, int32_t *max, int32_t n) {
    if (*max < *min) std::swap(*min, *max);
    if (*min != *max || n <= 1) return;
    if (*min > 0)
        --*min;
    else
        *max = 1;
}

INT_PTR CroppingDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        EditedView = reinterpret_cast<View *>(lParam);
        if (!EditedView || !EditedView->Volume) {
            EditedView = nullptr;
            EndDialog(dialog, 0);
            return TRUE;
        }
        AxisIndexFieldsSetup(dialog, kMinIds, EditedView->CropMin, EditedView->Volume);
        AxisIndexFieldsSetup(dialog, kMaxIds, EditedView->CropMax, EditedView->Volume);
        AxisIndexRangesShow(dialog, EditedView->Volume);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (EditedView) FieldsApply(dialog, EditedView);
            EndDialog(dialog, EditedView ? 1 : 0);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_DESTROY: EditedView = nullptr; return FALSE;
    }
    return FALSE;
}
