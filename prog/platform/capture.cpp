// Mouse capture, the cursor's position and its confinement.
#include <algorithm>

#include "platform/backend.h"
#include "platform/window_record.h"

namespace {

// May outlive its window, so readers go through GetCapture, which answers null for a dead handle.
HWND g_capture = nullptr;
POINT g_cursor = {0, 0};
bool g_clipped = false;
RECT g_clip = {0, 0, 0, 0};

POINT Confine(POINT p) {
    if (!g_clipped) return p;
    // The right and bottom edges are exclusive: a clip from 0 to 640 allows x up to 639.
    p.x = std::max(g_clip.left, std::min(p.x, g_clip.right - 1));
    p.y = std::max(g_clip.top, std::min(p.y, g_clip.bottom - 1));
    return p;
}

}  // namespace

HWND GetCapture() { return WindowOf(g_capture) ? g_capture : nullptr; }

HWND SetCapture(HWND hwnd) {
    HWND old = GetCapture();
    if (!WindowOf(hwnd)) return old;
    if (old == hwnd) return old;
    // Set before the old holder is told, so its handler already sees the new one.
    g_capture = hwnd;
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
    return old;
}

BOOL ReleaseCapture() {
    HWND old = GetCapture();
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no holder and
    // does not recurse.
    g_capture = nullptr;
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

void WindowCancelModes() {
    HWND c = GetCapture();
    if (!c) return;
    SendMessage(c, WM_CANCELMODE, 0, 0);
    // A window that ignores the request loses the capture all the same.
    if (GetCapture() == c) ReleaseCapture();
}

void CaptureWindowGone(Window *w) {
    HWND c = GetCapture();
    // A captured descendant loses the capture along with its ancestor. It is told only if its own
    // destruction has not begun.
    if (c && (c == w->handle || WindowIsAncestor(w->handle, c))) {
        g_capture = nullptr;
        Window *cw = WindowOf(c);
        if (cw && !cw->destroying) SendMessage(c, WM_CAPTURECHANGED, 0, 0);
    }
}

void CaptureReset() {
    g_capture = nullptr;
    g_clipped = false;
    g_cursor = POINT{0, 0};
}

BOOL ClipCursor(const RECT *r) {
    if (!r || IsRectEmpty(r)) {
        g_clipped = false;
        return TRUE;
    }
    g_clipped = true;
    g_clip = *r;
    POINT p = Confine(g_cursor);
    // Applies the new limits at once, moving the real mouse only if it lay outside.
    if (p.x != g_cursor.x || p.y != g_cursor.y) {
        g_cursor = p;
        BackendWarpMouse(p.x, p.y);
    }
    return TRUE;
}

BOOL GetClipCursor(RECT *out) {
    if (!out) return FALSE;
    if (g_clipped) {
        *out = g_clip;
    } else {
        *out = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return TRUE;
}

BOOL GetCursorPos(POINT *out) {
    if (!out) return FALSE;
    *out = g_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    g_cursor = Confine(POINT{x, y});
    BackendWarpMouse(g_cursor.x, g_cursor.y);
    return TRUE;
}

// Unlike SetCursorPos, warps the mouse only when confinement changed the position.
void CursorSetPos(POINT p) {
    POINT c = Confine(p);
    if (c.x != p.x || c.y != p.y) BackendWarpMouse(c.x, c.y);
    g_cursor = c;
}

POINT CursorPos() { return g_cursor; }
