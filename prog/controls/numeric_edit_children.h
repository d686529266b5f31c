// What FloatEdit and IntegerEdit share: the inner edit box and the arrow
// buttons, their layout, focus, enabling and font, the Up/Down keys, reading
// and setting the edit text, the notification to the dialog and the message
// boxes.
#ifndef TESMAR_CONTROLS_NUMERIC_EDIT_CHILDREN_H
#define TESMAR_CONTROLS_NUMERIC_EDIT_CHILDREN_H

#include "platform/user.h"

// The edit text a control reads: at most 127 characters.
constexpr int kEditTextSize = 128;

struct NumericEditWindows {
    HWND EditWindow;
    HWND UpButton;  // null without CCS_UPDOWN
    HWND DownButton;
};

// Creates the arrow buttons (with CCS_UPDOWN) and the edit box for a control
// of the given style; false when any of them cannot be made.
bool NumericEditCreateChildren(HWND control, DWORD style, NumericEditWindows *out);
// Focus, enabling, font and size, which both classes handle alike; true
// when the message was one of them.
bool NumericEditCommonMessage(const NumericEditWindows &w, UINT msg, WPARAM wParam, LPARAM lParam);

// Sets the edit text; with selectAll the whole of it is selected.
void NumericEditSetText(const NumericEditWindows &w, const char *text, bool selectAll);
void NumericEditReadText(const NumericEditWindows &w, char *out);
// Removes trailing spaces in place (never past the start) and answers the
// text after the leading ones.
const char *TrimSpaces(char *text);
// Selects the whole text of the edit box and gives it the focus.
void NumericEditReclaimFocus(HWND edit);

// Whether a window is of the named class (matched without regard to case).
bool WindowIsOfClass(HWND hwnd, const char *className);
// The box a message handler shows when it is handed a window of another
// class: it names the call family ("CC_Flt", "CC_Int") and the class.
void NumericEditMismatchBox(const char *family, const char *className);

// WM_COMMAND (id, CCN_CHANGED, control) to the dialog.
void NumericEditNotifyChanged(HWND control);
// "Error!" with an error icon, task-modal.
void NumericEditErrorBox(HWND control, const char *text);
// "Warning!" with an information icon, task-modal; afterwards the dialog is
// asked, by a posted request, to give the focus back to whichever window had
// it before the box (the control when none), so that a warning raised while
// the user leaves through a button does not keep the focus in the field.
void NumericEditWarningBox(HWND control, const char *text);

#endif
