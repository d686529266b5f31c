// The colour table editor (dialog DLG_COLOR_EDIT): edits a view's alpha,
// red, green and blue tables in place over the volume's histogram, with a
// range bar and zoom, freehand and straight-line drawing, table buttons,
// one level of undo, loading and saving colour tables, the built-in tables,
// and a slice preview in the current colours. Cancel restores the tables
// the dialog opened with.
#ifndef TESMAR_UI_COLOR_EDIT_H
#define TESMAR_UI_COLOR_EDIT_H

#include "platform/dialogs.h"

struct View;

// The button pictures, from start-up to exit.
void ColorEditLoadBitmaps(HINSTANCE instance);
void ColorEditFreeBitmaps();

// lParam of WM_INITDIALOG: the View to edit. Ends with 1 after OK, 0 after
// Cancel or when the dialog could not open.
INT_PTR ColorEditDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The Edit Color Table command: the dialog, owned by the frame, on the
// view; after OK with Auto Render the view renders, otherwise the display
// palette goes back to the view's image.
void EditColorTable(HWND window, View *view, int id);

#endif
