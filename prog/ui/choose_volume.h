// The Choose Volume dialog: which loaded volume a new view window shows.
#ifndef TESMAR_UI_CHOOSE_VOLUME_H
#define TESMAR_UI_CHOOSE_VOLUME_H

#include "platform/dialogs.h"

#define IDC_CHOOSE_VOLUME_LIST 204

// Lists the names of VolumeList, newest first. Ends with the index of the
// chosen line (0 for the head of VolumeList), -1 on Cancel; OK without a
// choice only beeps.
INT_PTR ChooseVolumeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the dialog owned by owner: the index, -1 on Cancel or when the dialog
// cannot be made.
int ChooseVolume(HWND owner);

#endif
