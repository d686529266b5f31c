/*
 * Asks whether a volume is to be saved as bytes or floats. The volume travels through the dialog's
 * lParam to label the floats choice with its range, and the answer comes back as the value given
 * to EndDialog.
 */
#include "formats/hdf_save_dialog.h"

#include <cstdio>

#include "core/c_locale_scope.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/controls.h"
#include "platform/resources.h"

std::string HdfSaveFloatsLabel(float dataMin, float dataMax) {
    CLocaleScope c;
    char text[96];
    // Three significant digits keep the label short: 0.123456 and 1234.5 give "Floats (0.123 -
    // 1.23e+03)".
    std::snprintf(text, sizeof text, "Floats (%.3g - %.3g)", (double)dataMin, (double)dataMax);
    return text;
}

INT_PTR HdfSaveDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        const Volume *v = reinterpret_cast<const Volume *>(lParam);
        // Without a volume there is no range to show, so the dialog closes as if cancelled.
        if (!v) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        SetDlgItemText(dialog, IDC_SAVEHDF_FLOATS,
                       HdfSaveFloatsLabel(v->DataMin, v->DataMax).c_str());
        // Clears the buttons in the id range and checks bytes, which makes bytes the default.
        CheckRadioButton(dialog, IDC_SAVEHDF_BYTES, IDC_SAVEHDF_FLOATS, IDC_SAVEHDF_BYTES);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            EndDialog(dialog,
                      IsDlgButtonChecked(dialog, IDC_SAVEHDF_FLOATS) == BST_CHECKED ? 2 : 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}

int HdfChooseSaveFormat(const Volume *v) {
    INT_PTR r = DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_SAVE_HDF), FrameWindow,
                               HdfSaveDlgProc, reinterpret_cast<LPARAM>(v));
    // A negative result means the dialog could not be made, and is folded into the cancel answer.
    return r < 0 ? 0 : static_cast<int>(r);
}
