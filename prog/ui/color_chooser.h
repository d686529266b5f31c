// The colour chooser the option dialogs open on one colour of theirs.
#ifndef TESMAR_UI_COLOR_CHOOSER_H
#define TESMAR_UI_COLOR_CHOOSER_H

#include "platform/win_types.h"

// Opens the basic colour dialog on *color, with the program's custom
// colours (`CustomColors`) and *color put first among them. Returns 1 when
// the user chose a colour, stored through `color`; 0 otherwise, *color
// unchanged.
int ChooseColorDialog(HWND owner, COLORREF *color);

#endif
