// "ArrowBtn": the small push button at the right edge of a numeric edit
// control. It draws one of three bitmaps (normal, pressed, disabled)
// stretched into its face and sends WM_COMMAND (its command, ABN_STEP) to
// its parent on release inside, and (its command, ABN_REPEAT) while held:
// from 0.5 s after the press, then every 0.3 s, and every 0.1 s from 3 s on.
#ifndef TESMAR_CONTROLS_ARROW_BUTTON_H
#define TESMAR_CONTROLS_ARROW_BUTTON_H

#include "platform/user.h"

#define ABN_STEP 2
#define ABN_REPEAT 3

// The button repeats on ticks of this timer, set on the held button.
#define ARROW_TIMER_ID 44031
#define ARROW_TIMER_MS 100
#define ARROW_WIDTH 18

struct ArrowBtnState {
    RECT Face;  // client rectangle less one pixel each side; bounds count as inside
    HWND Window;
    HWND Parent;
    bool Enabled;
    int Command;  // also the number of the normal bitmap
    HBITMAP NormalBitmap;
    HBITMAP PressedBitmap;
    HBITMAP DisabledBitmap;
};

// Shared by every button: only one can hold the mouse capture.
extern bool ArrowTracking;
extern bool ArrowInside;
extern unsigned ArrowTicks;

int ArrowBtnRegister();
// A visible child of parent at x = right - 18, y = top, 18 wide and
// bottom - top high, with no id; null when it cannot be made.
HWND ArrowBtnCreate(HWND parent, int right, int top, int bottom, int command, int pressedBitmap,
                    int disabledBitmap);
ArrowBtnState *ArrowBtnStateOf(HWND window);

#endif
