// The dialog manager's record of a dialog window and the steps its files
// share. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_DIALOG_INTERNAL_H
#define TESMAR_PLATFORM_DIALOG_INTERNAL_H

#include <vector>

#include "platform/controls_internal.h"

struct DialogState {
    DLGPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HFONT font = nullptr;
    bool ownsFont = false;
    int baseX = 0;  // average character width of the font, pixels
    int baseY = 0;  // character height, pixels
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    std::vector<HWND> disabled;  // windows the modal loop disabled, enabled again at the end
    HWND focus = nullptr;        // the control that had the focus when the dialog was left
    int defId = 0;               // the default push button; 0: none
    HWND lookDefault = nullptr;  // the push button drawn as the default one now
    HMENU menu = nullptr;        // loaded from the template; destroyed with the dialog
};

// The record of a dialog window, or null.
DialogState *DialogStateOf(HWND dialog);
// At a dialog window's first message the record being created is bound to
// it; at WM_NCDESTROY it is freed with the dialog's font and menu.
DialogState *DialogStateBind(HWND dialog, UINT msg);
void DialogStateDrop(HWND dialog);

// Makes the dialog window and its controls and sends WM_INITDIALOG; the
// window is shown only when the template says WS_VISIBLE. Null on failure
// (nothing is left behind).
HWND DialogCreate(HINSTANCE instance, const DialogTemplate *tpl, HWND owner, DLGPROC proc,
                  LPARAM param, bool modal);
// Where the keyboard is: the active window and the focus within it. Taken
// before a modal dialog or box is made, and given back when it ends.
struct KeyboardPlace {
    HWND active;
    HWND focus;
};
KeyboardPlace KeyboardPlaceNow();
// What a modal dialog or box owned by `top` disables while it runs: `top`,
// and the window that had the keyboard when it is another one (a dialog over
// the owner that raised it), so that this one waits too.
std::vector<HWND> OwnerModalWindows(HWND top, KeyboardPlace before);

// Runs the modal loop of a dialog made by DialogCreate: disables the given
// windows (those still enabled), shows the dialog, dispatches until
// EndDialog, then destroys it, gives the keyboard back to `before` (to the
// first window of toDisable when that window can no longer take it) and
// answers its result.
INT_PTR DialogRunModal(HWND dialog, const std::vector<HWND> &toDisable, KeyboardPlace before);

// Gives the focus to a control the way keyboard navigation does: a box
// that allows it has its whole text selected, and a push button taking the
// focus is drawn as the default one meanwhile.
void DialogSetFocus(HWND dialog, HWND control);
// The dialog's controls in navigation order: its children in order, and
// the children of WS_EX_CONTROLPARENT children in their place.
std::vector<HWND> DialogControls(HWND dialog);
// The entry of DialogControls() that is or holds `control`; null if none.
HWND DialogControlHolding(HWND dialog, HWND control);
LRESULT DialogCode(HWND control, const MSG *msg);

#endif
