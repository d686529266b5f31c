// The About dialog: version, memory in use, and the way to the technical
// support information.
#ifndef TESMAR_UI_ABOUT_DIALOG_H
#define TESMAR_UI_ABOUT_DIALOG_H

#include "platform/dialogs.h"

#define IDC_ABOUT_VOLUMES_MB 1400
#define IDC_ABOUT_VIEWS_MB 1401
#define IDC_ABOUT_SUPPORT 1406
#define IDC_ABOUT_VERSION 1408

INT_PTR AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
void AboutDialogShow(HWND owner);

#endif
