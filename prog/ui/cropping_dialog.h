// The Cropping dialog: the box of voxels a view shows, as the first and
// last index on each axis.
#ifndef TESMAR_UI_CROPPING_DIALOG_H
#define TESMAR_UI_CROPPING_DIALOG_H

#include <cstdint>

#include "platform/dialogs.h"

// lParam of WM_INITDIALOG: the View to edit (with its volume). OK writes
// CropMin and CropMax and ends with 1; Cancel, or a view without a volume,
// ends with 0.
INT_PTR CroppingDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The crop interval stored for the typed first and last index of an axis
// of n samples: reversed ends are exchanged, and an empty interval widens
// to two voxels (downwards where it can). An axis of one sample keeps its
// only index, 0..0.
void CropIntervalMend(int32_t *min, int32_t *max, int32_t n);

#endif
