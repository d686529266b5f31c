// The default handling of dialog messages: the program's dialog procedure
// first, then the default push button, the close box as Cancel, posted
// focus changes, keeping the focused control across activation, and the
// dialog's background.
#include "platform/dialog_internal.h"
#include "platform/message_box.h"

namespace {

// Messages whose answer is the dialog procedure's return value itself.
bool AnswerIsReturnValue(UINT msg) { return msg == WM_INITDIALOG || WindowIsCtlColourMessage(msg); }

// Tests the control's own WS_VISIBLE bit, because IsWindowVisible would also fail while the dialog
// itself is still hidden. Without a usable remembered control, the first tab stop is taken.
HWND FirstFocus(HWND dialog, DialogState *st) {
    if (st && st->focus && IsWindow(st->focus) && IsChild(dialog, st->focus) &&
        (GetWindowLong(st->focus, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(st->focus))
        return st->focus;
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

// The id is stored even when no such control exists or the look is not changed. If the focus is on
// another push button, that button keeps the default look: with the focus on button 5, setting id
// 1 makes defId 1 but leaves button 1 drawn plain.
void SetDefaultId(HWND dialog, DialogState *st, int id) {
    HWND oldButton = st->defId ? GetDlgItem(dialog, st->defId) : nullptr;
    HWND newButton = GetDlgItem(dialog, id);
    if (oldButton && oldButton != newButton &&
        (DialogCode(oldButton, nullptr) & DLGC_DEFPUSHBUTTON))
        SendMessage(oldButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    st->defId = id;
    if (newButton && (DialogCode(newButton, nullptr) & DLGC_UNDEFPUSHBUTTON)) {
        HWND focus = GetFocus();
        bool focusOnOtherButton =
            focus && focus != newButton && IsChild(dialog, focus) &&
            (DialogCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
        if (!focusOnOtherButton) {
            SendMessage(newButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            st->lookDefault = newButton;
        }
    }
}

}  // namespace

// With a message, the control can answer for that particular key; without one, both parameters are
// 0 and it answers in general.
LRESULT DialogCode(HWND control, const MSG *msg) {
    if (!control) return 0;
    return SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, (LPARAM)msg);
}

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState *st = DialogStateBind(dialog, msg);
    if (st && st->proc) {
        // Cleared first so that a procedure answering TRUE without setting the word gives 0, not
        // the answer to an earlier message. A message sent to the dialog from inside its own
        // procedure clears the word too, so a procedure should set it just before it returns.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = st->proc(dialog, msg, wParam, lParam);
        // Even a zero answer goes back as it is, since FALSE here has a meaning of its own: the
        // procedure has placed the focus.
        if (msg == WM_INITDIALOG) return handled;
        if (handled)
            return AnswerIsReturnValue(msg) ? handled : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        // The procedure may have destroyed the dialog, so the earlier pointer cannot be used
        // below.
        st = DialogStateOf(dialog);
    } else if (msg == WM_INITDIALOG) {
        return TRUE;
    }
    switch (msg) {
    // The state is dropped last, because DefWindowProc and the dialog procedure may still need it
    // during this message.
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProc(dialog, msg, wParam, lParam);
        DialogStateDrop(dialog);
        ScrollForget(dialog);
        return r;
    }
    case WM_CLOSE: {
        // The close box and Alt+F4 act as Cancel, unless Cancel is disabled.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        // Posted, so WM_CLOSE returns before the procedure acts on the command. A dialog without a
        // Cancel control still gets IDCANCEL, with a null lParam.
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
        return 0;
    }
    case WM_ERASEBKGND: {
        HDC dc = (HDC)wParam;
        // Sent to the dialog itself so that its procedure can choose the brush, which comes back
        // as the plain return value. A null answer falls back to the button face colour.
        HBRUSH brush = (HBRUSH)SendMessage(dialog, WM_CTLCOLORDLG, wParam, (LPARAM)dialog);
        if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT r;
        GetClientRect(dialog, &r);
        FillRect(dc, &r, brush);
        return 1;
    }
    case WM_GETFONT: return st ? (LRESULT)st->font : 0;
    // Ignored, so WM_GETFONT goes on answering the font held in the state.
    case WM_SETFONT: return 0;
    // The id is in the low word and the marker in the high word: id 1 answers 0x534B0001.
    case DM_GETDEFID: return (st && st->defId) ? MAKELONG(st->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (st) SetDefaultId(dialog, st, (int)wParam);
        return TRUE;
    case DM_REPOSITION: return 0;
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero low word of lParam makes wParam a window handle; otherwise a nonzero wParam
        // asks for the previous tab stop and zero for the next.
        if (LOWORD(lParam))
            target = (HWND)wParam;
        else
            target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target && IsWindow(target) && IsChild(dialog, target)) DialogSetFocus(dialog, target);
        return 0;
    }
    case WM_SETFOCUS: {
        HWND first = FirstFocus(dialog, st);
        if (first) DialogSetFocus(dialog, first);
        return 0;
    }
    case WM_ACTIVATE:
        // Remembered while the focus is still inside the dialog, for FirstFocus to use at the next
        // activation.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (st && focus && IsChild(dialog, focus)) st->focus = focus;
        } else {
            HWND focus = GetFocus();
            // Focus already on a control is left alone. Focus that is missing, outside the dialog
            // or on the dialog itself moves to a control, or to the dialog when it has none to
            // offer.
            if (!focus || (focus != dialog && !IsChild(dialog, focus)) || focus == dialog) {
                HWND first = FirstFocus(dialog, st);
                if (first)
                    DialogSetFocus(dialog, first);
                else
                    SetFocus(dialog);
            }
        }
        return 0;
    case WM_SHOWWINDOW:
        // Hiding can also take the focus away, so it is remembered here as on deactivation.
        if (!wParam && st) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus)) st->focus = focus;
        }
        return DefWindowProc(dialog, msg, wParam, lParam);
    default: break;
    }
    return DefWindowProc(dialog, msg, wParam, lParam);
}

LRESULT DialogClassProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(dialog, msg, wParam, lParam);
}
