// The Cutout dialog: the corner block cut away from a view's volume, as a
// voxel index and a side per axis, and whether the cut is on.
#ifndef TESMAR_UI_CUTOUT_DIALOG_H
#define TESMAR_UI_CUTOUT_DIALOG_H

#include "platform/dialogs.h"

// lParam of WM_INITDIALOG: the View to edit (with its volume). OK writes
// SlicePlanes, SliceDir and SliceValid and ends with 1; Cancel, or a view
// without a volume, ends with 0.
INT_PTR CutoutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
