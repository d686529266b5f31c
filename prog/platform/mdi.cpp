// Multiple-document windows: the client window that holds the children,
// their activation, arrangement and states, the window list with its
// command ids, and the default handling of frame and child procedures.
#include <algorithm>
#include <cmath>

#include "platform/window_record.h"

// Runs a multiple-document client window: its state record hangs on the window record's mdi field
// from WM_CREATE to WM_NCDESTROY. Messages reach MdiClientProc, which hands the longer jobs to the
// helpers below, while the default frame and child procedures turn commands, focus changes and
// system commands into WM_MDI messages for the client. Two orders are kept apart: the children
// list here is in creation order and decides the command ids, whereas stacking comes from the
// client's window record. Sending a message can run handlers that destroy windows, so state and
// records are looked up again afterwards. Changes are passed on to the window list hook through
// Notify.
struct MdiClientState {
    HWND frame;
    HMENU windowMenu;
    UINT idFirst;
    std::vector<HWND> children;  // creation order: the window list
    HWND active;
};

namespace {

// One hook serves the clients of the whole program; while it is null, Notify does nothing.
MdiWindowListHook g_listHook = nullptr;

// Gives null for a destroyed window and for one that is not an MDI client. Callers repeat this
// lookup after sending messages, because a handler may have destroyed the client and freed its
// state.
MdiClientState *StateOf(HWND client) {
    Window *w = WindowOf(client);
    return w ? w->mdi : nullptr;
}

HWND ClientOfChild(Window *child) {
    Window *p = WindowOf(child->parent);
    return p && p->mdi ? p->handle : nullptr;
}

void Notify(HWND client) {
    MdiClientState *s = StateOf(client);
    if (s && g_listHook) g_listHook(client, s->windowMenu, MdiWindowList(client));
}

// Keeps the rule that a child's id is idFirst plus its position in the list. DefFrameProc turns a
// command id back into an index by this rule, so it must run after each insertion or removal. With
// idFirst 100 and children 100, 101, 102, removing the second moves the third to 101.
void Renumber(MdiClientState *s) {
    for (size_t i = 0; i < s->children.size(); ++i)
        if (Window *c = WindowOf(s->children[i])) c->id = s->idFirst + (UINT)i;
}

int IconicHeight() { return GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME); }

// The children in z-order, top first, that an arrangement moves.
std::vector<Window *> Arrangeable(HWND client, bool minimized, bool skipDisabled) {
    std::vector<Window *> out;
    Window *cw = WindowOf(client);
    MdiClientState *s = StateOf(client);
    if (!cw || !s) return out;
    for (HWND h : cw->children) {
        Window *c = WindowOf(h);
        if (!c || c->destroying || !(c->style & WS_VISIBLE)) continue;
        // The client may also parent windows that are not in the MDI list, including a child still
        // being created, and these must not be arranged.
        if (std::find(s->children.begin(), s->children.end(), h) == s->children.end()) continue;
        if (c->minimized != minimized) continue;
        if (skipDisabled && (c->style & WS_DISABLED)) continue;
        out.push_back(c);
    }
    return out;
}

