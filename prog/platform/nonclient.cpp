// The frame around a window's client area: its layout, hit testing,
// drawing, and the tracking of presses on it (moving, sizing, the caption
// buttons). The menu bar and scroll bars are laid out here and drawn and
// run through hooks that the menu and scroll bar code install.
#include <algorithm>

#include "platform/backend.h"
#include "platform/dc_internal.h"
#include "platform/gdi_internal.h"
#include "platform/screen.h"
#include "platform/window_record.h"

namespace {

// Zero-initialised, so each hook is null until WindowSetFrameHooks fills the table. Code here
// tests a hook before calling it and otherwise falls back to a system metric, a plain fill or
// doing nothing.
WindowFrameHooks g_hooks = {};
HMENU (*g_classMenuLoader)(HINSTANCE, const char *) = nullptr;

// The tests run from the widest claim down, and the first match wins. WS_CAPTION contains the
// WS_DLGFRAME bit, so a captioned window without WS_THICKFRAME gets the dialog frame width, not
// the one-pixel border.
int BorderWidth(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER) return 1;
    return 0;
}

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared. A
// simple nonzero test would give a caption to a window that only has WS_BORDER.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// NcClientFor and PartsOf both call this with the width between the borders. They must keep
// passing the same width, or the bar that is drawn and the client area below it would no longer
// meet. A negative answer from the hook counts as zero.
int MenuBarHeight(HWND hwnd, HMENU menu, int width) {
    if (g_hooks.menuBarHeight) return std::max(0, g_hooks.menuBarHeight(hwnd, menu, width));
    return GetSystemMetrics(SM_CYMENU);
}

// The main window is laid out without border or caption, whatever its style says, and NcButtonDown
// does not let it be moved or sized.
bool IsMain(const Window *w) { return w->handle == WindowMainWindow(); }

// One window's frame, worked out afresh on each use and never stored. The rectangles are relative
// to the window's top left corner, and an empty one means the part is absent, which is how drawing
// and hit testing decide what to skip.
struct FrameParts {
    int border;
    RECT caption;  // empty when none; window coordinates
    RECT sysBox, minBox, maxBox, closeBox;
    RECT menuBar;
    RECT vScroll, hScroll, sizeBox;
};

// Border, caption and menu bar come from the style and size, but the scroll bars are placed
// against w->client. NcLayout must therefore have run since the last change of size or style, or
// the bars land in the old place.
FrameParts PartsOf(const Window *w) {
    FrameParts f = {};
    int W = w->rect.right - w->rect.left;
    bool main = IsMain(w);
    f.border = main ? 0 : BorderWidth(w->style, w->exStyle);
    int b = f.border;
    if (!main && HasCaption(w->style)) {
        int cap = GetSystemMetrics(SM_CYCAPTION);
        f.caption = RECT{b, b, W - b, b + cap};
        // Buttons are squares two pixels smaller than the caption, placed from the right edge
        // inwards. With W 200, border 4 and caption 20, bs is 18: the system box spans x 5 to 23,
        // close 176 to 194, maximize 156 to 174 and minimize 138 to 156.
        int bs = cap - 2;
        int top = b + 1;
        int right = W - b - 2;
        if (w->style & WS_SYSMENU) {
            f.sysBox = RECT{b + 1, top, b + 1 + bs, top + bs};
            f.closeBox = RECT{right - bs, top, right, top + bs};
            right -= bs + 2;
        }
        // Either style reserves both places, and the box whose style is missing is then emptied. A
        // window with only a minimize box so keeps it one place left of where the maximize box
        // would be.
        if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
            f.maxBox = RECT{right - bs, top, right, top + bs};
            f.minBox = RECT{right - 2 * bs, top, right - bs, top + bs};
            if (!(w->style & WS_MAXIMIZEBOX)) f.maxBox = RECT{};
            if (!(w->style & WS_MINIMIZEBOX)) f.minBox = RECT{};
        }
    }
    // These conditions match the ones NcClientFor uses to take the bar's height off the client
    // area. Change them together.
    if (w->menu && !(w->style & WS_CHILD) && !w->minimized) {
        int top = f.caption.bottom > 0 ? f.caption.bottom : b;
        f.menuBar = RECT{b, top, W - b, top + MenuBarHeight(w->handle, w->menu, W - 2 * b)};
    }
    if (!w->minimized) {
        // The bars lie just outside the client rectangle, in the strips NcClientFor took off its
        // right and bottom. Where both exist, the size box fills the corner they leave open.
        RECT c = w->client;
        if (w->style & WS_VSCROLL)
            f.vScroll = RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
        if (w->style & WS_HSCROLL)
            f.hScroll = RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
            f.sizeBox = RECT{f.vScroll.left, f.hScroll.top, f.vScroll.right, f.hScroll.bottom};
    }
    return f;
}

