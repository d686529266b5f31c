// Window geometry: places and sizes, showing and hiding, minimising and
// maximising, enabling, and mapping points between windows.
#include <algorithm>

#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/window_record.h"

namespace {

// Keeps where windows stand and in what state, and sends WM_SIZE, WM_MOVE and WM_SHOWWINDOW as
// that changes. A window's rect is relative to its parent's client area and its client area to its
// own corner, so screen positions come from climbing the parents. Placing runs through
// PlaceAndRepaint, which lays out the frame and marks the exposed areas; minimising, maximising
// and restoring set their flags first and then place the window. A message can run program code
// that destroys the window, so the code keeps the handle across a send and looks the record up
// again before using it further.
const int kIconicWidth = 160;

int IconicHeight() { return GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME); }

// The parent's client area with its corner moved to 0,0, the coordinates in which a child's rect
// is kept. Without a parent it is empty.
RECT ParentClientArea(const Window *w) {
    const Window *p = WindowOf(w->parent);
    if (!p) return RECT{0, 0, 0, 0};
    return RECT{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
}

bool SameSize(const RECT &a, const RECT &b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// The covered region has to be taken before rect changes, as afterwards the old place is lost.
// NcLayout comes before the invalidation because the client area depends on the new size. No
// message is sent here; callers do that once rect and client agree.
void PlaceAndRepaint(Window *w, const RECT &r) {
    bool shown = WindowVisibleChain(w);
    Region before = shown ? WindowCoveredRegion(w) : Region();
    w->rect = r;
    NcLayout(w);
    if (shown) {
        // Pixels are not carried along: what the window left is exposed,
        // and the window (with its children) is drawn again where it is.
        ScreenInvalidate(before);
        WindowInvalidateAll(w);
    }
}

// A change of state (minimised, maximised, restored) always tells the
// window its size and place, even when the rectangle stays the same.
void PlaceForState(Window *w, const RECT &r) {
    HWND h = w->handle;
    PlaceAndRepaint(w, r);
    WindowSendSize(w);
    // The WM_SIZE handler may have destroyed the window, so WM_MOVE goes out only if the handle
    // still finds it.
    if ((w = WindowOf(h))) WindowSendMove(w);
}

}  // namespace

// Calls ClientScreenOrigin for the parent, which calls back here, one level up each time until the
// desktop, which has no parent. A child at left 10 in a parent whose window starts at 100 and
// whose client area starts 4 further in lies at 100 + 4 + 10 = 114.
POINT WindowScreenOrigin(const Window *w) {
    const Window *p = WindowOf(w->parent);
    if (!p) return POINT{w->rect.left, w->rect.top};
    POINT o = ClientScreenOrigin(p);
    return POINT{o.x + w->rect.left, o.y + w->rect.top};
}

POINT ClientScreenOrigin(const Window *w) {
    POINT o = WindowScreenOrigin(w);
    return POINT{o.x + w->client.left, o.y + w->client.top};
}

RECT WindowScreenRect(const Window *w) {
    POINT o = WindowScreenOrigin(w);
    return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left),
                o.y + (w->rect.bottom - w->rect.top)};
}

RECT ClientScreenRect(const Window *w) {
    POINT o = ClientScreenOrigin(w);
    return RECT{o.x, o.y, o.x + (w->client.right - w->client.left),
                o.y + (w->client.bottom - w->client.top)};
}

