#include "ui/render_options_dialog.h"

#include "controls/dialog_binding.h"
#include "dlgdefs.h"
#include "platform/controls.h"
#include "ui/view_fields_dialog.h"
#include "view.h"

namespace {

constexpr int kPixelScaleMax = 16;

void FieldsShow(HWND dialog, const View *view) {
    DlgFltSetup(dialog, IDC_RENDOPT_PERSPECTIVE, view->Perspective, 0.0f, 1.0f, "%4.2f");
    DlgFltSetStep(dialog, IDC_RENDOPT_PERSPECTIVE, 0.05f);
    DlgIntSetup(dialog, IDC_RENDOPT_PIXEL_SCALE, view->PixmapBlockSize, 1, kPixelScaleMax, "%d");
    CheckDlgButton(dialog, IDC_RENDOPT_INTERPOLATE,
                   view->Interpolate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_RENDOPT_OVERSAMPLE, view->OverSample ? BST_CHECKED : BST_UNCHECKED);
}

template <typename T> bool Update(T *field, T value) {
    if (*field == value) return false;
    *field = value;
    return true;
}

// A switch that reads as on keeps its stored value while its box stays
// checked; it becomes 1 or 0 only when the box changed it.
bool UpdateSwitch(int32_t *field, bool on) {
    if ((*field != 0) == on) return false;
    *field = on ? 1 : 0;
    return true;
}

// Whether any setting changed. The fields are read before anything is
// written: a read may warn and correct the entry.
bool FieldsApply(HWND dialog, View *view) {
    float perspective = DlgFltGetValue(dialog, IDC_RENDOPT_PERSPECTIVE);
    int32_t blockSize = DlgIntGetValue(dialog, IDC_RENDOPT_PIXEL_SCALE);
    bool interpolate = IsDlgButtonChecked(dialog, IDC_RENDOPT_INTERPOLATE) == BST_CHECKED;
    bool overSample = IsDlgButtonChecked(dialog, IDC_RENDOPT_OVERSAMPLE) == BST_CHECKED;
    bool changed = Update(&view->Perspective, perspective);
    changed |= Update(&view->PixmapBlockSize, blockSize);
    changed |= UpdateSwitch(&view->Interpolate, interpolate);
    changed |= UpdateSwitch(&view->OverSample, overSample);
    return changed;
}

ViewFieldsDialog RenderingOptions = {FieldsShow, FieldsApply, false, nullptr};

}  // namespace

INT_PTR RenderingOptionsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ViewFieldsDialogProc(&RenderingOptions, dialog, msg, wParam, lParam);
}
