// The compositor: every window draws straight onto the one screen through
// DCs clipped to the part of it that shows. What becomes exposed is added
// to the update regions of the windows there and repainted through
// WM_PAINT; frames and the desktop are repainted by the layer itself.
#include <algorithm>
#include <chrono>

#include "platform/dc_internal.h"
#include "platform/gdi_internal.h"
#include "platform/screen.h"
#include "platform/window_record.h"

namespace {

// A DC created by DcFor and not yet given back. The window handle lets PaintForgetWindow find what
// a window still has out, and it is null for a DC on the whole screen. A window's own DC is not
// listed.
struct HandedDc {
    HDC dc;
    HWND hwnd;
};

std::vector<HandedDc> g_handed;
// Set when something has been drawn on the screen surface, and cleared when ScreenPresentIfDirty
// shows it.
bool g_screenDirty = false;
std::chrono::steady_clock::time_point g_lastPresent;

Region RectRegion(const RECT &r) { return RegionFromRect(r.left, r.top, r.right, r.bottom); }

// In client coordinates, starting at 0,0. Update regions are kept in the same system, so the two
// can be intersected directly.
Region ClientArea(const Window *w) {
    return RegionFromRect(0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top);
}

// The caller owns the handle and must delete it. The empty region is created only to get a record
// that r can be put into.
HRGN MakeHrgn(const Region &r) {
    HRGN h = CreateRectRgn(0, 0, 0, 0);
    if (RegionRec *rec = RegionOf(h)) rec->region = r;
    return h;
}

HDC DcFor(Window *w, POINT origin, const Region &clip) {
    HRGN h = MakeHrgn(clip);
    HDC dc;
    // A window with its own DC gets that same DC back, aimed at the new origin and clip. Others
    // get a fresh one, recorded so that ReleaseDC can destroy it.
    if (w && w->ownDc) {
        dc = w->ownDc;
        DcSetSurfaceOrigin(dc, origin, h);
    } else {
        dc = DcCreateOnSurface(ScreenSurface(), origin, h);
        if (dc) g_handed.push_back(HandedDc{dc, w ? w->handle : nullptr});
    }
    DeleteObject(h);
    if (dc) DcSetWindow(dc, w ? w->handle : nullptr);
    return dc;
}

// Splits a screen area between a window's client and frame, then passes the same area down to the
// children, each of which cuts it to its own bounds. With the client at (100, 50), an area from
// (120, 60) to (140, 80) adds (20, 10) to (40, 30) to the update region.
void InvalidateAreaIn(Window *w, const Region &screenArea, bool erase) {
    if (!WindowVisibleChain(w)) return;
    Region whole = RegionCombine(RectRegion(WindowScreenRect(w)), screenArea, RegionOpAnd);
    if (RegionIsEmpty(whole)) return;
    RECT cs = ClientScreenRect(w);
    Region clientPart = RegionCombine(whole, RectRegion(cs), RegionOpAnd);
    if (!RegionIsEmpty(clientPart) && !w->minimized) {
        RegionOffset(&clientPart, -cs.left, -cs.top);
        w->update = RegionCombine(w->update, clientPart, RegionOpOr);
        if (erase) w->erasePending = true;
    }
    // Measured against the whole window, not its visible part: an area is
    // often exposed while the window that covered it is still in place (a
    // dropped list closing), and the border under it must be drawn again.
    if (!RegionIsEmpty(RegionCombine(whole, RectRegion(cs), RegionOpDiff)) || w->minimized)
        w->frameDirty = true;
    for (HWND c : w->children)
        if (Window *cw = WindowOf(c)) InvalidateAreaIn(cw, screenArea, erase);
}

// Adds a region in w's client coordinates; children under it follow unless
// w clips them.
void InvalidateClientRegion(Window *w, Region r, bool erase) {
    r = RegionCombine(r, ClientArea(w), RegionOpAnd);
    if (RegionIsEmpty(r)) return;
    w->update = RegionCombine(w->update, r, RegionOpOr);
    if (erase) w->erasePending = true;
    // A parent that clips its children cannot draw over them, so their content stays valid.
    // Without that style its painting covers them, and they must paint again afterwards.
    if (w->style & WS_CLIPCHILDREN) return;
    POINT o = ClientScreenOrigin(w);
    Region screen = r;
    RegionOffset(&screen, o.x, o.y);
    for (HWND c : w->children)
        if (Window *cw = WindowOf(c)) InvalidateAreaIn(cw, screen, erase);
}

// The desktop is filled directly, without WM_PAINT. Its update region is emptied even where
// windows cover it, since uncovering such a part invalidates it anew through ScreenInvalidate.
void PaintDesktop() {
    Window *d = DesktopRecord();
    if (RegionIsEmpty(d->update)) return;
    Region clip = RegionCombine(d->update, WindowVisibleRegion(d, true), RegionOpAnd);
    d->update = Region();
    if (RegionIsEmpty(clip)) return;
    HRGN h = MakeHrgn(clip);
    HDC dc = DcCreateOnSurface(ScreenSurface(), POINT{0, 0}, h);
    DeleteObject(h);
    if (!dc) return;
    RECT all = {0, 0, d->rect.right, d->rect.bottom};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BACKGROUND));
    DcDestroy(dc);
    g_screenDirty = true;
}

