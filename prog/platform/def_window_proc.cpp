// What a window does with the messages its procedure hands on.
#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/window_record.h"

// Supplies the default answer to window messages that a procedure passes on. DefWindowProc looks
// up the window record and either answers from it or turns the message into a simpler one: a
// double click on the caption, a system key or Alt+F4 becomes WM_SYSCOMMAND, and SC_CLOSE becomes
// WM_CLOSE, which destroys the window. Because these steps go through SendMessage or PostMessage,
// a window's own procedure can still intercept them. Menu keys are routed to the top-level window,
// while cursor and mouse activation questions go to a child's parent first.
void MdiChildTitleChanged(Window *child);

namespace {

HWND TopLevelHandle(Window *w) {
    Window *top = WindowTopLevelOf(w);
    return top ? top->handle : nullptr;
}

// Asks the ancestors of a child before the child itself. A parent that passes the message on here
// fails the handle test below, since wParam names the child, and answers FALSE, so the child then
// picks its own cursor.
LRESULT SetCursorFor(Window *w, WPARAM wParam, LPARAM lParam) {
    if ((w->style & WS_CHILD)) {
        HWND parent = w->parent;
        if (WindowOf(parent) && SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        // The parent's handler may have destroyed this window, so the record is looked up again
        // before use.
        if (!(w = WindowOf(w->handle))) return TRUE;
    }
    if ((HWND)wParam != w->handle) return FALSE;
    const char *shape = IDC_ARROW;
    switch ((short)LOWORD(lParam)) {
    case HTCLIENT:
        if (!w->cls->cursor) return FALSE;
        SetCursor(w->cls->cursor);
        return TRUE;
    case HTLEFT:
    case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    default: break;
    }
    SetCursor(LoadCursor(nullptr, shape));
    return TRUE;
}

// The text background and the returned brush use the same system colour, so the area behind the
// letters matches the rest of the control.
LRESULT ControlColour(UINT msg, HDC dc) {
    bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    int back = field ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(back));
    return (LRESULT)GetSysColorBrush(back);
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = WindowOf(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: return 0;
    case WM_NCHITTEST: return NcHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: NcPaint(w); return 0;
    case WM_NCACTIVATE: NcSetActive(w, wParam != 0); return TRUE;
    case WM_ACTIVATE:
        // The high word is set for a minimized window, which takes no focus. A focus already
        // inside the window is left alone.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND focus = GetFocus();
            if (focus != hwnd && !WindowIsAncestor(hwnd, focus)) SetFocus(hwnd);
        }
        return 0;
    case WM_SETTEXT: {
        const char *text = lParam ? (const char *)lParam : "";
        w->text = text;
        w->frameDirty = true;
        if (hwnd == WindowMainWindow()) BackendSetTitle(text);
        if (w->mdiChild) MdiChildTitleChanged(w);
        return TRUE;
    }
    case WM_GETTEXT: {
        char *out = (char *)lParam;
        if (!out || wParam == 0) return 0;
        // wParam counts the terminating zero: with room for 5, "Options" is copied as "Opti" and 4
        // is returned.
        size_t n = std::min(w->text.size(), (size_t)wParam - 1);
        std::memcpy(out, w->text.data(), n);
        out[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
    case WM_ERASEBKGND: {
        if (!w->cls->background) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect((HDC)wParam, &r, w->cls->background);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Even without drawing, the BeginPaint and EndPaint pair is needed to validate the update
        // region; otherwise WM_PAINT would keep coming.
        if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits are reserved for the system and must be masked off before comparing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_KEYMENU: {
            HWND top = TopLevelHandle(w);
            Window *tw = WindowOf(top);
            if (tw && FrameHooks().keyMenu) FrameHooks().keyMenu(top, tw->menu, (UINT)lParam);
            return 0;
        }
        default: return 0;
        }
    case WM_SYSKEYDOWN:
        // Bit 29 is set while Alt is held. The close is posted, so the window is not destroyed
        // inside this key message.
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            HWND top = TopLevelHandle(w);
            if (top) PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        if (wParam == VK_MENU || wParam == VK_F10) {
            HWND top = TopLevelHandle(w);
            if (top) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR: {
        HWND top = TopLevelHandle(w);
        if (top) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)wParam);
        return 0;
    }
    case WM_NCLBUTTONDOWN:
        return NcButtonDown(w, (UINT)wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessage(hwnd, WM_SYSCOMMAND,
                        (w->maximized || w->minimized) ? SC_RESTORE : SC_MAXIMIZE, 0);
        else if (wParam == HTSYSMENU)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SETCURSOR: return SetCursorFor(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
        if (w->style & WS_CHILD) {
            // A nonzero answer from the parent decides; zero leaves the choice to the default
            // below.
            LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SETREDRAW: w->noRedraw = wParam == 0; return 0;
    case WM_QUERYENDSESSION: return TRUE;
    default: return WindowIsCtlColourMessage(msg) ? ControlColour(msg, (HDC)wParam) : 0;
    }
}
