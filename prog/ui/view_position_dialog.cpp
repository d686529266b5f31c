// The Set View Position dialog.
#include "ui/view_position_dialog.h"

#include "controls/dialog_binding.h"
#include "dlgdefs.h"
#include "platform/dialogs.h"
#include "scene/dialog_fields.h"
#include "transform.h"
#include "ui/mouse_manipulation.h"

namespace {

const int kAngleIds[3] = {IDC_VIEWPOS_ANGLE_X, IDC_VIEWPOS_ANGLE_Y, IDC_VIEWPOS_ANGLE_Z};
const int kMoveIds[3] = {IDC_VIEWPOS_MOVE_X, IDC_VIEWPOS_MOVE_Y, IDC_VIEWPOS_MOVE_Z};

Transform *EditedTransform(HWND dialog) {
    return reinterpret_cast<Transform *>(GetWindowLongPtr(dialog, DWLP_USER));
}

void FieldsShow(HWND dialog, Transform *t) {
    float a[3];
    TransformToEuler(t, &a[0], &a[1], &a[2]);
    for (int i = 0; i < 3; i++) DlgSetItemFloat(dialog, kAngleIds[i], a[i], "%6.2f");
    DlgFltSetup(dialog, IDC_VIEWPOS_SCALE, t->Scale, 0.01f, 100.0f, "%6.3f");
    DlgFltSetStep(dialog, IDC_VIEWPOS_SCALE, 0.1f);
    for (int i = 0; i < 3; i++) DlgSetItemFloat(dialog, kMoveIds[i], t->Translation[i], "%6.3f");
}

// False, with the transform untouched, when a field was refused (it has
// said so and holds the focus).
bool FieldsApply(HWND dialog, Transform *t) {
    float a[3];
    for (int i = 0; i < 3; i++)
        if (!DlgGetItemFloat(dialog, kAngleIds[i], &a[i])) return false;
    // Read the scale first: its check may warn, and nothing is changed
    // before every field has been read.
    float scale = DlgFltGetValue(dialog, IDC_VIEWPOS_SCALE);
    float move[3];
    for (int i = 0; i < 3; i++)
        if (!DlgGetItemFloat(dialog, kMoveIds[i], &move[i])) return false;
    TransformFromEuler(t, a[0], a[1], a[2]);
    t->Scale = scale;
    for (int i = 0; i < 3; i++) t->Translation[i] = move[i];
    return true;
}

}  // namespace

INT_PTR ViewPosDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        Transform *t = reinterpret_cast<Transform *>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, (LONG_PTR)t);
        if (!t) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        FieldsShow(dialog, t);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            Transform *t = EditedTransform(dialog);
            // A refused field keeps the dialog open for the user to mend it.
            if (t && !FieldsApply(dialog, t)) return TRUE;
            EndDialog(dialog, t ? 1 : 0);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}
