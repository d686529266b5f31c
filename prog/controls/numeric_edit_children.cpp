/*
 * Builds and serves the windows inside a numeric edit control: an edit box and, with CCS_UPDOWN,
 * two arrow buttons. The control's window procedure creates them once, then offers its messages
 * here first and handles itself those that are declined. Up and Down keys in the edit box become
 * the command that an arrow step sends, so keys and buttons share one path in the control. The
 * original edit procedure is the only state shared between controls; the window handles stay with
 * each caller.
 */
#include "controls/numeric_edit_children.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "controls/arrow_button.h"
#include "controls/control_library.h"
#include "platform/controls.h"
#include "platform/message_box.h"

namespace {

// Every edit box shares the class's key handling, so it is kept once.
WNDPROC EditKeysProc = nullptr;

// The zero lParam marks the command as a step, since NumericEditCommand takes a command carrying
// the edit box's handle for a notification. Returning 0 keeps the key from also moving the caret.
LRESULT ArrowKeysProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        int command = wParam == VK_UP ? CC_UP_COMMAND : CC_DOWN_COMMAND;
        SendMessage(GetParent(edit), WM_COMMAND, MAKEWPARAM(command, ABN_STEP), 0);
        return 0;
    }
    return CallWindowProc(EditKeysProc, edit, msg, wParam, lParam);
}

void HookArrowKeys(HWND edit) {
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ArrowKeysProc)));
    // Saving ArrowKeysProc itself here would make it call itself without end for other messages.
    if (!EditKeysProc && old != ArrowKeysProc) EditKeysProc = old;
}

void Layout(const NumericEditWindows &w, int width, int height) {
    if (w.UpButton) {
        int half = height / 2;
        MoveWindow(w.UpButton, width - ARROW_WIDTH, 0, ARROW_WIDTH, half, TRUE);
        // An odd height leaves one free row between the buttons: for 21, each is 10 high, the
        // upper one covers rows 0 to 9 and the lower starts at 11.
        MoveWindow(w.DownButton, width - ARROW_WIDTH, (height + 1) / 2, ARROW_WIDTH, half, TRUE);
        MoveWindow(w.EditWindow, 0, 0, width - ARROW_WIDTH, height, TRUE);
    } else {
        MoveWindow(w.EditWindow, 0, 0, width, height, TRUE);
    }
}

}  // namespace

bool NumericEditCreateChildren(HWND control, DWORD style, NumericEditWindows *out) {
    *out = NumericEditWindows{};
    RECT r;
    GetClientRect(control, &r);
    int w = r.right, h = r.bottom;
    int editWidth = w;
    if (style & CCS_UPDOWN) {
        out->UpButton = ArrowBtnCreate(control, w, 0, h / 2, CC_UP_COMMAND, CC_UP_COMMAND + 1,
                                       CC_UP_COMMAND + 2);
        out->DownButton = ArrowBtnCreate(control, w, (h + 1) / 2, h, CC_DOWN_COMMAND,
                                         CC_DOWN_COMMAND + 1, CC_DOWN_COMMAND + 2);
        // Handles already made stay in out on failure; as child windows they go when the control
        // is destroyed.
        if (!out->UpButton || !out->DownButton) return false;
        editWidth = w - ARROW_WIDTH;
    }
    DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL;
    if (style & CCS_BORDER) editStyle |= WS_BORDER;
    // The edit box takes the control's own id, so its notifications are told apart by window
    // handle.
    int id = GetDlgCtrlID(control);
    out->EditWindow = CreateWindowEx(0, "EDIT", "", editStyle, 0, 0, editWidth, h, control,
                                     (HMENU)(intptr_t)id, CC_Instance(), nullptr);
    if (!out->EditWindow) return false;
    if (style & CCS_UPDOWN) HookArrowKeys(out->EditWindow);
    return true;
}

bool NumericEditCommonMessage(const NumericEditWindows &w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // WM_SIZE packs the new client width in the low word and the height in the high word.
    case WM_SIZE: Layout(w, LOWORD(lParam), HIWORD(lParam)); return true;
    case WM_SETFOCUS: SetFocus(w.EditWindow); return true;
    case WM_ENABLE:
        EnableWindow(w.EditWindow, (BOOL)wParam);
        if (w.UpButton) EnableWindow(w.UpButton, (BOOL)wParam);
        if (w.DownButton) EnableWindow(w.DownButton, (BOOL)wParam);
        return true;
    case WM_SETFONT: SendMessage(w.EditWindow, WM_SETFONT, wParam, lParam); return true;
    }
    return false;
}

void NumericEditSetText(const NumericEditWindows &w, const char *text, bool selectAll) {
    SetWindowText(w.EditWindow, text);
    if (selectAll) SendMessage(w.EditWindow, EM_SETSEL, 0, -1);
}

void NumericEditReadText(const NumericEditWindows &w, char *out) {
    // Leaves an empty string if the read yields nothing. The buffer must hold kEditTextSize
    // characters; longer text is cut to 127.
    out[0] = 0;
    GetWindowText(w.EditWindow, out, kEditTextSize);
}

// The result points into the caller's buffer and lives no longer than it. "  42 " gives "42", and
// text of spaces alone gives "", which ReadEntry reports as blank.
const char *TrimSpaces(char *text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
    const char *s = text;
    while (*s == ' ') ++s;
    return s;
}

void NumericEditReclaimFocus(HWND edit) {
    SendMessage(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
}

void NumericEditNotifyChanged(HWND control) {
    // Sent rather than posted, so the dialog has handled the change before this returns.
    SendMessage(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), CCN_CHANGED),
                (LPARAM)control);
}

void NumericEditErrorBox(HWND control, const char *text) {
    MessageBox(GetParent(control), text, "Error!", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void NumericEditWarningBox(HWND control, const char *text) {
    // Read before the box opens, because the box takes the focus.
    HWND focus = GetFocus();
    MessageBox(GetParent(control), text, "Warning!", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
    // TRUE makes wParam the handle of the window to focus.
    PostMessage(GetParent(control), WM_NEXTDLGCTL, (WPARAM)(focus ? focus : control), TRUE);
}

bool WindowIsOfClass(HWND hwnd, const char *className) {
    char name[64];
    if (!IsWindow(hwnd) || GetClassName(hwnd, name, sizeof name) <= 0) return false;
    return strcasecmp(name, className) == 0;
}

void NumericEditMismatchBox(const char *family, const char *className) {
    std::string text = std::string(family) + "... routine called with non-" + className + " field.";
    MessageBox(nullptr, text.c_str(), "Error!", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