void PlaceChild(Window *c, const RECT &r) {
    SetWindowPos(c->handle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Walks a snapshot of the visible, non-minimised children, so changes to the stacking order during
// a restore do not disturb the loop.
void RestoreMaximized(HWND client) {
    for (Window *c : Arrangeable(client, false, false))
        if (c->maximized) WindowRestore(c);
}

// The result is in client coordinates and leaves one icon row free at the bottom if a visible
// child is minimised. The client must exist: callers make sure of that by first getting a
// non-empty list from Arrangeable.
RECT ArrangeArea(HWND client) {
    Window *cw = WindowOf(client);
    RECT a = {0, 0, cw->client.right - cw->client.left, cw->client.bottom - cw->client.top};
    // The clamp keeps the height from going negative in a client lower than one icon row.
    if (!Arrangeable(client, true, false).empty())
        a.bottom = std::max(a.top, a.bottom - IconicHeight());
    return a;
}

void ArrangeIcons(HWND client) {
    MdiClientState *s = StateOf(client);
    if (!s) return;
    int n = 0;
    for (HWND h : s->children) {
        Window *c = WindowOf(h);
        if (!c || !c->minimized || !(c->style & WS_VISIBLE)) continue;
        // The slot number advances just for visible minimised children, so icons fill the slots
        // without gaps, in creation order.
        RECT slot = WindowIconicSlot(c, n++);
        if (!EqualRect(&slot, &c->rect)) WindowSetRect(c, slot, true);
    }
}

void Cascade(HWND client) {
    RestoreMaximized(client);
    std::vector<Window *> kids = Arrangeable(client, false, false);
    if (kids.empty()) return;
    RECT a = ArrangeArea(client);
    int cw = a.right - a.left, ch = a.bottom - a.top;
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // Each window takes two thirds of the area, but no less than the minimum tracking size. With a
    // 600 by 400 area, a step of 22 and smaller minimums, windows are 400 by 266. The seventh sits
    // at offset 132 and ends at 398; the eighth would end at 420, so it starts again at the
    // corner.
    int w = std::max(GetSystemMetrics(SM_CXMINTRACK), cw * 2 / 3);
    int h = std::max(GetSystemMetrics(SM_CYMINTRACK), ch * 2 / 3);
    // The lowest window takes the first place, so the active one (on top)
    // ends up in front with its caption furthest down.
    int k = 0;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it, ++k) {
        int off = k * step;
        if (off + h > ch || off + w > cw) {
            // Resetting k as well as the offset lets the loop's increment put the following window
            // one step in. If the window does not fit even at offset 0, it is placed there
            // regardless.
            k = 0;
            off = 0;
        }
        PlaceChild(*it, RECT{a.left + off, a.top + off, a.left + off + w, a.top + off + h});
    }
}

// Splits the windows over about as many lines as the square root of their number, topmost window
// first. Without MDITILE_HORIZONTAL the lines are columns, with it they are rows.
void Tile(HWND client, UINT how) {
    RestoreMaximized(client);
    std::vector<Window *> kids = Arrangeable(client, false, (how & MDITILE_SKIPDISABLED) != 0);
    int n = (int)kids.size();
    if (n == 0) return;
    RECT a = ArrangeArea(client);
    int cw = a.right - a.left, ch = a.bottom - a.top;
    bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    // Lines of windows: columns side by side, or rows one above another.
    int lines = (int)std::ceil(std::sqrt((double)n));
    // The remainder goes to the last lines, one window apiece. Five windows make 3 lines with base
    // 1 and extra 2, so the lines hold 1, 2 and 2. As lines is at most n, inLine is at least 1 and
    // can be divided by.
    int base = n / lines, extra = n % lines;
    int index = 0;
    for (int line = 0; line < lines; ++line) {
        int inLine = base + (line >= lines - extra ? 1 : 0);
        for (int k = 0; k < inLine && index < n; ++k, ++index) {
            RECT r;
            if (horizontal) {
                // Multiplying before dividing gives neighbours the same edge and makes the last
                // one reach the end of the area. A height of 100 over 3 rows gives edges 0, 33, 66
                // and 100, with no pixels lost to rounding.
                int top = a.top + ch * line / lines, bottom = a.top + ch * (line + 1) / lines;
                r = RECT{a.left + cw * k / inLine, top, a.left + cw * (k + 1) / inLine, bottom};
            } else {
                int left = a.left + cw * line / lines, right = a.left + cw * (line + 1) / lines;
                r = RECT{left, a.top + ch * k / inLine, right, a.top + ch * (k + 1) / inLine};
            }
            PlaceChild(kids[(size_t)index], r);
        }
    }
}

// Moves activation from the current child to another one of this client; a null child just
// deactivates. A child that is being destroyed or belongs elsewhere is refused, and activating the
// child that is already active does nothing, not even a list notice.
void Activate(HWND client, HWND child) {
    MdiClientState *s = StateOf(client);
    if (!s) return;
    Window *cw = WindowOf(child);
    if (child && (!cw || cw->parent != client || cw->destroying)) return;
    HWND old = WindowOf(s->active) ? s->active : nullptr;
    if (old == child) return;
    // Read before the messages go out, since their handlers may change the old child's state.
    bool wasMax = old && IsZoomed(old);
    // The child losing activation hears of it first.
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
    }
    // The two messages above may have destroyed the client or the new child, so both are checked
    // again before use.
    s = StateOf(client);
    if (!s) return;
    // Set before the focus moves below. The new child's WM_SETFOCUS then finds itself already
    // active in DefMDIChildProc and does not ask for activation again.
    s->active = child;
    if (!child || !WindowOf(child)) {
        s->active = nullptr;
        Notify(client);
        return;
    }
    // The maximised state passes to the new child: the old one is restored first, then the new one
    // is maximised. If the old child was destroyed by its own handlers, the state is not passed
    // on.
    if (wasMax && WindowOf(old)) {
        Window *ow = WindowOf(old);
        if (ow && ow->maximized) WindowRestore(ow);
        if ((cw = WindowOf(child)) && !cw->maximized) WindowMaximize(cw);
    }
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    SendMessage(child, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
    // Focus is taken only when the client's top-level window is the active one, so activating a
    // child in a background frame does not steal the keyboard. A focus already inside the child
    // stays where it is.
    Window *top = WindowTopLevelOf(WindowOf(client));
    HWND focus = GetFocus();
    if (WindowOf(child) && top && GetActiveWindow() == top->handle && focus != child &&
        !WindowIsAncestor(child, focus))
        SetFocus(child);
    Notify(client);
}

// Steps through the visible, enabled children in stacking order, top first, wrapping round at the
// ends. With fewer than two of them nothing happens.
void Next(HWND client, HWND from, bool previous) {
    MdiClientState *s = StateOf(client);
    if (!s) return;
    if (!from) from = s->active;
    std::vector<HWND> order;
    Window *cw = WindowOf(client);
    for (HWND h : cw->children) {
        Window *c = WindowOf(h);
        if (c && !c->destroying && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) &&
            std::find(s->children.begin(), s->children.end(), h) != s->children.end())
            order.push_back(h);
    }
    if (order.size() < 2) return;
    auto it = std::find(order.begin(), order.end(), from);
    // A starting window that is not in the order, such as a hidden or disabled one, counts as
    // position 0.
    size_t i = it == order.end() ? 0 : (size_t)(it - order.begin());
    size_t n = order.size();
    // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero: from
    // position 0 of 3, the previous one is (0 + 3 - 1) % 3 = 2.
    HWND target = previous ? order[(i + n - 1) % n] : order[(i + 1) % n];
    Activate(client, target);
    // Stepping forward sends the window that was left to the back, so that
    // repeated steps visit every child.
    if (!previous) {
        if (Window *fw = WindowOf(from)) {
            // With A, B, C from top to bottom and A active, Activate brings B up to give B, A, C,
            // and this line makes it B, C, A. The next step then reaches C instead of going back
            // to A.
            WindowLinkZ(fw, HWND_BOTTOM);
            if (WindowVisibleChain(fw)) WindowInvalidateAll(fw);
        }
    }
}