// The test for emptiness lets callers pass absent parts without checking the style first.
bool In(const RECT &r, POINT p) { return !IsRectEmpty(&r) && PtInRect(&r, p); }

HBRUSH SysBrush(int index) { return GetSysColorBrush(index); }

// The light pen draws the left and top edges, the dark pen the right and bottom ones. Pressed
// swaps the colours so that the box looks sunken.
void DrawRaisedBox(HDC dc, const RECT &r, bool pressed) {
    FillRect(dc, &r, SysBrush(COLOR_BTNFACE));
    HPEN light =
        CreatePen(PS_SOLID, 1, GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    HPEN dark =
        CreatePen(PS_SOLID, 1, GetSysColor(pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW));
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    // The pen position survives the change of pen, so the dark line goes on from the top right
    // corner. LineTo leaves out its end point, which is why the last call aims one pixel past the
    // left edge.
    SelectObject(dc, dark);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left - 1, r.bottom - 1);
    // The old pen goes back in before the two are deleted, because a pen must not be deleted while
    // it is selected into a DC.
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

enum Glyph { GlyphClose, GlyphMax, GlyphRestore, GlyphMin, GlyphSys };

// The glyph is inset four pixels from the box and moves one pixel right and down with a press. A
// box from x 5 to 23 gives l 9 and r 19, or 10 and 20 when pressed.
void DrawGlyph(HDC dc, const RECT &box, Glyph g, bool pressed) {
    DrawRaisedBox(dc, box, pressed);
    int off = pressed ? 1 : 0;
    int l = box.left + 4 + off, t = box.top + 4 + off;
    int r = box.right - 4 + off, b = box.bottom - 4 + off;
    HBRUSH ink = SysBrush(COLOR_BTNTEXT);
    switch (g) {
    case GlyphClose: {
        HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, l, t, nullptr);
        LineTo(dc, r, b);
        // LineTo omits the end pixel, so the first stroke covers l to r - 1. Starting at r - 1 and
        // aiming at l - 1 makes the second stroke its exact mirror.
        MoveToEx(dc, r - 1, t, nullptr);
        LineTo(dc, l - 1, b);
        SelectObject(dc, old);
        DeleteObject(pen);
        break;
    }
    case GlyphMax: {
        RECT f = {l, t, r, b};
        FrameRect(dc, &f, ink);
        RECT top = {l, t, r, t + 2};
        FillRect(dc, &top, ink);
        break;
    }
    case GlyphRestore: {
        // The rear window is drawn first. The front one is then filled with the button colour
        // before it is outlined, which hides the part of the rear outline behind it.
        RECT back = {l + 3, t, r, b - 3};
        FrameRect(dc, &back, ink);
        RECT front = {l, t + 3, r - 3, b};
        FillRect(dc, &front, SysBrush(COLOR_BTNFACE));
        FrameRect(dc, &front, ink);
        RECT bar = {l, t + 3, r - 3, t + 5};
        FillRect(dc, &bar, ink);
        break;
    }
    case GlyphMin: {
        RECT bar = {l, b - 2, r - 2, b};
        FillRect(dc, &bar, ink);
        break;
    }
    case GlyphSys: {
        RECT bar = {l, (t + b) / 2 - 1, r, (t + b) / 2 + 1};
        FillRect(dc, &bar, ink);
        break;
    }
    }
}

