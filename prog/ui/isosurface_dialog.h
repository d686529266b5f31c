// The Isosurfaces dialog: a view's isosurfaces as markers on the volume's
// histogram and lines of a list, edited on a working copy (New Surface,
// Delete, Delete All, markers dragged, value and opacity typed, Automatic
// Isosurfaces spreading levels between two values) and written back into
// the view, sorted by value, only by OK.
#ifndef TESMAR_UI_ISOSURFACE_DIALOG_H
#define TESMAR_UI_ISOSURFACE_DIALOG_H

#include "platform/dialogs.h"

struct View;

// lParam of WM_INITDIALOG: the View to edit. Ends with 1 after OK, 0 after
// Cancel or when it could not open.
INT_PTR IsoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Automatic Isosurfaces, run by the Isosurfaces dialog: 1 after OK with
// the levels, start and end stored in its state, 0 after Cancel.
INT_PTR IsoAutoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The Isosurfaces command: the dialog on the view; after OK the view
// renders with Auto Render when it shows isosurfaces.
void IsosurfacesCommand(HWND window, View *view, int id);

#endif
