// The dialog keyboard: Tab and Shift+Tab over the WS_TABSTOP controls (also
// when the focus is in a control's own child window), the arrow keys within
// a WS_GROUP group, '&' mnemonics, Enter for the default push button and
// Escape for Cancel. A control keeps the keys it asks for with
// WM_GETDLGCODE.
#include <cctype>
#include <string>

#include "platform/dialog_internal.h"
#include "platform/message_box.h"

namespace {

// The control's own visibility: the dialog itself may not be shown yet.
bool Usable(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(hwnd);
}

DWORD StyleOf(HWND hwnd) { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }

// Walks depth first. A WS_EX_CONTROLPARENT child is replaced by its own children and does not
// appear in the list itself.
void AppendControls(HWND parent, std::vector<HWND> *out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetWindowLong(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
            AppendControls(c, out);
        else
            out->push_back(c);
    }
}

int IndexOf(const std::vector<HWND> &list, HWND h) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == h) return (int)i;
    return -1;
}

std::string TextOf(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    if (n <= 0) return std::string();
    // One extra character leaves room for the terminating zero, which is cut off again afterwards.
    std::string s((size_t)n + 1, '\0');
    GetWindowText(hwnd, &s[0], n + 1);
    s.resize((size_t)n);
    return s;
}

// When the focus moves into a radio group it lands on the checked button.
HWND CheckedRadioOf(HWND control) {
    for (HWND h : ControlGroupOf(control))
        if ((DialogCode(h, nullptr) & DLGC_RADIOBUTTON) &&
            SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED && Usable(h))
            return h;
    // With no usable checked button in the group, the control asked for takes the focus itself.
    return control;
}

void SendCommand(HWND dialog, int id, HWND control) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)control);
}

// A focused push button gets the command first, then the dialog's default id, then IDOK. The
// command is sent even when no control has that id, so a dialog without an OK button still hears
// Enter.
void PressEnter(HWND dialog) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus) && Usable(focus) &&
        (DialogCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        SendCommand(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    // The low word is an id only when the high word says DC_HASDEFID.
    int id = HIWORD(def) == DC_HASDEFID ? (int)LOWORD(def) : IDOK;
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendCommand(dialog, id, button);
}

// IDCANCEL is sent even when the dialog has no such control; only a disabled one blocks it, with a
// beep.
void PressEscape(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    SendCommand(dialog, IDCANCEL, cancel);
}

// Returns true when the character is used up, even if nothing visible happens, as with a disabled
// control or a label with nothing after it.
bool Mnemonic(HWND dialog, int ch) {
    ch = std::tolower(ch);
    if (!ch) return false;
    std::vector<HWND> list = DialogControls(dialog);
    int n = (int)list.size();
    int start = IndexOf(list, DialogControlHolding(dialog, GetFocus()));
    for (int k = 1; k <= n; ++k) {
        // The search starts after the focused control and ends with it, so controls sharing a
        // letter take turns: with 5 controls and the focus at 3 the order is 4, 0, 1, 2, 3.
        // Without a focus, start is -1 and the search begins at 0.
        int i = (start + k) % n;
        if (i < 0) i += n;
        HWND c = list[(size_t)i];
        if (!(GetWindowLong(c, GWL_STYLE) & WS_VISIBLE)) continue;
        LRESULT code = DialogCode(c, nullptr);
        // The low style bits mean different things in each class, so SS_NOPREFIX counts only once
        // the class is known to be STATIC.
        if ((code & DLGC_STATIC) && (StyleOf(c) & SS_NOPREFIX)) {
            char cls[16];
            GetClassName(c, cls, sizeof cls);
            if (std::string(cls) == "STATIC") continue;
        }
        if (TextMnemonic(TextOf(c).c_str()) != ch) continue;
        if (code & DLGC_STATIC) {
            // A label names the next control that can take the focus.
            for (int j = 1; j < n; ++j) {
                HWND next = list[(size_t)((i + j) % n)];
                if (!Usable(next) || (DialogCode(next, nullptr) & DLGC_STATIC)) continue;
                DialogSetFocus(dialog, (DialogCode(next, nullptr) & DLGC_RADIOBUTTON)
                                           ? CheckedRadioOf(next)
                                           : next);
                return true;
            }
            return true;
        }
        if (!IsWindowEnabled(c)) return true;
        // A push button is clicked without being given the focus here, other buttons get the focus
        // and then the click, and the remaining controls only the focus.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(c, BM_CLICK, 0, 0);
        } else if (code & DLGC_BUTTON) {
            DialogSetFocus(dialog, c);
            SendMessage(c, BM_CLICK, 0, 0);
        } else {
            DialogSetFocus(dialog, c);
        }
        return true;
    }
    return false;
}

}  // namespace

std::vector<HWND> DialogControls(HWND dialog) {
    std::vector<HWND> list;
    if (IsWindow(dialog)) AppendControls(dialog, &list);
    return list;
}

HWND DialogControlHolding(HWND dialog, HWND control) {
    if (!control || !IsChild(dialog, control)) return nullptr;
    std::vector<HWND> list = DialogControls(dialog);
    // Climbs from the control to the nearest ancestor in the list, so an edit box inside a combo
    // box is answered with the combo box.
    for (HWND h = control; h && h != dialog; h = GetParent(h))
        if (IndexOf(list, h) >= 0) return h;
    return nullptr;
}