void PaintFramesIn(Window *w) {
    if (w != DesktopRecord() && w->frameDirty) {
        // Cleared before sending, so that a handler which marks the frame again is served on a
        // later pass. The handler may also destroy the window, hence the new lookup.
        w->frameDirty = false;
        if (WindowVisibleChain(w)) {
            HWND h = w->handle;
            SendMessage(h, WM_NCPAINT, 1, 0);
            if (!(w = WindowOf(h))) return;
        }
    }
    // Walks a copy of the list, because the handlers called below can create or destroy windows.
    for (HWND c : std::vector<HWND>(w->children))
        if (Window *cw = WindowOf(c)) PaintFramesIn(cw);
}

bool NeedsPaint(const Window *w) {
    if (RegionIsEmpty(w->update) || w->noRedraw || w->minimized) return false;
    if (!WindowVisibleChain(w)) return false;
    // The update region may reach past the client area if the window shrank after it was
    // invalidated. Only what lies inside counts, as in BeginPaint.
    return !RegionIsEmpty(RegionCombine(w->update, ClientArea(w), RegionOpAnd));
}

// Parents before children, and among siblings the lowest first, so that
// whatever overlaps is drawn last.
HWND FindIn(Window *w, HWND filter, bool inFilter) {
    inFilter = inFilter || w->handle == filter;
    if (w != DesktopRecord() && inFilter && NeedsPaint(w)) return w->handle;
    // The children list runs from topmost to lowest, so it is walked backwards to paint the lowest
    // first.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window *c = WindowOf(*it);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        // A filter window takes its children's paints, not its popups'.
        bool childIn = !filter || (inFilter && (c->style & WS_CHILD));
        if (HWND h = FindIn(c, filter, childIn)) return h;
    }
    return nullptr;
}

// Sent to top-level windows only, from a copy of the list, with each handle checked again because
// an earlier handler may have destroyed it.
void PaletteChanged(HWND realising) {
    for (HWND h : std::vector<HWND>(DesktopRecord()->children))
        if (WindowOf(h)) SendMessage(h, WM_PALETTECHANGED, (WPARAM)realising, 0);
}

// The part of the screen where w shows, with its children's part when
// withChildren is set, in screen coordinates.
Region ShownRegion(const Window *w, bool clientOnly, bool withChildren) {
    if (!WindowVisibleChain(w)) return Region();
    Window *desktop = DesktopRecord();
    Region vis = RectRegion(clientOnly ? ClientScreenRect(w) : WindowScreenRect(w));
    const Window *cur = w;
    // Climbs to the root, cutting by each ancestor's client area and by the siblings above.
    // Earlier entries lie on top, so among A, B, C only A is taken from B. Top-level windows
    // always clip one another, while deeper ones do so only with WS_CLIPSIBLINGS.
    for (const Window *p = WindowOf(cur->parent); p; cur = p, p = WindowOf(p->parent)) {
        vis = RegionCombine(vis, RectRegion(ClientScreenRect(p)), RegionOpAnd);
        if (p == desktop || (cur->style & WS_CLIPSIBLINGS)) {
            for (HWND s : p->children) {
                if (s == cur->handle) break;
                const Window *sw = WindowOf(s);
                if (sw && (sw->style & WS_VISIBLE))
                    vis = RegionCombine(vis, RectRegion(WindowScreenRect(sw)), RegionOpDiff);
            }
        }
        if (RegionIsEmpty(vis)) return vis;
    }
    if (!withChildren && (w->style & WS_CLIPCHILDREN)) {
        for (HWND c : w->children) {
            const Window *cw = WindowOf(c);
            if (cw && (cw->style & WS_VISIBLE))
                vis = RegionCombine(vis, RectRegion(WindowScreenRect(cw)), RegionOpDiff);
        }
    }
    return vis;
}

}  // namespace

Region WindowVisibleRegion(const Window *w, bool clientOnly) {
    return ShownRegion(w, clientOnly, false);
}

// Counts the area under the window's children as its own and includes the frame, unlike
// WindowVisibleRegion, which leaves the children out when the window has WS_CLIPCHILDREN.
Region WindowCoveredRegion(const Window *w) { return ShownRegion(w, false, true); }

