// The Set View Position dialog: a view's rotation as Euler angles, its
// translation and its scale, typed in.
#ifndef TESMAR_UI_VIEW_POSITION_DIALOG_H
#define TESMAR_UI_VIEW_POSITION_DIALOG_H

#include "platform/dialogs.h"

// lParam of WM_INITDIALOG: the Transform to edit, changed only by OK.
// The dialog ends with 1 after OK, 0 after Cancel or without a Transform.
INT_PTR ViewPosDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
