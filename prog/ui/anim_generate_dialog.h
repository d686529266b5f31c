// The Generate Animation dialog: which frames of the script to make (all,
// a range of frame numbers, or a range of times) and whether they go to
// numbered frame files or a movie file.
#ifndef TESMAR_UI_ANIM_GENERATE_DIALOG_H
#define TESMAR_UI_ANIM_GENERATE_DIALOG_H

#include "platform/dialogs.h"

struct View;

struct GenerateDialogState {
    View *EditView;
    int From, To;  // frames made, both included; From 0 = all
    int Rate;
    int Last;  // M: the last frame of the script, the last key frame's number less 1
};
extern GenerateDialogState GenerateDlg;

// Dialog 63 with the View as parameter: OK (1) stores the range in
// AnimFirstFrame and AnimEndFrame and the destination in AnimOutput;
// Cancel (0) changes nothing.
INT_PTR GenerateAnimationDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The frame a time text stands for at fps frames a second: the time times
// fps, plus 0.1 against rounding, truncated; held within 0..limit before it
// becomes an integer, so that huge and not-a-number texts cannot overflow.
// Text that is not a number reads as 0.
int FrameFromTimeText(const char *text, int fps, int limit);

#endif
