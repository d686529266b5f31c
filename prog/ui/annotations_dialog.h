// The Annotations dialog: the title, subtitle and note texts, their fonts,
// one colour for all three, and whether they are shown.
#ifndef TESMAR_UI_ANNOTATIONS_DIALOG_H
#define TESMAR_UI_ANNOTATIONS_DIALOG_H

#include "platform/dialogs.h"

// lParam of WM_INITDIALOG: the View whose annotations are edited. OK takes
// the texts and the check box and ends with 1; Cancel ends with 0 and
// leaves them, while fonts and colours chosen with the buttons are kept
// either way.
INT_PTR AnnotationsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