// A DC on the whole window clipped to its visible frame (client excluded).
HDC FrameDc(Window *w) {
    // The region starts as the visible part of the whole window and loses the client rectangle, so
    // frame drawing cannot spill over client content. The DC's origin is the window's corner,
    // which lets the PartsOf rectangles be used unchanged. The caller destroys the DC.
    Region vis = WindowVisibleRegion(w, false);
    RECT cs = ClientScreenRect(w);
    if (!w->minimized)
        vis =
            RegionCombine(vis, RegionFromRect(cs.left, cs.top, cs.right, cs.bottom), RegionOpDiff);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    if (RegionRec *rr = RegionOf(clip)) rr->region = vis;
    HDC dc = DcCreateOnSurface(ScreenSurface(), WindowScreenOrigin(w), clip);
    DeleteObject(clip);
    if (dc) DcSetWindow(dc, w->handle);
    return dc;
}

void DrawEdgeSunken(HDC dc, RECT r) {
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    HPEN face = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
    // Each row is one ring, outermost first: the pen for left and top, then the pen for right and
    // bottom. The rectangle is a by-value copy and shrinks by one pixel after each round.
    HPEN pens[2][2] = {{shadow, light}, {dark, face}};
    for (int i = 0; i < 2; ++i) {
        HGDIOBJ old = SelectObject(dc, pens[i][0]);
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.left, r.top);
        LineTo(dc, r.right, r.top);
        SelectObject(dc, pens[i][1]);
        // The second pen starts one row down because the top row, including its right end, already
        // belongs to the first pen. The bottom left pixel stays with the first pen too, since
        // LineTo stops short of it.
        MoveToEx(dc, r.right - 1, r.top + 1, nullptr);
        LineTo(dc, r.right - 1, r.bottom - 1);
        LineTo(dc, r.left, r.bottom - 1);
        SelectObject(dc, old);
        InflateRect(&r, -1, -1);
    }
    DeleteObject(shadow);
    DeleteObject(light);
    DeleteObject(dark);
    DeleteObject(face);
}

}  // namespace

const WindowFrameHooks &FrameHooks() { return g_hooks; }
void WindowSetFrameHooks(const WindowFrameHooks &hooks) { g_hooks = hooks; }
// The declarator reads from the inside out: ClassMenuLoader takes no arguments and returns a
// pointer to the loader function, which is null until one is set.
HMENU (*ClassMenuLoader())(HINSTANCE, const char *) { return g_classMenuLoader; }
void WindowSetClassMenuLoader(HMENU (*loader)(HINSTANCE, const char *)) {
    g_classMenuLoader = loader;
}

