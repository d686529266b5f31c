// A modal dialog of the program's own templates, run over an owner.
#ifndef TESMAR_UI_DIALOG_RUN_H
#define TESMAR_UI_DIALOG_RUN_H

#include "platform/dialogs.h"

// The dialog's answer (what its procedure gave EndDialog), or -1 after
// telling the user, under caption, that the window system could not make
// the dialog.
INT_PTR DialogRun(HWND owner, int dialogId, DLGPROC proc, LPARAM param, const char *caption);

#endif
