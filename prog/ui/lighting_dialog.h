// The Lighting Options dialog: a view's light direction (a marker dragged
// over a disc), shading, walls and the background and wall colours.
#ifndef TESMAR_UI_LIGHTING_DIALOG_H
#define TESMAR_UI_LIGHTING_DIALOG_H

#include "platform/dialogs.h"

// lParam of WM_INITDIALOG: the View to edit. Nothing of the view changes
// before OK, the colours included; OK is refused with a message while wall
// reflectivity and wall opacity together exceed 1, and otherwise writes
// everything back and ends with 1. The light direction changes only when
// the marker was moved. Cancel, or no view, ends with 0.
INT_PTR LightingDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
