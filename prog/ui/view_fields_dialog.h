// The procedure shared by the option dialogs that show fields of a View
// when they open and write them back on OK: the view is the dialog's
// parameter and is kept while the dialog runs.
#ifndef TESMAR_UI_VIEW_FIELDS_DIALOG_H
#define TESMAR_UI_VIEW_FIELDS_DIALOG_H

#include "platform/dialogs.h"

struct View;

struct ViewFieldsDialog {
    void (*Show)(HWND dialog, const View *view);
    // Writes the fields back; answers whether the view changed, which is
    // the dialog's result.
    bool (*Apply)(HWND dialog, View *view);
    bool NeedsVolume;  // a view without a volume ends the dialog at once with 0
    View *EditedView;  // while the dialog runs
};

// The dialog procedure of such a dialog: WM_INITDIALOG takes the View from
// lParam (none ends with 0), OK applies and ends with Apply's answer, and
// Cancel ends with 0 leaving the view as it was.
INT_PTR ViewFieldsDialogProc(ViewFieldsDialog *d, HWND dialog, UINT msg, WPARAM wParam,
                             LPARAM lParam);

#endif