void DialogSetFocus(HWND dialog, HWND control) {
    if (!control || !IsWindow(control)) return;
    SetFocus(control);
    // The focus may have gone on into the control's own edit box.
    HWND focus = GetFocus();
    if (focus && (DialogCode(focus, nullptr) & DLGC_HASSETSEL))
        SendMessage(focus, EM_SETSEL, 0, -1);
    // Looked up only now, because the focus and selection messages above can run code that
    // destroys the dialog.
    DialogState *st = DialogStateOf(dialog);
    if (!st || !IsWindow(dialog)) return;
    if (focus && IsChild(dialog, focus)) st->focus = focus;
    // A push button with the focus is the one Enter presses, and is drawn so.
    HWND holder = DialogControlHolding(dialog, focus);
    LRESULT code = DialogCode(holder, nullptr);
    HWND want = nullptr;
    if (holder && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        want = holder;
    else if (st->defId)
        want = GetDlgItem(dialog, st->defId);
    // The look is switched only on a change, which avoids needless redrawing when moving between
    // controls that are not push buttons.
    if (want == st->lookDefault) return;
    if (st->lookDefault && IsWindow(st->lookDefault))
        SendMessage(st->lookDefault, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // Only a button that reports itself as a non-default push button is restyled, so a default id
    // belonging to another kind of control does no harm to that control's style.
    if (want && (DialogCode(want, nullptr) & DLGC_UNDEFPUSHBUTTON))
        SendMessage(want, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    st->lookDefault = want;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> list = DialogControls(dialog);
    int n = (int)list.size();
    if (n == 0) return nullptr;
    int start = IndexOf(list, DialogControlHolding(dialog, control));
    if (start < 0) start = previous ? 0 : n - 1;  // from before the first (or after the last)
    for (int k = 1; k <= n; ++k) {
        // Adding 2 * n keeps the left side of % from going negative: with 4 controls, going back
        // from 0 gives (0 - 1 + 8) % 4 = 3. The last step returns to the start itself, so a lone
        // tab stop finds itself.
        int i = previous ? (start - k + 2 * n) % n : (start + k) % n;
        HWND c = list[(size_t)i];
        if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) return c;
    }
    // With no usable tab stop at all, the starting control is returned instead of null.
    return start >= 0 && start < n ? list[(size_t)start] : nullptr;
}

// Wraps around within the holder's group and returns the holder itself when no other member is
// usable.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    HWND holder = DialogControlHolding(dialog, control);
    if (!holder) return nullptr;
    std::vector<HWND> group = ControlGroupOf(holder);
    int n = (int)group.size();
    int start = IndexOf(group, holder);
    for (int k = 1; k <= n; ++k) {
        int i = previous ? (start - k + 2 * n) % n : (start + k) % n;
        if (Usable(group[(size_t)i])) return group[(size_t)i];
    }
    return holder;
}

// TRUE means the message has been dealt with, including by the dispatch at the end, so the caller
// must not dispatch it again. FALSE is answered only for messages that do not belong to the dialog
// or its children.
BOOL IsDialogMessage(HWND dialog, MSG *msg) {
    if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    HWND target = msg->hwnd;
    switch (msg->message) {
    case WM_KEYDOWN: {
        LRESULT code = DialogCode(target, msg);
        // Leaving the switch here sends the key on to the control through the normal translation
        // and dispatch below.
        if (code & DLGC_WANTMESSAGE) break;
        switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) break;
            {
                HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0);
                // Tabbing into a radio group lands on its checked button, not simply on the tab
                // stop that was found.
                if (next && (DialogCode(next, nullptr) & DLGC_RADIOBUTTON))
                    next = CheckedRadioOf(next);
                if (next) DialogSetFocus(dialog, next);
            }
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, GetFocus(), back);
            // With nowhere else to go, the group search returns the current control; skipping it
            // avoids clicking the same radio button again.
            if (next && next != DialogControlHolding(dialog, GetFocus())) {
                DialogSetFocus(dialog, next);
                // Arrow keys select as well as move for automatic radio buttons; others only
                // receive the focus.
                if ((DialogCode(next, nullptr) & DLGC_RADIOBUTTON) &&
                    (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: PressEnter(dialog); return TRUE;
        case VK_ESCAPE: PressEscape(dialog); return TRUE;
        default: break;
        }
        break;
    }
    case WM_CHAR: {
        LRESULT code = DialogCode(target, msg);
        if (code & DLGC_WANTMESSAGE) break;
        // Enter, Escape and Tab were taken as keys already.
        if (msg->wParam == '\r' || msg->wParam == 27 ||
            (msg->wParam == '\t' && !(code & DLGC_WANTTAB)))
            return TRUE;
        // A control that takes characters, such as an edit box, must receive plain letters as text
        // and not lose them to mnemonics.
        if (code & DLGC_WANTCHARS) break;
        if (Mnemonic(dialog, (int)msg->wParam)) return TRUE;
        break;
    }
    // With Alt held, mnemonics work even from a control that wants characters. A letter without a
    // match is dispatched, so default handling can still offer it to the menu.
    case WM_SYSCHAR:
        if (Mnemonic(dialog, (int)msg->wParam)) return TRUE;
        break;
    default: break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
