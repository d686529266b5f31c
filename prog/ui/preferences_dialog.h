// The Preferences dialog: the three remembered directories, the feedback
// box, the default view, the display gamma, the colour technique and
// progressive rendering, written to the settings file.
#ifndef TESMAR_UI_PREFERENCES_DIALOG_H
#define TESMAR_UI_PREFERENCES_DIALOG_H

#include "platform/dialogs.h"

struct View;

// lParam of WM_INITDIALOG: CurrentView, or none (Save Current View as
// Default is then greyed). OK refuses a directory longer than the 255
// characters kept, and a settings file that cannot be written, each with a
// message, the dialog staying open with nothing changed; otherwise it
// applies and writes the settings and ends with 1. Cancel ends with 0.
INT_PTR PreferencesDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The colour technique of the two check boxes: Optimize Palette and Error
// Diffusion 3, Error Diffusion alone 4, Optimize Palette alone 2, neither 1.
int PreferencesTechnique(bool optimize, bool diffusion);

// The frame command: the dialog, then the settings read again from the file
// however it ended.
void PreferencesCommand(HWND frame, View *view, int id);

#endif