void ScreenInvalidate(const Region &screenArea) {
    if (RegionIsEmpty(screenArea)) return;
    Window *d = DesktopRecord();
    d->update = RegionCombine(d->update, screenArea, RegionOpOr);
    for (HWND h : d->children)
        if (Window *w = WindowOf(h)) InvalidateAreaIn(w, screenArea, true);
}

void WindowInvalidateAll(Window *w) {
    InvalidateAreaIn(w, RectRegion(WindowScreenRect(w)), true);
    // Set here as well because InvalidateAreaIn returns without marking anything while the window
    // is hidden.
    w->frameDirty = true;
}

void PaintFrames() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        ScreenSetPaletteChangedHook(PaletteChanged);
    }
    // The desktop goes first so that frames are drawn after the background they stand on.
    PaintDesktop();
    PaintFramesIn(DesktopRecord());
}

// A null filter accepts every window. A filter that no longer names a window finds nothing.
HWND PaintFindWindow(HWND filter) {
    if (filter && !WindowOf(filter)) return nullptr;
    return FindIn(DesktopRecord(), filter, !filter);
}

void PaintForgetWindow(Window *w) {
    // The index advances only when nothing was erased, since erasing moves the next entry into the
    // same slot.
    for (size_t i = 0; i < g_handed.size();) {
        if (g_handed[i].hwnd == w->handle) {
            DcDestroy(g_handed[i].dc);
            g_handed.erase(g_handed.begin() + (long)i);
        } else {
            ++i;
        }
    }
}

void ScreenMarkDirty() { g_screenDirty = true; }

void ScreenPresentIfDirty(bool force) {
    if (!g_screenDirty) return;
    auto now = std::chrono::steady_clock::now();
    // A busy loop polling the queue shows the screen at most ~60 times a second.
    if (!force && now - g_lastPresent < std::chrono::milliseconds(16)) return;
    g_lastPresent = now;
    g_screenDirty = false;
    ScreenPresent();
}

// The present is forced, so what was just painted appears even within the 16 ms limit.
void WindowComposeNow() {
    QueueConvertAllRaw();
    PaintFrames();
    ScreenPresentIfDirty(true);
}

// ---------------------------------------------------------------- public

HDC GetDC(HWND hwnd) {
    // A null handle gives a DC on the full screen surface, not clipped by the windows on it.
    if (!hwnd) {
        const Surface *s = ScreenSurface();
        return DcFor(nullptr, POINT{0, 0}, RegionFromRect(0, 0, s->width, s->height));
    }
    Window *w = WindowOf(hwnd);
    if (!w) return nullptr;
    return DcFor(w, ClientScreenOrigin(w), WindowVisibleRegion(w, true));
}

HDC GetWindowDC(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    if (!w) return nullptr;
    return DcFor(w, WindowScreenOrigin(w), WindowVisibleRegion(w, false));
}

BOOL GdiFlush() {
    // Drawing through a DC still held has not marked the screen yet.
    g_screenDirty = true;
    ScreenPresentIfDirty(true);
    return TRUE;
}

