// The Axes dialog.
#include "ui/axes_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "axes_settings.h"
#include "controls/control_library.h"
#include "controls/dialog_binding.h"
#include "core/str_dup.h"
#include "dlgdefs.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "scene/dialog_fields.h"
#include "ui/axis_tick_rules.h"
#include "ui/color_chooser.h"
#include "ui/overlay_dialog_common.h"
#include "view.h"

namespace {

// Format is the printf format kept in the view's NumFormat, and Shown is its line in the combo
// box: "%2.1f" is listed as F2.1.
struct NumberFormat {
    const char *Format;
    const char *Shown;
};
// FormatsFill adds these in order and FormatTake uses the selected row as an index here, so the
// combo box has to keep the order of insertion.
const NumberFormat kNumberFormats[] = {
    {"%1.0f", "F1.0"}, {"%2.1f", "F2.1"}, {"%3.2f", "F3.2"}, {"%4.3f", "F4.3"}, {"%5.4f", "F5.4"},
    {"%1.0e", "E1.0"}, {"%2.1e", "E2.1"}, {"%3.2e", "E3.2"}, {"%4.3e", "E4.3"}, {"%5.4e", "E5.4"},
};
const int kAxisRadios[3] = {IDC_AXES_X, IDC_AXES_Y, IDC_AXES_Z};
const int kTickFields[5] = {IDC_AXES_MAJOR_TICKS, IDC_AXES_MAJOR_STEP, IDC_AXES_MAJOR_AT,
                            IDC_AXES_MINOR_PER_MAJOR, IDC_AXES_MAJOR_PER_NUMBER};
// The longest label taken from the field, in characters.
const int kLabelLength = 62;

// The dialog is modal: one runs at a time.
View *g_view = nullptr;
// The axis being edited, 0 to 2 for X, Y and Z, as an index into Axes.Spec.
int g_axis = 0;
AxesSettings g_saved;

// Needs g_view, so it may be called only between a successful Init and End.
AxisSpec &Current() { return g_view->Axes.Spec[g_axis]; }

// An axis with no span keeps its ticks: its fields show them greyed.
void AxisShow(HWND dialog) {
    const AxisSpec &axis = Current();
    bool editable = AxisTicksEditable(axis);
    double span = AxisSpan(axis);
    // Without a span the limits are built on 1 instead, so the greyed fields still get a range
    // that is not empty. With a span of 50 the step runs from 0.05 to 50 and moves by 0.5.
    float r = editable ? static_cast<float>(span) : 1.0f;
    float low = static_cast<float>(AxisLow(axis)), high = static_cast<float>(AxisHigh(axis));
    DlgFltSetup(dialog, IDC_AXES_MAJOR_STEP, axis.MajorTickStep, 0.001f * r, r, "%g");
    DlgFltSetStep(dialog, IDC_AXES_MAJOR_STEP, 0.01f * r);
    DlgFltSetup(dialog, IDC_AXES_MAJOR_AT, axis.MajorTickAt, low, editable ? high : low + 1.0f,
                "%g");
    DlgFltSetStep(dialog, IDC_AXES_MAJOR_AT, 0.01f * r);
    DlgIntSetup(dialog, IDC_AXES_MAJOR_TICKS, axis.MajorTicks, 1, kMaxMajorTicks, nullptr);
    DlgIntSetup(dialog, IDC_AXES_MAJOR_PER_NUMBER, axis.MajorPerNumber, 1, kMaxMajorTicks, nullptr);
    DlgIntSetup(dialog, IDC_AXES_MINOR_PER_MAJOR, axis.MinorPerMajor, 1, kMaxMajorTicks, nullptr);
    for (int id : kTickFields) {
        if (editable)
            DlgEnableItem(dialog, id);
        else
            DlgDisableItem(dialog, id);
    }
    SetDlgItemText(dialog, IDC_AXES_LABEL, axis.Label ? axis.Label : "");
}

// Replaces the current axis's label with the field's text, cut at kLabelLength characters. The
// axis owns its label, so the old one is freed first. A failed StrDup leaves a null label, which
// AxisShow displays as empty text.
void LabelTake(HWND dialog) {
    char text[kLabelLength + 1] = "";
    GetDlgItemText(dialog, IDC_AXES_LABEL, text, sizeof text);
    AxisSpec &axis = Current();
    std::free(axis.Label);
    axis.Label = StrDup(text);
}

void FormatsFill(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_AXES_FORMAT);
    // A stored format that is not in the table leaves the combo box without a selection, and
    // FormatTake then keeps that format as it is.
    int selected = -1;
    for (int i = 0; i < (int)(sizeof kNumberFormats / sizeof kNumberFormats[0]); i++) {
        SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)kNumberFormats[i].Shown);
        if (std::strcmp(g_view->Axes.NumFormat, kNumberFormats[i].Format) == 0) selected = i;
    }
    SendMessage(combo, CB_SETCURSEL, (WPARAM)selected, 0);
}

