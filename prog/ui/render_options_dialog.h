// The Rendering Options dialog: a view's pixel scale, perspective,
// interpolation and oversampling.
#ifndef TESMAR_UI_RENDER_OPTIONS_DIALOG_H
#define TESMAR_UI_RENDER_OPTIONS_DIALOG_H

#include "platform/dialogs.h"

// lParam of WM_INITDIALOG: the View to edit. OK writes back each setting
// that differs and ends with 1 when any did, else 0, so an unchanged view
// is not rendered again; Cancel (or no view) ends with 0.
INT_PTR RenderingOptionsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
