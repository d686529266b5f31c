// The "SCROLLBAR" control: a bar of its own (SBS_HORZ or SBS_VERT) that
// sends its requests to its parent as WM_HSCROLL / WM_VSCROLL with itself as
// lParam. Its range may reach below zero.
#include "platform/controls_internal.h"

namespace {

bool IsVertical(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

void Request(HWND hwnd, int request) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(request, 0),
                (LPARAM)hwnd);
    // The parent's handler may have destroyed either window during the first message, so both are
    // checked before the closing SB_ENDSCROLL.
    if (IsWindow(hwnd) && IsWindow(parent))
        SendMessage(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0),
                    (LPARAM)hwnd);
}

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ScrollState *st = ControlStateOf<ScrollState>(hwnd);
    // Until WM_NCCREATE and after WM_NCDESTROY there is no state. Turning those messages away here
    // lets the other cases use `st` unchecked.
    if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        st = new ScrollState;
        st->max = 100;
        const CREATESTRUCT *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
        // The style gives the starting condition only; later changes arrive through WM_ENABLE.
        st->disabled = cs && (cs->style & WS_DISABLED);
        ControlSetState(hwnd, st);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
        // Detached before it is deleted, so that a message arriving during the rest of the
        // teardown finds null and not a freed pointer.
        ControlSetState(hwnd, nullptr);
        delete st;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // ScrollDraw() covers the whole client area with track and arrow boxes, so erasing first would
    // only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
        return ControlPaint(hwnd, [&](HDC dc) {
            RECT client;
            GetClientRect(hwnd, &client);
            ScrollDraw(dc, client, IsVertical(hwnd), *st, ScrollNone);
        });
    case WM_ENABLE:
        // EnableScrollBar() writes the same flag, so whichever of the two came last decides.
        st->disabled = wParam == 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if ((GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus() sends messages, and their handlers may destroy this control.
        if (!IsWindow(hwnd)) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        POINT origin = {0, 0};
        ClientToScreen(hwnd, &origin);
        OffsetRect(&r, origin.x, origin.y);
        // The mouse message carries client coordinates while ScrollTrack() works on the screen, so
        // the point and the rectangle shift by the same origin: (5, 30) with the origin at (100,
        // 200) becomes (105, 230).
        POINT p = {GET_X_LPARAM(lParam) + origin.x, GET_Y_LPARAM(lParam) + origin.y};
        ScrollTrack(hwnd, GetParent(hwnd), hwnd, SB_CTL, r, IsVertical(hwnd), p);
        return 0;
    }
    case WM_KEYDOWN: {
        bool v = IsVertical(hwnd);
        switch (wParam) {
        // Arrow keys that run across the bar's axis are swallowed without a request; the paging
        // keys, Home and End work for both directions.
        case VK_UP:
            if (v) Request(hwnd, SB_LINEUP);
            return 0;
        case VK_DOWN:
            if (v) Request(hwnd, SB_LINEDOWN);
            return 0;
        case VK_LEFT:
            if (!v) Request(hwnd, SB_LINELEFT);
            return 0;
        case VK_RIGHT:
            if (!v) Request(hwnd, SB_LINERIGHT);
            return 0;
        case VK_PRIOR: Request(hwnd, SB_PAGEUP); return 0;
        case VK_NEXT: Request(hwnd, SB_PAGEDOWN); return 0;
        case VK_HOME: Request(hwnd, SB_TOP); return 0;
        case VK_END: Request(hwnd, SB_BOTTOM); return 0;
        default: break;
        }
        break;
    }
    // Position and range changes go through the public calls, which keeps clamping and redrawing
    // in one place.
    case SBM_SETPOS: return SetScrollPos(hwnd, SB_CTL, (int)wParam, (BOOL)lParam);
    case SBM_GETPOS: return st->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // Read before the range changes, because the new range may move the position: at 80 with
        // no page, a range of 0 to 50 leaves 50 but answers 80.
        int old = st->pos;
        SetScrollRange(hwnd, SB_CTL, (int)wParam, (int)lParam, msg == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int *>(wParam) = st->min;
        if (lParam) *reinterpret_cast<int *>(lParam) = st->max;
        return 0;
    case SBM_ENABLE_ARROWS: EnableScrollBar(hwnd, SB_CTL, (UINT)wParam); return TRUE;
    case SBM_SETSCROLLINFO:
        return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO *>(lParam),
                             (BOOL)wParam);
    case SBM_GETSCROLLINFO:
        return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO *>(lParam));
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