void FormatTake(HWND dialog) {
    LRESULT row = SendDlgItemMessage(dialog, IDC_AXES_FORMAT, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers with a negative value when no row is selected.
    if (row < 0 || row >= (LRESULT)(sizeof kNumberFormats / sizeof kNumberFormats[0])) return;
    std::strncpy(g_view->Axes.NumFormat, kNumberFormats[row].Format,
                 sizeof g_view->Axes.NumFormat - 1);
    // strncpy writes no terminator when the source fills the space, so the last byte is set by
    // hand.
    g_view->Axes.NumFormat[sizeof g_view->Axes.NumFormat - 1] = '\0';
}

// Sets g_view before the fields are filled, because FormatsFill and AxisShow read the settings
// through it. On false the caller has to clear it again.
bool Init(HWND dialog, View *view) {
    g_view = view;
    if (!view || !AxesSettingsCopy(&g_saved, view->Axes)) return false;
    g_axis = 0;
    FormatsFill(dialog);
    AxisShow(dialog);
    CheckRadioButton(dialog, IDC_AXES_X, IDC_AXES_Z, IDC_AXES_X);
    CheckDlgButton(dialog, IDC_AXES_SHOW, (view->Axes.AxesMode & AxesShown) ? BST_CHECKED : 0);
    SetFocus(GetDlgItem(dialog, IDC_AXES_MAJOR_TICKS));
    return true;
}

// On OK the saved labels are no longer needed and are freed. On Cancel AxesSettingsRestore moves
// them into the view, so they must not be freed here.
void End(HWND dialog, int result) {
    if (result) {
        for (AxisSpec &axis : g_saved.Spec) std::free(axis.Label);
    } else {
        AxesSettingsRestore(&g_view->Axes, &g_saved);
    }
    // Clears label pointers that were just freed or handed over, so g_saved holds none that is
    // stale.
    std::memset(&g_saved, 0, sizeof g_saved);
    // From here on AxesDlgProc ignores WM_COMMAND, such as the label losing focus while the dialog
    // closes.
    g_view = nullptr;
    EndDialog(dialog, result);
}

// Count, position and step depend on one another, so a change of one goes through the tick rules
// and AxisShow writes all the fields again. The other two counts stand alone and are just held at
// 1 or more.
void FieldChanged(HWND dialog, int id) {
    AxisSpec &axis = Current();
    switch (id) {
    case IDC_AXES_MAJOR_TICKS:
        AxisTicksSetCount(&axis, DlgIntGetValue(dialog, id));
        AxisShow(dialog);
        break;
    case IDC_AXES_MAJOR_PER_NUMBER:
        axis.MajorPerNumber = std::max(1, DlgIntGetValue(dialog, id));
        break;
    case IDC_AXES_MINOR_PER_MAJOR:
        axis.MinorPerMajor = std::max(1, DlgIntGetValue(dialog, id));
        break;
    case IDC_AXES_MAJOR_AT:
        AxisTicksSetAt(&axis, DlgFltGetValue(dialog, id));
        AxisShow(dialog);
        break;
    case IDC_AXES_MAJOR_STEP:
        AxisTicksSetStep(&axis, DlgFltGetValue(dialog, id));
        AxisShow(dialog);
        break;
    }
}

// Edits go straight into the view, and Cancel relies on g_saved to take them back. Ids without a
// case of their own reach the last line, where the tick fields report their changes.
void Command(HWND dialog, int id, int code) {
    switch (id) {
    case IDC_AXES_X:
    case IDC_AXES_Y:
    case IDC_AXES_Z:
        // A label typed and not yet left belongs to the axis shown so far.
        LabelTake(dialog);
        // The three radio buttons need consecutive ids in X, Y, Z order.
        g_axis = id - IDC_AXES_X;
        CheckRadioButton(dialog, IDC_AXES_X, IDC_AXES_Z, id);
        AxisShow(dialog);
        return;
    case IDC_AXES_LABEL:
        if (code == EN_KILLFOCUS) LabelTake(dialog);
        return;
    case IDC_AXES_LABEL_FONT: OverlayFontChoose(dialog, &g_view->Axes.LabelFont); return;
    case IDC_AXES_NUM_FONT: OverlayFontChoose(dialog, &g_view->Axes.NumFont); return;
    case IDC_OVERLAY_COLOR: {
        COLORREF color = g_view->Axes.LabelColor;
        if (ChooseColorDialog(dialog, &color)) {
            // Labels and numbers share one colour here. The chooser opens on the label colour, and
            // a choice overwrites both.
            g_view->Axes.LabelColor = color;
            g_view->Axes.NumColor = color;
        }
        return;
    }
    case IDOK:
        // Has to come before End, which clears g_view and so stops further field changes from
        // being taken.
        OverlayDialogTakeFocusedField(dialog);
        FormatTake(dialog);
        if (IsDlgButtonChecked(dialog, IDC_AXES_SHOW))
            g_view->Axes.AxesMode |= AxesShown;
        else
            g_view->Axes.AxesMode &= ~AxesShown;
        End(dialog, 1);
        return;
    case IDCANCEL: End(dialog, 0); return;
    }
    if (code == CCN_CHANGED) FieldChanged(dialog, id);
}

}  // namespace

