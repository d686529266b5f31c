/*
 * Moves a view's cut, with its plane index and side per axis and its on/off state, into the
 * dialog's controls and back. The two callbacks in Cutout do this when ViewFieldsDialogProc calls
 * them.
 */
#include "ui/cutout_dialog.h"

#include "controls/dialog_binding.h"
#include "dlgdefs.h"
#include "platform/controls.h"
#include "ui/axis_index_fields.h"
#include "ui/view_fields_dialog.h"
#include "view.h"

namespace {

const int kAtIds[3] = {IDC_CUTOUT_AT_X, IDC_CUTOUT_AT_Y, IDC_CUTOUT_AT_Z};
const int kLessIds[3] = {IDC_CUTOUT_LESS_X, IDC_CUTOUT_LESS_Y, IDC_CUTOUT_LESS_Z};
const int kGreaterIds[3] = {IDC_CUTOUT_GREATER_X, IDC_CUTOUT_GREATER_Y, IDC_CUTOUT_GREATER_Z};

void FieldsShow(HWND dialog, const View *view) {
    AxisIndexFieldsSetup(dialog, kAtIds, view->SlicePlanes, view->Volume);
    AxisIndexRangesShow(dialog, view->Volume);
    // CheckRadioButton clears the buttons whose ids lie from less to greater, so no other axis's
    // button may have an id in between. A SliceDir other than 1 shows as less.
    for (int i = 0; i < 3; i++)
        CheckRadioButton(dialog, kLessIds[i], kGreaterIds[i],
                         view->SliceDir[i] == 1 ? kGreaterIds[i] : kLessIds[i]);
    CheckDlgButton(dialog, IDC_CUTOUT_ACTIVE, view->SliceValid ? BST_CHECKED : BST_UNCHECKED);
}

bool FieldsApply(HWND dialog, View *view) {
    int32_t at[3];
    for (int i = 0; i < 3; i++) at[i] = DlgIntGetValue(dialog, kAtIds[i]);
    for (int i = 0; i < 3; i++) {
        view->SlicePlanes[i] = at[i];
        // Only the greater button is asked; anything but a check there stores 0.
        view->SliceDir[i] = IsDlgButtonChecked(dialog, kGreaterIds[i]) == BST_CHECKED ? 1 : 0;
    }
    view->SliceValid = IsDlgButtonChecked(dialog, IDC_CUTOUT_ACTIVE) == BST_CHECKED ? 1 : 0;
    return true;
}

ViewFieldsDialog Cutout = {FieldsShow, FieldsApply, true, nullptr};

}  // namespace

INT_PTR CutoutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ViewFieldsDialogProc(&Cutout, dialog, msg, wParam, lParam);
}