bool WindowVisibleChain(const Window *w) {
    for (; w; w = WindowOf(w->parent))
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

// The kind is read from the minimized and maximized flags, so these must be set before the call. A
// minimised window reports a client size of 0 by 0.
void WindowSendSize(Window *w) {
    if (!w) return;
    HWND h = w->handle;
    WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    int cw = w->client.right - w->client.left;
    int ch = w->client.bottom - w->client.top;
    if (w->minimized) cw = ch = 0;
    // Remember where the MDI client stood, so that DefFrameProc can tell
    // whether the program placed it itself while handling this WM_SIZE.
    bool wasSizing = w->mdiSizing;
    for (HWND c : w->children) {
        Window *cw2 = WindowOf(c);
        if (cw2 && cw2->mdi) {
            w->mdiClientAtSize = cw2->rect;
            w->mdiSizing = true;
        }
    }
    SendMessage(h, WM_SIZE, kind, MAKELPARAM(cw, ch));
    // Puts back the earlier value rather than false: when one WM_SIZE is sent while another is
    // being handled, the outer one still counts as running.
    if (Window *again = WindowOf(h)) again->mdiSizing = wasSizing;
}

void WindowSendMove(Window *w) {
    if (!w) return;
    // WM_MOVE carries the corner of the client area, not of the frame, in the parent's client
    // coordinates: rect.left 10 and client.left 4 give 14.
    POINT o = {w->rect.left + w->client.left, w->rect.top + w->client.top};
    SendMessage(w->handle, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
}

// An unchanged rectangle returns without repaint or messages. Otherwise the client area is
// compared as well as the outer rectangle, because a new layout can change it. A pure shift sends
// WM_MOVE alone, and pulling the right edge sends WM_SIZE alone if the client corner stays put.
void WindowSetRect(Window *w, const RECT &r, bool) {
    HWND h = w->handle;
    RECT old = w->rect;
    RECT oldClient = w->client;
    if (EqualRect(&old, &r)) return;
    PlaceAndRepaint(w, r);
    bool sized = !SameSize(old, r) || !SameSize(oldClient, w->client);
    bool moved = old.left + oldClient.left != r.left + w->client.left ||
                 old.top + oldClient.top != r.top + w->client.top;
    if (sized) WindowSendSize(w);
    w = WindowOf(h);
    if (moved && w) WindowSendMove(w);
}

// The desktop takes the surface's size before the main window is placed inside it. The main window
// goes through WindowSetRect directly, because SetWindowPos leaves its place and size alone.
void WindowMainFillScreen() {
    Window *d = DesktopRecord();
    const Surface *s = ScreenSurface();
    RECT full = {0, 0, s->width, s->height};
    if (!EqualRect(&d->rect, &full)) {
        d->rect = full;
        d->client = full;
    }
    ScreenInvalidate(RegionFromRect(0, 0, s->width, s->height));
    if (Window *m = WindowOf(WindowMainWindow())) WindowSetRect(m, full, true);
}

BOOL GetClientRect(HWND hwnd, RECT *out) {
    Window *w = WindowOf(hwnd);
    if (!w || !out) return FALSE;
    *out = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    // Agrees with the 0 by 0 that WindowSendSize reports for a minimised window.
    if (w->minimized) *out = RECT{0, 0, 0, 0};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT *out) {
    Window *w = WindowOf(hwnd);
    if (!w || !out) return FALSE;
    *out = WindowScreenRect(w);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Works in a fixed order: z-order, frame, place, visibility, activation. Steps that send messages
// are followed by a fresh lookup, and a window destroyed on the way still answers TRUE, since the
// call had begun on a valid one.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window *w = WindowOf(hwnd);
    if (!w || w == DesktopRecord()) return FALSE;
    bool isMain = hwnd == WindowMainWindow();
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
        // A copy of the sibling order, so that a call that leaves the order as it was causes no
        // repaint.
        std::vector<HWND> before = WindowOf(w->parent)->children;
        WindowLinkZ(w, insertAfter);
        if (WindowOf(w->parent)->children != before && WindowVisibleChain(w))
            WindowInvalidateAll(w);
        // Windows owned by a top-level window stay in front of it.
        if (WindowIsTopLevel(w) && (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST)) {
            // Loops over a copy because WindowLinkZ rearranges the desktop's list of children
            // meanwhile.
            for (HWND o : std::vector<HWND>(DesktopRecord()->children)) {
                Window *ow = WindowOf(o);
                if (ow && ow->owner == hwnd) {
                    WindowLinkZ(ow, HWND_TOP);
                    if (WindowVisibleChain(ow)) WindowInvalidateAll(ow);
                }
            }
        }
    }
    if (flags & SWP_FRAMECHANGED) {
        RECT oldClient = w->client;
        NcLayout(w);
        w->frameDirty = true;
        if (!EqualRect(&oldClient, &w->client)) {
            if (WindowVisibleChain(w)) WindowInvalidateAll(w);
            WindowSendSize(w);
            w = WindowOf(hwnd);
            if (!w) return TRUE;
        }
    }
    // True when at least one of the two flags is absent, so there is something to move or size.
    if (!isMain && (~flags & (SWP_NOMOVE | SWP_NOSIZE))) {
        RECT r = w->rect;
        // Shifts by the difference, which keeps the size: from left 20 to x 50 both edges move by
        // 30. The size step below then measures from the new corner, and a negative width or
        // height counts as 0.
        if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
        if (!(flags & SWP_NOSIZE)) {
            r.right = r.left + std::max(0, width);
            r.bottom = r.top + std::max(0, height);
        }
        WindowSetRect(w, r, !(flags & SWP_NOREDRAW));
        w = WindowOf(hwnd);
        if (!w) return TRUE;
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    w = WindowOf(hwnd);
    // Activation needs a visible top-level window and a call that also touches the z-order, so a
    // plain move or resize does not activate.
    if (w && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && WindowIsTopLevel(w) &&
        (w->style & WS_VISIBLE) && !(flags & SWP_NOZORDER))
        SetActiveWindow(hwnd);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Lays out a trial window of 4096 by 4096 and reads the frame's thickness from the result. If its
// client area came out as 4, 23, 4092, 4092, the rectangle would grow by 4 at the left, 23 at the
// top and 4 at the right and bottom.
BOOL AdjustWindowRectEx(RECT *r, DWORD style, BOOL hasMenu, DWORD exStyle) {
    if (!r) return FALSE;
    const int big = 4096;
    RECT c = NcClientFor(style, exStyle, false, hasMenu != 0, nullptr, big, big, false);
    r->left -= c.left;
    r->top -= c.top;
    r->right += big - c.right;
    r->bottom += big - c.bottom;
    return TRUE;
}

// ---------------------------------------------------------------- states

// Where the n-th minimised child of a parent lies: along the bottom of the
// parent's client area, left to right, rows growing upwards.
RECT WindowIconicSlot(const Window *w, int n) {
    RECT area = ParentClientArea(w);
    // At least one per row, which also keeps the divisions below from dividing by zero in a narrow
    // parent. With a width of 500 there are 3 per row, so n = 4 gives row 1, column 1: x = 160, in
    // the second row from the bottom.
    int perRow = std::max(1, (area.right - area.left) / kIconicWidth);
    int row = n / perRow, col = n % perRow;
    int h = IconicHeight();
    int x = col * kIconicWidth;
    int y = area.bottom - (row + 1) * h;
    return RECT{x, y, x + kIconicWidth, y + h};
}

namespace {

// Tries the slots in order until no minimised sibling lies exactly on one; an icon moved elsewhere
// leaves its slot free. The search ends because the siblings are finite in number and the slots
// differ. w must have a parent.
int FirstFreeIconicSlot(const Window *w) {
    const Window *p = WindowOf(w->parent);
    for (int n = 0;; ++n) {
        RECT slot = WindowIconicSlot(w, n);
        bool used = false;
        for (HWND c : p->children) {
            const Window *s = WindowOf(c);
            if (s && s != w && s->minimized && EqualRect(&s->rect, &slot)) used = true;
        }
        if (!used) return n;
    }
}

}  // namespace

void WindowMinimize(Window *w) {
    if (w->minimized || w->handle == WindowMainWindow()) return;
    // A maximised window's rect is not its normal place, so restoreRect keeps what WindowMaximize
    // stored there.
    if (!w->maximized) w->restoreRect = w->rect;
    w->restoreMaximized = w->maximized;
    w->maximized = false;
    w->minimized = true;
    w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    PlaceForState(w, WindowIconicSlot(w, FirstFreeIconicSlot(w)));
}

void WindowMaximize(Window *w) {
    if (w->maximized || w->handle == WindowMainWindow()) return;
    if (!w->minimized) w->restoreRect = w->rect;
    w->minimized = false;
    w->maximized = true;
    w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    RECT r = ParentClientArea(w);
    // Grows the area by the frame, so that the client area fills the parent's and the frame hangs
    // over the edges. A child's menu field is not counted as a menu bar.
    AdjustWindowRectEx(&r, w->style, (!(w->style & WS_CHILD) && w->menu) ? TRUE : FALSE,
                       w->exStyle);
    PlaceForState(w, r);
}

void WindowRestore(Window *w) {
    if (!w->minimized && !w->maximized) return;
    if (w->minimized && w->restoreMaximized) {
        w->minimized = false;
        w->style &= ~WS_MINIMIZE;
        w->maximized = false;
        WindowMaximize(w);
        return;
    }
    w->minimized = false;
    w->maximized = false;
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    PlaceForState(w, w->restoreRect);
}

void WindowHide(Window *w) {
    if (!(w->style & WS_VISIBLE)) return;
    HWND h = w->handle;
    SendMessage(h, WM_SHOWWINDOW, FALSE, 0);
    // The handler of WM_SHOWWINDOW may have destroyed the window or hidden it already; in both
    // cases nothing is left to do.
    if (!(w = WindowOf(h)) || !(w->style & WS_VISIBLE)) return;
    bool shown = WindowVisibleChain(w);
    // Must be read while WS_VISIBLE is still set, before the window stops counting as shown.
    Region before = shown ? WindowCoveredRegion(w) : Region();
    w->style &= ~WS_VISIBLE;
    if (shown) ScreenInvalidate(before);
    CaptureWindowGone(w);
    FocusWindowGone(w);
    if (GetActiveWindow() == h) ActivateNextAfter(w);
}

void WindowShow(Window *w) {
    if (w->style & WS_VISIBLE) return;
    HWND h = w->handle;
    SendMessage(h, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = WindowOf(h))) return;
    w->style |= WS_VISIBLE;
    // Under a hidden ancestor only the style bit changes; nothing is on the screen to draw yet.
    if (WindowVisibleChain(w)) WindowInvalidateAll(w);
}

BOOL ShowWindow(HWND hwnd, int command) {
    Window *w = WindowOf(hwnd);
    if (!w || w == DesktopRecord()) return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    Window *parent = WindowOf(w->parent);
    bool mdiChild = parent && parent->mdi;
    // SW_SHOWMINIMIZED is not in this list, so it activates the window where SW_MINIMIZE does not.
    bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                    command != SW_SHOWMINNOACTIVE && command != SW_HIDE && command != SW_MINIMIZE;
    switch (command) {
    case SW_HIDE: WindowHide(w); return wasVisible;
    case SW_SHOWMAXIMIZED:
        // For an MDI child the change of state is passed to the client window as a message instead
        // of being made here.
        if (mdiChild) {
            WindowShow(w);
            SendMessage(parent->handle, WM_MDIMAXIMIZE, (WPARAM)hwnd, 0);
            return wasVisible;
        }
        WindowShow(w);
        if ((w = WindowOf(hwnd))) WindowMaximize(w);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        WindowShow(w);
        if ((w = WindowOf(hwnd))) WindowMinimize(w);
        if (mdiChild && (w = WindowOf(hwnd))) SendMessage(parent->handle, WM_MDIREFRESHMENU, 0, 0);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (mdiChild && (w->minimized || w->maximized)) {
            WindowShow(w);
            SendMessage(parent->handle, WM_MDIRESTORE, (WPARAM)hwnd, 0);
            return wasVisible;
        }
        WindowShow(w);
        if ((w = WindowOf(hwnd))) WindowRestore(w);
        break;
    default: WindowShow(w); break;
    }
    w = WindowOf(hwnd);
    if (w && activate && WindowIsTopLevel(w) && (w->style & WS_VISIBLE)) {
        // SWP_NOACTIVATE stops SetWindowPos from activating too; that is done once, by the next
        // line.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetActiveWindow(hwnd);
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    // Looks at the ancestors too, whereas the result of ShowWindow reflects the window's own style
    // bit alone.
    return w && WindowVisibleChain(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    return w && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    return w && w->maximized ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window *w = WindowOf(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Nothing to change, so no WM_ENABLE: enabling a window that is not disabled compares true
    // with true and answers FALSE.
    if ((enable != 0) == !wasDisabled) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window must not go on holding the mouse, nor may a window inside it, so the
        // holder is told to cancel before the focus is dealt with.
        if (GetCapture() && (GetCapture() == hwnd || IsChild(hwnd, GetCapture())))
            SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
        if ((w = WindowOf(hwnd))) FocusWindowGone(w);
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// A null handle stands for the screen. With client origins 100,50 and 30,20 the offset is 70,30,
// so point 5,5 becomes 75,35. The offset is returned with dx in the low word; 0 means either an
// invalid handle or origins that coincide.
int MapWindowPoints(HWND from, HWND to, POINT *pts, UINT count) {
    Window *f = from ? WindowOf(from) : nullptr;
    Window *t = to ? WindowOf(to) : nullptr;
    if ((from && !f) || (to && !t)) return 0;
    POINT fo = f ? ClientScreenOrigin(f) : POINT{0, 0};
    POINT to2 = t ? ClientScreenOrigin(t) : POINT{0, 0};
    int dx = fo.x - to2.x, dy = fo.y - to2.y;
    for (UINT i = 0; pts && i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

BOOL ClientToScreen(HWND hwnd, POINT *pt) {
    // Refuses a null handle here, since MapWindowPoints would take it for the screen and leave the
    // point unchanged.
    if (!WindowOf(hwnd) || !pt) return FALSE;
    MapWindowPoints(hwnd, nullptr, pt, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT *pt) {
    if (!WindowOf(hwnd) || !pt) return FALSE;
    MapWindowPoints(nullptr, hwnd, pt, 1);
    return TRUE;
}
