/*
 * Runs a modal dialog and reports a failure to create it.
 */
#include "ui/dialog_run.h"

#include "core/error_box.h"
#include "globals.h"
#include "platform/resources.h"

INT_PTR DialogRun(HWND owner, int dialogId, DLGPROC proc, LPARAM param, const char *caption) {
    INT_PTR r = DialogBoxParam(AppInstance, MAKEINTRESOURCE(dialogId), owner, proc, param);
    // No procedure run through here may end with -1, which would read as failure.
    if (r == -1) ErrorBox("Could not create dialog box", caption);
    return r;
}