bool AxesSettingsCopy(AxesSettings *copy, const AxesSettings &axes) {
    *copy = axes;
    // The assignment also copied the pointers to the source's labels. They are dropped first, so
    // the cleanup below can free only labels made here.
    for (AxisSpec &axis : copy->Spec) axis.Label = nullptr;
    for (int i = 0; i < 3; i++) {
        const char *label = axes.Spec[i].Label;
        // An empty label is left null in the copy, so after Cancel a label that was "" comes back
        // as null.
        if (!label || !label[0]) continue;
        copy->Spec[i].Label = StrDup(label);
        if (copy->Spec[i].Label) continue;
        for (AxisSpec &axis : copy->Spec) {
            std::free(axis.Label);
            axis.Label = nullptr;
        }
        return false;
    }
    return true;
}

void AxesSettingsRestore(AxesSettings *axes, AxesSettings *saved) {
    // The assignment below overwrites these pointers, so their texts are freed before it.
    for (AxisSpec &axis : axes->Spec) std::free(axis.Label);
    *axes = *saved;
    // The labels now belong to axes. Clearing them here keeps one owner for each.
    for (AxisSpec &axis : saved->Spec) axis.Label = nullptr;
}

INT_PTR AxesDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        if (!Init(dialog, reinterpret_cast<View *>(lParam))) {
            g_view = nullptr;
            EndDialog(dialog, 0);
        }
        // The focus is set: the dialog keeps it.
        return FALSE;
    case WM_COMMAND:
        // Commands can arrive before Init has set the view or after End has cleared it.
        if (!g_view) return FALSE;
        Command(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}
