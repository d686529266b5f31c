/*
 * Runs a view-editing dialog through the callbacks in its ViewFieldsDialog, which holds one view
 * at a time and so serves one open dialog at a time.
 */
#include "ui/view_fields_dialog.h"

#include "view.h"

INT_PTR ViewFieldsDialogProc(ViewFieldsDialog *d, HWND dialog, UINT msg, WPARAM wParam,
                             LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        d->EditedView = reinterpret_cast<View *>(lParam);
        // A missing volume is treated like a missing view, so Show never runs.
        if (d->EditedView && d->NeedsVolume && !d->EditedView->Volume) d->EditedView = nullptr;
        if (!d->EditedView) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        d->Show(dialog, d->EditedView);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // Without a view, Apply is skipped and the result is 0.
            EndDialog(dialog, d->EditedView && d->Apply(dialog, d->EditedView) ? 1 : 0);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_DESTROY: d->EditedView = nullptr; return FALSE;
    }
    return FALSE;
}
