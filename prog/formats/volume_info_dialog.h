// What the Volume Info dialogs of single-volume files (template
// DLG_VOLUME_INFO) share: the dimensions and megavoxels shown, and OK and
// Cancel.
#ifndef TESMAR_FORMATS_VOLUME_INFO_DIALOG_H
#define TESMAR_FORMATS_VOLUME_INFO_DIALOG_H

#include "platform/dialogs.h"

// Shows width, height and depth and their product in megavoxels ("%g").
void VolumeInfoShowSize(HWND dialog, unsigned nx, unsigned ny, unsigned nz);

// The dialog procedure's body: fill(dialog, path) on creation, the path
// being the creation parameter; OK ends with 1, Cancel with 0.
INT_PTR VolumeInfoDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam,
                             void (*fill)(HWND dialog, const char *path));

#endif