// Space is taken off in a fixed order: border, caption, menu bar, sunken edge, scroll bars. For
// 200 by 100 with border 4, caption 20, edge 2 and a 16-pixel vertical bar, the client goes from
// {4,4,196,96} to top 24, then {6,26,194,94}, and ends with right at 178.
RECT NcClientFor(DWORD style, DWORD exStyle, bool mainWindow, bool hasMenu, HWND hwnd, int width,
                 int height, bool minimized) {
    RECT c = {0, 0, width, height};
    if (!mainWindow) {
        int b = BorderWidth(style, exStyle);
        InflateRect(&c, -b, -b);
        if (HasCaption(style)) c.top += GetSystemMetrics(SM_CYCAPTION);
    }
    // A minimized window has an empty client at the corner under its caption. Menu bar, edge and
    // scroll bars are skipped, as PartsOf skips them.
    if (minimized) return RECT{c.left, c.top, c.left, c.top};
    if (hasMenu && !(style & WS_CHILD)) {
        HMENU menu = nullptr;
        if (Window *w = WindowOf(hwnd)) menu = w->menu;
        c.top += MenuBarHeight(hwnd, menu, c.right - c.left);
    }
    if (exStyle & WS_EX_CLIENTEDGE)
        InflateRect(&c, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    if (style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // In a window too small for its frame the subtractions can cross over. Clamping turns that
    // into an empty rectangle instead of an inverted one: left 4 and right -10 become 4 and 4.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

// Stores the client rectangle in window coordinates, where PartsOf, NcHitTest and NcPaint read it.
// The desktop has no frame, so its client is its full size and its frame is never marked for
// drawing.
void NcLayout(Window *w) {
    if (w == DesktopRecord()) {
        w->client = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        return;
    }
    w->client =
        NcClientFor(w->style, w->exStyle, IsMain(w), w->menu != nullptr, w->handle,
                    w->rect.right - w->rect.left, w->rect.bottom - w->rect.top, w->minimized);
    w->frameDirty = true;
}

bool NcIsActive(const Window *w) { return w->ncActive; }

void NcSetActive(Window *w, bool active) {
    // Returning early when nothing changes spares a repaint of the frame.
    if (w->ncActive == active) return;
    w->ncActive = active;
    w->frameDirty = true;
}

LRESULT NcHitTest(Window *w, POINT screenPt) {
    RECT wr = WindowScreenRect(w);
    if (!PtInRect(&wr, screenPt)) return HTNOWHERE;
    POINT p = {screenPt.x - wr.left, screenPt.y - wr.top};
    // The client test comes first because it is the commonest answer and needs no PartsOf call.
    // The point has already been made relative to the window, as w->client is.
    if (!w->minimized && PtInRect(&w->client, p)) return HTCLIENT;
    FrameParts f = PartsOf(w);
    if (In(f.vScroll, p)) return HTVSCROLL;
    if (In(f.hScroll, p)) return HTHSCROLL;
    // The corner between the scroll bars works as a size grip only while the window can be sized.
    // Otherwise it reports HTBORDER, for which NcButtonDown does nothing.
    if (In(f.sizeBox, p))
        return (w->style & WS_THICKFRAME) && !w->maximized ? HTBOTTOMRIGHT : HTBORDER;
    if (In(f.menuBar, p)) return HTMENU;
    if (In(f.caption, p)) {
        if (In(f.sysBox, p)) return HTSYSMENU;
        if (In(f.closeBox, p)) return HTCLOSE;
        if (In(f.maxBox, p)) return HTMAXBUTTON;
        if (In(f.minBox, p)) return HTMINBUTTON;
        return HTCAPTION;
    }
    if ((w->style & WS_THICKFRAME) && !w->maximized && !w->minimized) {
        int W = wr.right - wr.left, H = wr.bottom - wr.top;
        // Corner zones reach one caption height along each edge, so that they are easier to hit
        // than the small square where two borders cross. With border 4 and caption 20, the point
        // (15, 2) gives HTTOPLEFT and (50, 2) gives HTTOP.
        int corner = GetSystemMetrics(SM_CYCAPTION);
        bool left = p.x < f.border, right = p.x >= W - f.border;
        bool top = p.y < f.border, bottom = p.y >= H - f.border;
        bool nearLeft = p.x < corner, nearRight = p.x >= W - corner;
        bool nearTop = p.y < corner, nearBottom = p.y >= H - corner;
        // Corners are tested before the plain sides, since a point in a corner zone also satisfies
        // left, right, top or bottom and would be reported as a one-way sizing edge.
        if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    // What is left is the border of a window that cannot be sized now, or the sunken edge around
    // the client area.
    return HTBORDER;
}

void NcPaint(Window *w) {
    // Cleared before the visibility test, so a request made while the window is hidden is used up
    // here without drawing.
    w->frameDirty = false;
    if (w == DesktopRecord() || !WindowVisibleChain(w)) return;
    HDC dc = FrameDc(w);
    if (!dc) return;
    FrameParts f = PartsOf(w);
    int W = w->rect.right - w->rect.left, H = w->rect.bottom - w->rect.top;
    bool active = w->ncActive;
    if (f.border > 0) {
        RECT all = {0, 0, W, H};
        // A one-pixel border gets only the outline below. Wider ones are filled with the ring
        // colour and get a highlight one pixel inside the top and left edges, and the outline goes
        // on last, over the ring's outer pixel.
        if (f.border > 1) {
            HBRUSH ring = SysBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
            RECT top = {0, 0, W, f.border}, bottom = {0, H - f.border, W, H};
            RECT left = {0, 0, f.border, H}, right = {W - f.border, 0, W, H};
            FillRect(dc, &top, ring);
            FillRect(dc, &bottom, ring);
            FillRect(dc, &left, ring);
            FillRect(dc, &right, ring);
            RECT inner = all;
            InflateRect(&inner, -1, -1);
            HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
            HGDIOBJ old = SelectObject(dc, light);
            MoveToEx(dc, inner.left, inner.bottom - 1, nullptr);
            LineTo(dc, inner.left, inner.top);
            LineTo(dc, inner.right, inner.top);
            SelectObject(dc, old);
            DeleteObject(light);
        }
        FrameRect(dc, &all, SysBrush(COLOR_WINDOWFRAME));
    }
    if (!IsRectEmpty(&f.caption)) {
        FillRect(dc, &f.caption, SysBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        RECT text = f.caption;
        text.left = (IsRectEmpty(&f.sysBox) ? f.caption.left : f.sysBox.right) + 4;
        // Boxes run minimize, maximize, close from left to right, so the first one present bounds
        // the title. With a system box ending at 23 and a minimize box starting at 138, the text
        // gets x 27 to 136.
        RECT firstButton = !IsRectEmpty(&f.minBox)   ? f.minBox
                           : !IsRectEmpty(&f.maxBox) ? f.maxBox
                                                     : f.closeBox;
        text.right = IsRectEmpty(&firstButton) ? f.caption.right - 2 : firstButton.left - 2;
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        if (text.right > text.left)
            DrawText(dc, w->text.c_str(), -1, &text,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        if (!IsRectEmpty(&f.sysBox))
            DrawGlyph(dc, f.sysBox, GlyphSys, w->pressedButton == HTSYSMENU);
        if (!IsRectEmpty(&f.closeBox))
            DrawGlyph(dc, f.closeBox, GlyphClose, w->pressedButton == HTCLOSE);
        // The restore glyph appears under the same conditions in which TrackButton sends
        // SC_RESTORE for that box. Picture and command must stay in step.
        if (!IsRectEmpty(&f.maxBox))
            DrawGlyph(dc, f.maxBox, (w->maximized || w->minimized) ? GlyphRestore : GlyphMax,
                      w->pressedButton == HTMAXBUTTON);
        if (!IsRectEmpty(&f.minBox))
            DrawGlyph(dc, f.minBox, w->minimized ? GlyphRestore : GlyphMin,
                      w->pressedButton == HTMINBUTTON);
    }
    if (!IsRectEmpty(&f.menuBar)) {
        if (g_hooks.drawMenuBar)
            g_hooks.drawMenuBar(w->handle, w->menu, dc, &f.menuBar);
        else
            FillRect(dc, &f.menuBar, SysBrush(COLOR_MENU));
    }
    // The edge surrounds the client and its scroll bars together, undoing the steps of
    // NcClientFor. A client of {6,26,178,94} with a bar reaching 194 and edge 2 gives
    // {4,24,196,96}.
    if (w->exStyle & WS_EX_CLIENTEDGE && !w->minimized) {
        RECT edge = w->client;
        if (!IsRectEmpty(&f.vScroll)) edge.right = f.vScroll.right;
        if (!IsRectEmpty(&f.hScroll)) edge.bottom = f.hScroll.bottom;
        InflateRect(&edge, GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
        DrawEdgeSunken(dc, edge);
    }
    // The index doubles as the bar number given to the hook: 0 is horizontal and 1 vertical, as in
    // scrollBarPress and WindowScrollBarRect.
    const RECT *bars[2] = {&f.hScroll, &f.vScroll};
    for (int bar = 0; bar < 2; ++bar) {
        if (IsRectEmpty(bars[bar])) continue;
        if (g_hooks.drawScrollBar)
            g_hooks.drawScrollBar(w->handle, bar, dc, bars[bar]);
        else
            FillRect(dc, bars[bar], SysBrush(COLOR_SCROLLBAR));
    }
    if (!IsRectEmpty(&f.sizeBox)) FillRect(dc, &f.sizeBox, SysBrush(COLOR_BTNFACE));
    DcDestroy(dc);
    ScreenMarkDirty();
}

void WindowMenuBarRect(HWND hwnd, RECT *out) {
    Window *w = WindowOf(hwnd);
    if (!out) return;
    *out = w ? PartsOf(w).menuBar : RECT{};
}

void WindowScrollBarRect(HWND hwnd, int bar, RECT *out) {
    Window *w = WindowOf(hwnd);
    if (!out) return;
    *out = RECT{};
    // Only 0 means the horizontal bar, and any other value gets the vertical one. An unknown
    // window or an absent bar leaves the result empty.
    if (w) *out = bar == 0 ? PartsOf(w).hScroll : PartsOf(w).vScroll;
}

// Child windows are refused, as the layout gives them no menu bar. Adding or removing the bar
// changes the client height, so a frame change is requested and not just a redraw. The previous
// menu is not destroyed here.
void WindowSetMenu(HWND hwnd, HMENU menu) {
    Window *w = WindowOf(hwnd);
    if (!w || (w->style & WS_CHILD)) return;
    w->menu = menu;
    WindowFrameChanged(hwnd);
}

HMENU WindowGetMenu(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    return w ? w->menu : nullptr;
}

// The zeros are ignored because of the no-move and no-size flags. SWP_FRAMECHANGED alone does the
// work, asking for the client area to be calculated again.
void WindowFrameChanged(HWND hwnd) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Only marks the frame for the next PaintFrames. Layout stays as it is, so a change that alters
// the client size needs WindowFrameChanged instead.
void WindowRedrawFrame(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    if (!w) return;
    w->frameDirty = true;
}

// ---------------------------------------------------------------- tracking

namespace {

// The next mouse or key message of a tracking loop, in screen coordinates;
// other messages are dispatched meanwhile. False when input has ended: the
// quit message (put back) or, headless, nothing left to come.
bool TrackNext(Window *w, MSG *m, POINT *screen) {
    HWND h = w->handle;
    for (;;) {
        // Checked on each round, because a message dispatched below can destroy the window or move
        // the capture elsewhere. The handle was saved beforehand since w itself may be dead by
        // then.
        if (!WindowOf(h) || GetCapture() != h) return false;
        if (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
            if (m->message == WM_QUIT) {
                PostQuitMessage((int)m->wParam);
                return false;
            }
            if ((m->message >= WM_MOUSEFIRST && m->message <= WM_MOUSELAST) ||
                m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN) {
                // For a key message lParam holds no position, so the point is meaningless then.
                // Callers look at the message type before they use it.
                POINT p = {GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
                if (m->hwnd) ClientToScreen(m->hwnd, &p);
                *screen = p;
                return true;
            }
            // Swallowed, so that the window does not receive the tail of key presses that the
            // tracking loop has taken.
            if (m->message == WM_KEYUP || m->message == WM_CHAR) continue;
            DispatchMessage(m);
            continue;
        }
        if (BackendName()[0] == 'h') return false;
        WaitMessage();
    }
}

// Each move is worked out from the starting rectangle and the total distance from the press, not
// from the previous step, so clamping at a limit does not add up. Only differences of screen
// points are used, which is why they can be applied to a rectangle in parent coordinates.
void TrackMoveSize(Window *w, UINT hit, POINT start) {
    HWND h = w->handle;
    RECT startRect = w->rect;
    RECT parentClient = {0, 0, 0, 0};
    if (Window *p = WindowOf(w->parent))
        parentClient =
            RECT{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    int minW = GetSystemMetrics(SM_CXMINTRACK), minH = GetSystemMetrics(SM_CYMINTRACK);
    SetCapture(h);
    MSG m;
    POINT p;
    while (TrackNext(w, &m, &p)) {
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            // Escape puts the starting position and size back, since the window has been following
            // the mouse all along. A release needs no such step: the last move is already in
            // effect.
            if ((w = WindowOf(h)))
                SetWindowPos(h, nullptr, startRect.left, startRect.top,
                             startRect.right - startRect.left, startRect.bottom - startRect.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        if (m.message == WM_LBUTTONUP) break;
        if (m.message != WM_MOUSEMOVE) continue;
        int dx = p.x - start.x, dy = p.y - start.y;
        RECT r = startRect;
        if (hit == HTCAPTION) {
            OffsetRect(&r, dx, dy);
            // Keep some of the caption reachable inside the parent.
            int keep = GetSystemMetrics(SM_CYCAPTION);
            // The top edge stays between the parent's top and one caption height above its bottom.
            // Sideways, one caption height stays in view: with a parent 800 wide, keep 20 and a
            // window 200 wide, left may run from -180 to 780.
            if (r.top < parentClient.top) OffsetRect(&r, 0, parentClient.top - r.top);
            if (r.top > parentClient.bottom - keep)
                OffsetRect(&r, 0, parentClient.bottom - keep - r.top);
            if (r.right < parentClient.left + keep)
                OffsetRect(&r, parentClient.left + keep - r.right, 0);
            if (r.left > parentClient.right - keep)
                OffsetRect(&r, parentClient.right - keep - r.left, 0);
        } else {
            // Only the dragged edge moves, and it stops at the minimum size measured from the
            // opposite one. With left 100, right 300 and a minimum of 120, dragging 150 to the
            // right gives min(250, 180), so left stops at 180.
            if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
                r.left = std::min(r.left + dx, r.right - minW);
            if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
                r.right = std::max(r.right + dx, r.left + minW);
            if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
                r.top = std::min(r.top + dy, r.bottom - minH);
            if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
                r.bottom = std::max(r.bottom + dy, r.top + minH);
        }
        SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // SetWindowPos can send messages whose handlers destroy the window, so the record is
        // looked up again before the next round uses it.
        if (!(w = WindowOf(h))) return;
    }
    if (GetCapture() == h) ReleaseCapture();
}

// Runs its own message loop until release, Escape or loss of capture. pressedButton is what
// NcPaint reads to draw the box sunken, and PaintFrames is called directly so that the press shows
// at once.
void TrackButton(Window *w, UINT hit) {
    HWND h = w->handle;
    w->pressedButton = hit;
    w->frameDirty = true;
    PaintFrames();
    SetCapture(h);
    MSG m;
    POINT p;
    bool inside = true;
    bool released = false;
    while (TrackNext(w, &m, &p)) {
        if (!(w = WindowOf(h))) return;
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
        if (m.message != WM_MOUSEMOVE && m.message != WM_LBUTTONUP) continue;
        // The ordinary hit test decides whether the pointer is still on the box. Sliding off
        // raises the box and sliding back sinks it again, with a repaint only when that state
        // changes.
        inside = NcHitTest(w, p) == (LRESULT)hit;
        UINT shown = inside ? hit : 0;
        if (shown != w->pressedButton) {
            w->pressedButton = shown;
            w->frameDirty = true;
            PaintFrames();
        }
        if (m.message == WM_LBUTTONUP) {
            released = true;
            break;
        }
    }
    if (GetCapture() == h) ReleaseCapture();
    if (!(w = WindowOf(h))) return;
    w->pressedButton = 0;
    w->frameDirty = true;
    // inside starts out true, so released is needed to tell a real click from a loop ended by
    // Escape, lost capture or quit. Releasing outside the box also cancels.
    if (!released || !inside) return;
    WPARAM command = 0;
    switch (hit) {
    case HTCLOSE: command = SC_CLOSE; break;
    case HTMAXBUTTON: command = (w->maximized || w->minimized) ? SC_RESTORE : SC_MAXIMIZE; break;
    case HTMINBUTTON: command = w->minimized ? SC_RESTORE : SC_MINIMIZE; break;
    default: return;
    }
    // Sent last, after capture and button state are restored, because a close may destroy the
    // window. Nothing touches w after this.
    SendMessage(h, WM_SYSCOMMAND, command, 0);
}

}  // namespace

// Moving, sizing and button presses run a nested message loop, so this returns only when the press
// is over. The window may be gone by then, and callers must look it up again before using w.
LRESULT NcButtonDown(Window *w, UINT hit, POINT screenPt) {
    switch (hit) {
    case HTCAPTION:
        if (!w->maximized && !IsMain(w)) TrackMoveSize(w, hit, screenPt);
        return 0;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTBOTTOM:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        // Unlike a caption drag, which also works on a minimized window, sizing is refused while
        // minimized.
        if (!w->maximized && !w->minimized && !IsMain(w)) TrackMoveSize(w, hit, screenPt);
        return 0;
    case HTCLOSE:
    case HTMAXBUTTON:
    case HTMINBUTTON: TrackButton(w, hit); return 0;
    case HTSYSMENU:
        if (g_hooks.systemMenuPress) g_hooks.systemMenuPress(w->handle, screenPt);
        return 0;
    case HTMENU:
        if (g_hooks.menuBarPress) g_hooks.menuBarPress(w->handle, w->menu, screenPt);
        return 0;
    case HTHSCROLL:
    case HTVSCROLL:
        if (g_hooks.scrollBarPress)
            g_hooks.scrollBarPress(w->handle, hit == HTVSCROLL ? 1 : 0, screenPt);
        return 0;
    default: return 0;
    }
}
