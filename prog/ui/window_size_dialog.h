// The Window Size dialog: the size of a view's image area (the client area
// less the tool strip), from a list of presets or typed.
#ifndef TESMAR_UI_WINDOW_SIZE_DIALOG_H
#define TESMAR_UI_WINDOW_SIZE_DIALOG_H

#include <string>

#include "platform/dialogs.h"

struct View;

// The sizes a box takes: whole numbers from 1 to this.
constexpr int kWindowSizeMax = 4096;

// lParam of WM_INITDIALOG: the view window. OK resizes the window and ends
// with 1; a box that does not hold a whole number from 1 to 4096 is refused
// with a message naming it, and the dialog stays open. Cancel ends with 0.
INT_PTR WindowSizeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// A box's text as a size: blanks around one whole number in 1..4096, else
// false.
bool WindowSizeParse(const std::string &text, int *value);

// The view command: the dialog on the window, then a render when Auto
// Render is on and the resize did not render already.
void WindowSizeCommand(HWND window, View *view, int id);

#endif
