/*
 * Lets the user give a view window's image area a new size, by preset or by typed width and
 * height. The window's handle comes in as the dialog's parameter and is kept in DWLP_USER until OK
 * needs it. A preset only writes its numbers into the two boxes and OK reads only the boxes, so
 * the checked button never decides the size. Sizes here leave out the tool strip, which is
 * subtracted when the dialog opens and added again when the window is resized.
 */
#include "ui/window_size_dialog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/error_box.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/controls.h"
#include "platform/resources.h"
#include "ui/dialog_run.h"
#include "ui/view_window.h"
#include "view.h"

namespace {

struct Preset {
    int Id, Width, Height;
};
const Preset kPresets[] = {
    {IDC_WINSIZE_160_120, 160, 120}, {IDC_WINSIZE_256_256, 256, 256},
    {IDC_WINSIZE_320_200, 320, 200}, {IDC_WINSIZE_320_240, 320, 240},
    {IDC_WINSIZE_640_480, 640, 480},
};
// CheckRadioButton clears only the buttons whose ids lie between these two, so each choice's id
// must stay inside the range.
constexpr int kFirstChoice = IDC_WINSIZE_640_480;
constexpr int kLastChoice = IDC_WINSIZE_CUSTOM;

// The dialog's own filling of the boxes, which must not choose Custom.
bool Filling = false;

HWND SizedWindow(HWND dialog) {
    return reinterpret_cast<HWND>(GetWindowLongPtr(dialog, DWLP_USER));
}

// SetDlgItemInt sends EN_CHANGE before it returns, so the flag covers both notifications; without
// it, picking 320 by 240 would jump to Custom at once.
void BoxesFill(HWND dialog, int width, int height) {
    Filling = true;
    SetDlgItemInt(dialog, IDC_WINSIZE_WIDTH, (UINT)width, FALSE);
    SetDlgItemInt(dialog, IDC_WINSIZE_HEIGHT, (UINT)height, FALSE);
    Filling = false;
}

BOOL Open(HWND dialog, HWND window) {
    SetWindowLongPtr(dialog, DWLP_USER, (LONG_PTR)window);
    if (!window || !IsWindow(window)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    RECT client;
    GetClientRect(window, &client);
    // A client area 349 wide and 240 high gives 320 by 240 and checks that preset; a size that
    // matches no preset leaves Custom checked.
    const int width = (int)(client.right - client.left) - VIEW_TOOL_STRIP_WIDTH;
    const int height = (int)(client.bottom - client.top);
    int choice = IDC_WINSIZE_CUSTOM;
    for (const Preset &p : kPresets)
        if (p.Width == width && p.Height == height) choice = p.Id;
    CheckRadioButton(dialog, kFirstChoice, kLastChoice, choice);
    BoxesFill(dialog, width, height);
    return TRUE;
}

// The box's size, or a message naming the box with the focus put there.
bool BoxRead(HWND dialog, int id, const char *name, int *value) {
    char text[64] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    if (WindowSizeParse(text, value)) return true;
    char message[128];
    std::snprintf(message, sizeof message, "The %s must be a whole number from 1 to %d.", name,
                  kWindowSizeMax);
    ErrorBox(message, "Window Size");
    HWND box = GetDlgItem(dialog, id);
    SetFocus(box);
    // Selects the whole text, so typing replaces the rejected entry.
    SendMessage(box, EM_SETSEL, 0, -1);
    return false;
}

// Client size (width plus the tool strip) by height, neither moved nor
// reordered. A maximised window is restored first, its size handling held
// off meanwhile.
void WindowResize(HWND window, int width, int height) {
    if (IsZoomed(window)) {
        ProgrammaticResize = 1;
        ShowWindow(window, SW_RESTORE);
        ProgrammaticResize = 0;
    }
    RECT r = {0, 0, width + VIEW_TOOL_STRIP_WIDTH, height};
    // Grows the client rectangle outwards by the frame, which makes left and top negative; the
    // outer size is therefore taken as differences.
    AdjustWindowRect(&r, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, FALSE);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

BOOL Command(HWND dialog, int id, int code) {
    for (const Preset &p : kPresets)
        if (id == p.Id) {
            BoxesFill(dialog, p.Width, p.Height);
            return TRUE;
        }
    switch (id) {
    case IDC_WINSIZE_WIDTH:
    case IDC_WINSIZE_HEIGHT:
        if (code == EN_CHANGE && !Filling)
            CheckRadioButton(dialog, kFirstChoice, kLastChoice, IDC_WINSIZE_CUSTOM);
        return TRUE;
    case IDOK: {
        HWND window = SizedWindow(dialog);
        int width = 0, height = 0;
        // A bad width stops the test before the height is read, so one message appears at a time,
        // and the dialog stays open.
        if (!BoxRead(dialog, IDC_WINSIZE_WIDTH, "Width", &width) ||
            !BoxRead(dialog, IDC_WINSIZE_HEIGHT, "Height", &height))
            return TRUE;
        if (window && IsWindow(window)) WindowResize(window, width, height);
        EndDialog(dialog, 1);
        return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// Accepts surrounding blanks and one leading plus: " +12 " gives 12, while "-5", "3.5" and "1 2"
// fail. On failure value is left untouched.
bool WindowSizeParse(const std::string &text, int *value) {
    size_t i = 0, end = text.size();
    while (i < end && std::isspace((unsigned char)text[i])) i++;
    while (end > i && std::isspace((unsigned char)text[end - 1])) end--;
    size_t digits = i;
    if (digits < end && text[digits] == '+') digits++;
    // Nine digits reach at most 999999999, which fits a 32-bit long, so the sum below cannot
    // overflow. Leading zeros count towards the nine.
    if (digits == end || end - digits > 9) return false;
    long v = 0;
    for (size_t k = digits; k < end; k++) {
        if (!std::isdigit((unsigned char)text[k])) return false;
        v = v * 10 + (text[k] - '0');
    }
    if (v < 1 || v > kWindowSizeMax) return false;
    *value = (int)v;
    return true;
}

INT_PTR WindowSizeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dialog, reinterpret_cast<HWND>(lParam));
    case WM_COMMAND: return Command(dialog, LOWORD(wParam), HIWORD(wParam));
    default: return FALSE;
    }
}

void WindowSizeCommand(HWND window, View *view, int) {
    // Taken before the dialog runs, because OK resizes the window while the dialog is still open.
    const int width = view->WindowWidth, height = view->WindowHeight;
    INT_PTR r = DialogRun(window, DLG_WINDOW_SIZE, WindowSizeDlgProc,
                          reinterpret_cast<LPARAM>(window), "Window Size");
    if (r == -1) return;
    if (r <= 0 || !IsWindow(window) || !view->AutoRender) return;
    // A new size has been rendered by the window's own size handling.
    if (view->WindowWidth == width && view->WindowHeight == height) ViewRenderOrBlink(window, 0);
}
