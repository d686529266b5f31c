// Keyboard focus and the activation of top-level windows.
#include "platform/window_record.h"

namespace {

// Either handle may outlive its window, so GetFocus and GetActiveWindow look the record up and
// answer null once it is gone.
HWND g_focus = nullptr;
HWND g_active = nullptr;

bool WithinTree(HWND root, HWND h) { return h && (h == root || WindowIsAncestor(root, h)); }

// Both messages run the window's own code, which may destroy it, so the record is looked up afresh
// between them. A window already being destroyed hears neither.
void Deactivate(HWND old, HWND next) {
    Window *ow = WindowOf(old);
    if (!ow || ow->destroying) return;
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    if ((ow = WindowOf(old)) && !ow->destroying)
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, ow->minimized ? 1 : 0), (LPARAM)next);
}

}  // namespace

HWND GetFocus() { return WindowOf(g_focus) ? g_focus : nullptr; }

HWND SetFocus(HWND hwnd) {
    HWND previous = GetFocus();
    if (!hwnd) {
        g_focus = nullptr;
        if (previous) SendMessage(previous, WM_KILLFOCUS, 0, 0);
        return previous;
    }
    Window *w = WindowOf(hwnd);
    if (!w || w == DesktopRecord() || w->destroying) return nullptr;
    if (hwnd == previous) return previous;
    // Focus must lie in the active top-level window, so that window is activated first. Handlers
    // run during this and may destroy hwnd.
    Window *top = WindowTopLevelOf(w);
    if (top && top->handle != g_active) {
        SetActiveWindow(top->handle);
        if (!WindowOf(hwnd)) return previous;
    }
    // Read again, because activation may have cleared the focus or a handler may have moved it;
    // previous remains the answer for the caller.
    HWND old = GetFocus();
    if (old == hwnd) return previous;
    // The focus has moved when the old window hears of it, so that
    // GetFocus answers the window that is taking it.
    g_focus = hwnd;
    if (old) SendMessage(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed hwnd, and then this
    // message would be untrue.
    if (g_focus == hwnd && WindowOf(hwnd)) SendMessage(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
    return previous;
}

HWND GetActiveWindow() { return WindowOf(g_active) ? g_active : nullptr; }

// A child handle activates its top-level window. Nothing here gives the new window the focus;
// SetFocus calls this first and then places it.
HWND SetActiveWindow(HWND hwnd) {
    HWND previous = GetActiveWindow();
    Window *w = WindowTopLevelOf(WindowOf(hwnd));
    if (!w || w == DesktopRecord() || w->destroying) return nullptr;
    HWND next = w->handle;
    if (next == previous) return previous;
    // Activation moving takes the mouse away from whoever holds it.
    WindowCancelModes();
    Deactivate(previous, next);
    // The old window's handlers may have destroyed the next one. From here w may be stale, hence
    // the new lookup before WM_ACTIVATE.
    if (!WindowOf(next)) return previous;
    g_active = next;
    SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Each later step checks g_active again, since a handler may have activated another window in
    // a nested call.
    if (g_active == next) SendMessage(next, WM_NCACTIVATE, TRUE, 0);
    if (g_active == next && (w = WindowOf(next)))
        SendMessage(next, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, w->minimized ? 1 : 0),
                    (LPARAM)previous);
    if (g_active == next && WindowOf(next)) SendMessage(next, WM_QUERYNEWPALETTE, 0, 0);
    // A focus left behind in the deactivated window goes.
    if (previous && WithinTree(previous, GetFocus()) && g_active == next) SetFocus(nullptr);
    return previous;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!WindowOf(hwnd)) return FALSE;
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Covers focus in w or in its descendants. A child passes it to a visible, enabled parent;
// otherwise nobody gets it. Setting g_focus directly avoids the activation SetFocus could start.
void FocusWindowGone(Window *w) {
    HWND focus = GetFocus();
    if (!WithinTree(w->handle, focus)) return;
    HWND target = nullptr;
    if (w->style & WS_CHILD) {
        Window *p = WindowOf(w->parent);
        if (p && !p->destroying && WindowVisibleChain(p) && !(p->style & WS_DISABLED))
            target = p->handle;
    }
    g_focus = target;
    // A window being destroyed still hears that it lost the focus, before
    // its WM_DESTROY.
    if (WindowOf(focus)) SendMessage(focus, WM_KILLFOCUS, (WPARAM)target, 0);
    if (target && g_focus == target && WindowOf(target))
        SendMessage(target, WM_SETFOCUS, (WPARAM)focus, 0);
}

// The owner comes first, then the first visible, enabled window in the desktop's list.
void ActivateNextAfter(Window *w) {
    HWND gone = w->handle;
    HWND next = nullptr;
    Window *owner = WindowOf(w->owner);
    if (owner && !owner->destroying && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED))
        next = owner->handle;
    if (!next) {
        for (HWND h : DesktopRecord()->children) {
            Window *c = WindowOf(h);
            if (!c || h == gone || c->destroying || !(c->style & WS_VISIBLE) ||
                (c->style & WS_DISABLED))
                continue;
            next = h;
            break;
        }
    }
    if (next) {
        SetActiveWindow(next);
        return;
    }
    Deactivate(gone, nullptr);
    // Cleared only if a handler has not activated another window meanwhile.
    if (g_active == gone) g_active = nullptr;
}

void FocusReset() {
    g_focus = nullptr;
    g_active = nullptr;
}
