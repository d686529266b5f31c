// What a dialog test reads back from the window system: a numeric field's
// text as the user sees it, and whether the pointer is free to go anywhere
// on the screen.
#ifndef TESMAR_TESTS_UI_DIALOG_PROBE_H
#define TESMAR_TESTS_UI_DIALOG_PROBE_H

#include <string>

#include "controls/control_library.h"
#include "platform/user.h"

// The edit box inside a FloatEdit or IntegerEdit item.
inline HWND NumericEditBox(HWND dialog, int id) {
    HWND edit = nullptr;
    SendDlgItemMessage(dialog, id, CCM_GETEDIT, 0, (LPARAM)&edit);
    return edit;
}

inline std::string NumericEditText(HWND dialog, int id) {
    char text[128] = "";
    if (HWND edit = NumericEditBox(dialog, id)) GetWindowText(edit, text, sizeof text);
    return text;
}

// True when no confinement holds the pointer: it spans the whole screen.
inline bool PointerFree() {
    RECT clip;
    GetClipCursor(&clip);
    return clip.left == 0 && clip.top == 0 && clip.right == GetSystemMetrics(SM_CXSCREEN) &&
           clip.bottom == GetSystemMetrics(SM_CYSCREEN);
}

#endif