// The DC alone identifies the entry and the window argument is ignored. A window's own DC stays
// alive and only marks the screen for presenting, while a handed-out one is destroyed. An unknown
// DC gives 0.
int ReleaseDC(HWND, HDC dc) {
    for (HWND h : HandleAll()) {
        Window *w = WindowOf(h);
        if (w && w->ownDc == dc) {
            g_screenDirty = true;
            return 1;
        }
    }
    for (size_t i = 0; i < g_handed.size(); ++i) {
        if (g_handed[i].dc != dc) continue;
        DcDestroy(dc);
        g_handed.erase(g_handed.begin() + (long)i);
        g_screenDirty = true;
        return 1;
    }
    return 0;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT *ps) {
    Window *w = WindowOf(hwnd);
    if (!w || !ps) return nullptr;
    *ps = PAINTSTRUCT{};
    // The frame is drawn first, so that a pending border does not come after the client content.
    // Its handler can destroy the window.
    if (w->frameDirty && WindowVisibleChain(w)) {
        w->frameDirty = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = WindowOf(hwnd))) return nullptr;
    }
    Region upd = RegionCombine(w->update, ClientArea(w), RegionOpAnd);
    // Emptied before the erase message goes out, so that anything invalidated by that handler is
    // kept for the next paint instead of being lost.
    w->update = Region();
    bool erase = w->erasePending;
    w->erasePending = false;
    POINT o = ClientScreenOrigin(w);
    Region screenUpd = upd;
    RegionOffset(&screenUpd, o.x, o.y);
    // Drawing is limited to pixels that are both invalid and visible. rcPaint below is the box
    // around the invalid part alone, so it can include covered pixels that the clip keeps
    // untouched.
    Region clip = RegionCombine(WindowVisibleRegion(w, true), screenUpd, RegionOpAnd);
    // A parent that does not clip its children paints over their borders;
    // those may already have been drawn, so they are drawn again after it.
    if (!(w->style & WS_CLIPCHILDREN))
        for (HWND c : w->children) {
            Window *cw = WindowOf(c);
            if (!cw || !(cw->style & WS_VISIBLE)) continue;
            Region frame = RegionCombine(RectRegion(WindowScreenRect(cw)),
                                         RectRegion(ClientScreenRect(cw)), RegionOpDiff);
            if (!RegionIsEmpty(RegionCombine(frame, clip, RegionOpAnd))) cw->frameDirty = true;
        }
    HDC dc = DcFor(w, o, clip);
    if (!dc) return nullptr;
    // An own DC keeps its settings between uses, so its state is reset for painting. A fresh DC
    // needs no such step.
    if (w->ownDc) DcResetState(dc);
    ps->hdc = dc;
    ps->rcPaint = RegionBox(upd);
    // fErase tells the window that the background is still to be erased.
    ps->fErase = erase ? (SendMessage(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE) : FALSE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *ps) {
    if (!ps || !ps->hdc) return FALSE;
    // BeginPaint has already emptied the update region, so ending the paint only gives the DC
    // back.
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT *r, BOOL erase) {
    // Without a window the whole screen is invalidated, and both the rectangle and the erase flag
    // are ignored.
    if (!hwnd) {
        const Surface *s = ScreenSurface();
        ScreenInvalidate(RegionFromRect(0, 0, s->width, s->height));
        return TRUE;
    }
    Window *w = WindowOf(hwnd);
    if (!w) return FALSE;
    Region area = r ? RectRegion(*r) : ClientArea(w);
    InvalidateClientRegion(w, area, erase != 0);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    Window *w = WindowOf(hwnd);
    if (!w) return FALSE;
    // A null region means the full client area, while a handle that is not a region fails.
    if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
    RegionRec *rec = RegionOf(rgn);
    if (!rec) return FALSE;
    InvalidateClientRegion(w, rec->region, erase != 0);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT *r) {
    Window *w = WindowOf(hwnd);
    if (!w) return FALSE;
    if (!r) {
        w->update = Region();
    } else {
        w->update = RegionCombine(w->update, RectRegion(*r), RegionOpDiff);
    }
    // The pending erase is dropped only when nothing is left to paint. While some part remains
    // invalid, its background is still owed.
    if (RegionIsEmpty(w->update)) w->erasePending = false;
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
    Window *w = WindowOf(hwnd);
    if (!w) return FALSE;
    if (!rgn) return ValidateRect(hwnd, nullptr);
    RegionRec *rec = RegionOf(rgn);
    if (!rec) return FALSE;
    w->update = RegionCombine(w->update, rec->region, RegionOpDiff);
    if (RegionIsEmpty(w->update)) w->erasePending = false;
    return TRUE;
}

// Paints now instead of waiting for the queue: frame, desktop, client, then the visible children
// in the same way. If a handler destroys the window, the work stops and the result is still TRUE.
BOOL UpdateWindow(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    if (!w) return FALSE;
    if (w->frameDirty && WindowVisibleChain(w)) {
        w->frameDirty = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = WindowOf(hwnd))) return TRUE;
    }
    PaintDesktop();
    if (NeedsPaint(w)) {
        SendMessage(hwnd, WM_PAINT, 0, 0);
        if (!(w = WindowOf(hwnd))) return TRUE;
    }
    // A reversed copy gives the lowest child first, and it stays valid if a paint handler changes
    // the list.
    std::vector<HWND> kids(w->children.rbegin(), w->children.rend());
    for (HWND c : kids)
        if (WindowOf(c) && (WindowOf(c)->style & WS_VISIBLE)) UpdateWindow(c);
    return TRUE;
}

// Only reports. The update region stays pending, and the erase argument is ignored.
BOOL GetUpdateRect(HWND hwnd, RECT *out, BOOL) {
    Window *w = WindowOf(hwnd);
    if (!w) return FALSE;
    Region upd = RegionCombine(w->update, ClientArea(w), RegionOpAnd);
    if (out) *out = RegionBox(upd);
    return RegionIsEmpty(upd) ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL) {
    Window *w = WindowOf(hwnd);
    RegionRec *rec = RegionOf(rgn);
    // ERROR covers both an unknown window and a handle that is not a region. The caller's region
    // is left as it was.
    if (!w || !rec) return ERROR;
    rec->region = RegionCombine(w->update, ClientArea(w), RegionOpAnd);
    return RegionKind(rec->region);
}

HWND WindowFromDC(HDC dc) { return DcGetWindow(dc); }