void Maximize(HWND client, HWND child) {
    Window *c = WindowOf(child);
    if (!c || c->parent != client) return;
    // Other visible maximised children are restored before this one is maximised. Activate then
    // finds the old child no longer maximised and has no state to carry over.
    for (Window *o : Arrangeable(client, false, false))
        if (o != c && o->maximized) WindowRestore(o);
    if ((c = WindowOf(child)) && !c->maximized) WindowMaximize(c);
    MdiClientState *s = StateOf(client);
    if (s && s->active != child) Activate(client, child);
    // Needed even after the call above, because Activate is skipped when the child was already
    // active.
    Notify(client);
}

HWND Create(HWND client, const MDICREATESTRUCT *mcs) {
    MdiClientState *s = StateOf(client);
    Window *cw = WindowOf(client);
    if (!s || !cw || !mcs) return nullptr;
    // WS_POPUP is stripped because it conflicts with WS_CHILD. The other styles here are added
    // whatever the caller asked for, so a new child starts out visible.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                  WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE | (mcs->style & ~(WS_POPUP));
    HWND active = WindowOf(s->active) ? s->active : nullptr;
    if (active && IsZoomed(active)) {
        // A new child opens maximised when the active one is.
        style |= WS_MAXIMIZE;
        style &= ~WS_MINIMIZE;
    }
    int areaW = cw->client.right - cw->client.left, areaH = cw->client.bottom - cw->client.top;
    int x = mcs->x, y = mcs->y, w = mcs->cx, h = mcs->cy;
    // If either dimension is left to default, both are replaced.
    if (w == CW_USEDEFAULT || h == CW_USEDEFAULT) {
        w = std::max(GetSystemMetrics(SM_CXMINTRACK), areaW * 3 / 4);
        h = std::max(GetSystemMetrics(SM_CYMINTRACK), areaH * 3 / 4);
    }
    if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) {
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        int n = (int)s->children.size();
        // Counts the staggered positions that fit before starting over. With a 600 by 400 area, a
        // 450 by 300 window and a step of 22, min(150, 100) / 22 + 1 gives 5, so the sixth child
        // returns to the corner. The lower limit of 1 keeps the modulo valid when the window is
        // larger than the area.
        int room = std::max(1, std::min(areaW - w, areaH - h) / step + 1);
        x = y = (n % room) * step;
    }
    UINT id = s->idFirst + (UINT)s->children.size();
    HWND child = CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, w, h,
                                client, (HMENU)(uintptr_t)id, mcs->hOwner, (void *)mcs);
    // Creation runs the child's own handlers, which may destroy the client or the child, so the
    // earlier state pointer is not reused.
    s = StateOf(client);
    if (!child || !s || !WindowOf(child)) return nullptr;
    if (std::find(s->children.begin(), s->children.end(), child) == s->children.end())
        s->children.push_back(child);
    // The id passed to CreateWindowEx was worked out before creation; renumbering corrects it if
    // handlers added or removed siblings meanwhile.
    Renumber(s);
    Activate(client, child);
    // The child may already have become active during creation, in which case Activate returns
    // early without a notice. This call makes sure the list shows the new entry.
    Notify(client);
    return WindowOf(child) ? child : nullptr;
}

}  // namespace

