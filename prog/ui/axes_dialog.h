// The Axes dialog: per axis the tick fields and the label, the fonts of the
// labels and numbers, their colour, the number format, and whether the axes
// are shown.
#ifndef TESMAR_UI_AXES_DIALOG_H
#define TESMAR_UI_AXES_DIALOG_H

#include "platform/dialogs.h"

struct AxesSettings;

// lParam of WM_INITDIALOG: the View whose Axes are edited in place. Ends
// with 1 after OK; with 0 after Cancel, which puts every setting back as it
// was when the dialog opened, and at once when that copy cannot be made.
INT_PTR AxesDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// A copy of axes owning copies of the three labels; false, with nothing
// left allocated in *copy, when memory runs out.
bool AxesSettingsCopy(AxesSettings *copy, const AxesSettings &axes);
// Frees the labels of axes, then moves saved (and its labels) into it.
void AxesSettingsRestore(AxesSettings *axes, AxesSettings *saved);

#endif
