// Modal and modeless dialogs: the modal loop with its owner disabled until
// EndDialog, nesting, and the entry points by template name or record.
#include "platform/dialog_internal.h"
#include "platform/resources.h"

namespace {

// Both EndDialog and the end of DialogRunModal call this. Clearing the list makes the second call
// do nothing, so a window that something else has disabled in between is not enabled by mistake.
void EnableAgain(DialogState *st) {
    for (HWND h : st->disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    st->disabled.clear();
}

bool CanTakeKeyboard(HWND h) { return h && IsWindowVisible(h) && IsWindowEnabled(h); }

// A box may have been raised from a dialog over its owner: the dialog, not
// the owner, had the keyboard and takes it back.
void GiveKeyboardBack(KeyboardPlace before, HWND owner) {
    // The window that was active may have been hidden, disabled or destroyed while the dialog ran;
    // the owner then stands in for it.
    HWND active = CanTakeKeyboard(before.active) ? before.active : owner;
    if (!active || !IsWindowVisible(active)) return;
    SetActiveWindow(active);
    HWND focus = before.focus;
    // The old focus only makes sense inside the window that was active before. Activation may
    // already have restored it, and then SetFocus is skipped.
    if (active == before.active && CanTakeKeyboard(focus) &&
        (focus == active || IsChild(active, focus)) && GetFocus() != focus)
        SetFocus(focus);
}

}  // namespace

// Take this before the dialog is created, since creating and showing it can move both activation
// and focus.
KeyboardPlace KeyboardPlaceNow() { return KeyboardPlace{GetActiveWindow(), GetFocus()}; }

// `top` must come first: DialogRunModal activates the front entry when the earlier window cannot
// take the keyboard. Without an owner the list is empty and no window is disabled.
std::vector<HWND> OwnerModalWindows(HWND top, KeyboardPlace before) {
    std::vector<HWND> windows;
    if (!top) return windows;
    windows.push_back(top);
    if (before.active && before.active != top) windows.push_back(before.active);
    return windows;
}

INT_PTR DialogRunModal(HWND dialog, const std::vector<HWND> &toDisable, KeyboardPlace before) {
    DialogState *st = DialogStateOf(dialog);
    if (!st) return -1;
    HWND activateAfter = toDisable.empty() ? nullptr : toDisable.front();
    // Only windows that are enabled now are recorded. One that an outer modal dialog has already
    // disabled therefore stays disabled when this dialog ends.
    for (HWND h : toDisable)
        if (h && h != dialog && IsWindow(h) && IsWindowEnabled(h)) {
            EnableWindow(h, FALSE);
            st->disabled.push_back(h);
        }
    WindowModalEnter();
    WindowCancelModes();
    // The procedure may have called EndDialog already, for instance in WM_INITDIALOG; such a
    // dialog is not shown and the loop below does not run.
    if (!st->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetActiveWindow(dialog);
        // Showing and activating send messages whose handlers can destroy the dialog, so the state
        // is looked up again.
        if ((st = DialogStateOf(dialog)) && st->focus && IsWindow(st->focus) &&
            GetFocus() != st->focus)
            SetFocus(st->focus);
        UpdateWindow(dialog);
    }
    MSG msg;
    INT_PTR result = -1;
    // A dispatched message may destroy the dialog without EndDialog. The lookup then gives null,
    // the loop stops and the result stays -1.
    while ((st = DialogStateOf(dialog)) && !st->ended) {
        BOOL r = GetMessage(&msg, nullptr, 0, 0);
        if (r <= 0) {
            // The program is quitting: leave every loop, the program's last.
            if (r == 0) PostQuitMessage((int)msg.wParam);
            st = DialogStateOf(dialog);
            if (st) st->result = IDCANCEL;
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    st = DialogStateOf(dialog);
    if (st) {
        result = st->result;
        EnableAgain(st);
    }
    // Balances WindowModalEnter, so no path between the two may return early.
    WindowModalLeave();
    if (IsWindow(dialog)) DestroyWindow(dialog);
    GiveKeyboardBack(before, activateAfter);
    return result;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate *tpl, HWND owner,
                               DLGPROC proc, LPARAM param) {
    HWND top = owner ? WindowTopLevelHandle(owner) : nullptr;
    KeyboardPlace before = KeyboardPlaceNow();
    HWND dialog = DialogCreate(instance, tpl, top, proc, param, true);
    if (!dialog) return -1;
    return DialogRunModal(dialog, OwnerModalWindows(top, before), before);
}

INT_PTR DialogBoxParam(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc,
                       LPARAM param) {
    const DialogTemplate *tpl = ResourceFindDialog(instance, templateName);
    if (!tpl) return -1;
    return DialogBoxIndirectParam(instance, tpl, owner, proc, param);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate *tpl, HWND owner,
                               DLGPROC proc, LPARAM param) {
    return DialogCreate(instance, tpl, owner, proc, param, false);
}

HWND CreateDialogParam(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc,
                       LPARAM param) {
    const DialogTemplate *tpl = ResourceFindDialog(instance, templateName);
    if (!tpl) return nullptr;
    return CreateDialogIndirectParam(instance, tpl, owner, proc, param);
}

// Only marks the state; DialogRunModal sees the mark when control returns to its loop, and
// destroys the window there. An outer dialog ended from within a nested one waits until the nested
// loop has finished.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState *st = DialogStateOf(dialog);
    if (!st) return FALSE;
    st->ended = true;
    st->result = result;
    // The owner first, so that activation goes back to it as the dialog hides.
    EnableAgain(st);
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}