LRESULT MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = WindowOf(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCT *cs = (const CREATESTRUCT *)lParam;
        const CLIENTCREATESTRUCT *ccs =
            cs ? (const CLIENTCREATESTRUCT *)cs->lpCreateParams : nullptr;
        MdiClientState *s = new MdiClientState();
        s->frame = w->parent;
        s->windowMenu = ccs ? ccs->hWindowMenu : nullptr;
        s->idFirst = ccs ? ccs->idFirstChild : 0;
        s->active = nullptr;
        // From here on the window counts as an MDI client; until this is set, StateOf gives null
        // and the helpers do nothing.
        w->mdi = s;
        // The client never scrolls its children into view: it keeps them
        // within its area instead, so it has no scroll bars.
        w->style &= ~(WS_HSCROLL | WS_VSCROLL);
        NcLayout(w);
        return 0;
    }
    case WM_NCDESTROY:
        // Clearing the pointer after the delete lets a later StateOf report that the client is
        // gone.
        delete w->mdi;
        w->mdi = nullptr;
        return 0;
    case WM_MDICREATE: return (LRESULT)Create(hwnd, (const MDICREATESTRUCT *)lParam);
    case WM_MDIDESTROY: {
        Window *c = WindowOf((HWND)wParam);
        if (c && c->parent == hwnd) DestroyWindow((HWND)wParam);
        return 0;
    }
    case WM_MDIACTIVATE: {
        HWND child = (HWND)wParam;
        Window *c = WindowOf(child);
        if (c && c->parent == hwnd) Activate(hwnd, child);
        return 0;
    }
    case WM_MDIGETACTIVE: {
        MdiClientState *s = w->mdi;
        HWND a = s && WindowOf(s->active) ? s->active : nullptr;
        // The flag is written even when no child is active, and is then FALSE.
        if (lParam) *(BOOL *)lParam = a && IsZoomed(a) ? TRUE : FALSE;
        return (LRESULT)a;
    }
    case WM_MDINEXT: Next(hwnd, (HWND)wParam, lParam != 0); return 0;
    case WM_MDIMAXIMIZE: Maximize(hwnd, (HWND)wParam); return 0;
    case WM_MDIRESTORE: {
        Window *c = WindowOf((HWND)wParam);
        if (c && c->parent == hwnd) {
            WindowRestore(c);
            ArrangeIcons(hwnd);
            Notify(hwnd);
        }
        return 0;
    }
    case WM_MDICASCADE: Cascade(hwnd); return TRUE;
    case WM_MDITILE: Tile(hwnd, (UINT)wParam); return TRUE;
    case WM_MDIICONARRANGE: ArrangeIcons(hwnd); return 0;
    case WM_MDISETMENU: {
        MdiClientState *s = w->mdi;
        if (!s) return 0;
        HMENU old = WindowGetMenu(s->frame);
        // A null menu handle leaves that menu unchanged. The result is the frame's menu from
        // before the call, whether or not it was replaced.
        if (wParam) WindowSetMenu(s->frame, (HMENU)wParam);
        if (lParam) s->windowMenu = (HMENU)lParam;
        Notify(hwnd);
        return (LRESULT)old;
    }
    case WM_MDIREFRESHMENU: {
        Notify(hwnd);
        MdiClientState *s = StateOf(hwnd);
        return s ? (LRESULT)WindowGetMenu(s->frame) : 0;
    }
    case WM_SIZE: {
        // A maximised child keeps filling the client; icons stay along the bottom.
        for (Window *c : Arrangeable(hwnd, false, false)) {
            if (!c->maximized) continue;
            RECT r = {0, 0, LOWORD(lParam), HIWORD(lParam)};
            // Grows the rectangle by the child's frame and caption, so its client area covers the
            // MDI client and the borders fall outside it. With a 4-pixel frame and an 18-pixel
            // caption, 600 by 400 becomes (-4, -22, 604, 404).
            AdjustWindowRectEx(&r, c->style, FALSE, c->exStyle);
            WindowSetRect(c, r, true);
        }
        ArrangeIcons(hwnd);
        return 0;
    }
    case WM_SETFOCUS: {
        MdiClientState *s = w->mdi;
        if (s && WindowOf(s->active) && !IsIconic(s->active)) SetFocus(s->active);
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Takes a child out of the list while its window record can still be read, then picks a successor
// if it was active. A window that is not in the list, as on a second call, is ignored.
void MdiChildGone(Window *clientWindow, Window *child) {
    HWND client = clientWindow->handle;
    MdiClientState *s = clientWindow->mdi;
    if (!s) return;
    HWND gone = child->handle;
    auto it = std::find(s->children.begin(), s->children.end(), gone);
    if (it == s->children.end()) return;
    s->children.erase(it);
    Renumber(s);
    if (s->active == gone) {
        bool wasMax = child->maximized;
        HWND next = nullptr;
        // The successor is the topmost remaining visible child; minimised and disabled ones
        // qualify too.
        for (HWND h : clientWindow->children) {
            Window *c = WindowOf(h);
            if (h != gone && c && !c->destroying && (c->style & WS_VISIBLE) &&
                std::find(s->children.begin(), s->children.end(), h) != s->children.end()) {
                next = h;
                break;
            }
        }
        SendMessage(gone, WM_NCACTIVATE, FALSE, 0);
        SendMessage(gone, WM_MDIACTIVATE, (WPARAM)gone, (LPARAM)next);
        if (!(s = StateOf(client))) return;
        // With no active child recorded, Activate sends no second deactivation to the departing
        // window. It also cannot see that this window was maximised, which is why the successor is
        // maximised here beforehand.
        s->active = nullptr;
        if (next && WindowOf(next)) {
            if (wasMax) {
                Window *nw = WindowOf(next);
                if (nw && !nw->maximized) WindowMaximize(nw);
            }
            Activate(client, next);
        }
    }
    Notify(client);
}

void MdiChildTitleChanged(Window *child) {
    if (HWND client = ClientOfChild(child)) Notify(client);
}

void MdiReset() {}

std::vector<MdiListEntry> MdiWindowList(HWND client) {
    std::vector<MdiListEntry> list;
    MdiClientState *s = StateOf(client);
    if (!s) return list;
    for (size_t i = 0; i < s->children.size(); ++i) {
        Window *c = WindowOf(s->children[i]);
        if (!c) continue;
        // The id comes from the list position, not from the number of entries output, so it still
        // matches DefFrameProc when a dead handle is skipped.
        list.push_back(
            MdiListEntry{c->handle, s->idFirst + (UINT)i, c->text, c->handle == s->active});
    }
    return list;
}

HMENU MdiWindowMenu(HWND client) {
    MdiClientState *s = StateOf(client);
    return s ? s->windowMenu : nullptr;
}

MdiWindowListHook MdiSetWindowListHook(MdiWindowListHook hook) {
    MdiWindowListHook old = g_listHook;
    g_listHook = hook;
    return old;
}

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *fw = WindowOf(frame);
    MdiClientState *s = StateOf(client);
    if (!fw || !s) return DefWindowProc(frame, msg, wParam, lParam);
    switch (msg) {
    case WM_SIZE: {
        // A minimised frame reports no useful size, so the client keeps the one it had.
        if (wParam == SIZE_MINIMIZED) return 0;
        Window *cw = WindowOf(client);
        // While mdiSizing is set, a client whose rectangle differs from mdiClientAtSize is left in
        // place instead of being stretched over the frame.
        if (fw->mdiSizing && !EqualRect(&cw->rect, &fw->mdiClientAtSize)) return 0;
        MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        // Ids in this range are window list entries. With idFirst 100 and three children, 101
        // selects children[1]. A minimised child is restored before it is activated.
        if (id >= s->idFirst && id < s->idFirst + s->children.size()) {
            HWND child = s->children[id - s->idFirst];
            if (IsIconic(child)) SendMessage(client, WM_MDIRESTORE, (WPARAM)child, 0);
            SendMessage(client, WM_MDIACTIVATE, (WPARAM)child, 0);
            return 0;
        }
        // System commands picked from a maximised child's menu in the frame's bar.
        if (id >= 0xF000 && WindowOf(s->active) && IsZoomed(s->active))
            return SendMessage(s->active, WM_SYSCOMMAND, wParam, lParam);
        return 0;
    }
    case WM_SETFOCUS:
        // A minimised child gets no focus; the client takes it instead.
        if (WindowOf(s->active) && !IsIconic(s->active))
            SetFocus(s->active);
        else
            SetFocus(client);
        return 0;
    default: return DefWindowProc(frame, msg, wParam, lParam);
    }
}

LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = WindowOf(child);
    if (!w) return 0;
    HWND client = ClientOfChild(w);
    if (!client) return DefWindowProc(child, msg, wParam, lParam);
    MdiClientState *s = StateOf(client);
    switch (msg) {
    case WM_SYSCOMMAND:
        // The low four bits of a WM_SYSCOMMAND parameter are used by the system, so they are
        // masked off before comparing.
        switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW: SendMessage(client, WM_MDINEXT, (WPARAM)child, 0); return 0;
        case SC_PREVWINDOW: SendMessage(client, WM_MDINEXT, (WPARAM)child, 1); return 0;
        case SC_MAXIMIZE: SendMessage(client, WM_MDIMAXIMIZE, (WPARAM)child, 0); return 0;
        case SC_RESTORE: SendMessage(client, WM_MDIRESTORE, (WPARAM)child, 0); return 0;
        case SC_MINIMIZE: ShowWindow(child, SW_MINIMIZE); return 0;
        case SC_CLOSE: SendMessage(child, WM_CLOSE, 0, 0); return 0;
        default: return DefWindowProc(child, msg, wParam, lParam);
        }
    case WM_CLOSE: SendMessage(client, WM_MDIDESTROY, (WPARAM)child, 0); return 0;
    case WM_MOUSEACTIVATE: {
        // The default handling runs first and its answer is returned unchanged; the child is
        // activated only if it still exists afterwards.
        LRESULT r = DefWindowProc(child, msg, wParam, lParam);
        if (s && s->active != child && WindowOf(child))
            SendMessage(client, WM_MDIACTIVATE, (WPARAM)child, 0);
        return r;
    }
    case WM_CHILDACTIVATE:
    case WM_SETFOCUS:
        // The comparison ends the exchange with Activate, which records the new child before
        // giving it the focus.
        if (s && s->active != child) SendMessage(client, WM_MDIACTIVATE, (WPARAM)child, 0);
        return 0;
    default: return DefWindowProc(child, msg, wParam, lParam);
    }
}

// Turns Ctrl+F4 and Ctrl+F6 into system commands for the active child, which DefMDIChildProc then
// carries out. TRUE means the key was used up and the caller should not dispatch it.
BOOL TranslateMDISysAccel(HWND client, MSG *msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    MdiClientState *s = StateOf(client);
    if (!s || !WindowOf(s->active) || !IsWindowEnabled(s->active)) return FALSE;
    // GetKeyState is negative while a key is down, so this demands Ctrl held and Alt released.
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
    if (msg->wParam == VK_F4) {
        SendMessage(s->active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (msg->wParam == VK_F6) {
        bool back = GetKeyState(VK_SHIFT) < 0;
        SendMessage(s->active, WM_SYSCOMMAND, back ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
        return TRUE;
    }
    return FALSE;
}
