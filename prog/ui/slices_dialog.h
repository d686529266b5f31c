// The Slices dialog: a view's section planes and its three oblique
// directions, edited on a preview of the volume box and in a list. Axis
// planes are dragged along their axis, oblique directions turned with a
// trackball, offsets and opacities typed; the view changes only on OK.
#ifndef TESMAR_UI_SLICES_DIALOG_H
#define TESMAR_UI_SLICES_DIALOG_H

#include "platform/dialogs.h"

struct View;

// lParam of WM_INITDIALOG: the View. Ends with 1 after OK, 0 after Cancel
// (and at once without a view of a volume).
INT_PTR SliceDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The view command: the dialog on the view, then a render when it ended
// with OK, Auto Render is on and the planes are shown.
void SlicesCommand(HWND window, View *view, int id);

#endif
