// Scroll bars: the state, geometry, drawing and mouse tracking shared by the
// scroll bars of WS_HSCROLL / WS_VSCROLL windows and the "SCROLLBAR"
// control, and the calls that set and read them. The bar only reports
// requests (line, page, thumb, top, bottom); the owner moves the position.
#include <algorithm>
#include <map>

#include <strings.h>

#include "platform/controls_internal.h"

namespace {

// Indexed directly by SB_HORZ (0) and SB_VERT (1).
struct WindowBars {
    ScrollState bars[2];
};

// Holds the window bars only; a scroll bar control keeps its state with its own window. Map
// entries stay in place when others are added, so a pointer from ScrollStateFor() lasts until its
// own entry is erased.
std::map<HWND, WindowBars> g_windowBars;

constexpr UINT_PTR kRepeatTimer = 0x5C01;
// A held press sends its second request after this delay and the following ones kRepeatMs apart.
constexpr UINT kFirstDelayMs = 400;
constexpr UINT kRepeatMs = 50;
constexpr int kMinThumb = 8;

bool IsScrollControl(HWND hwnd) {
    // Room enough for "SCROLLBAR"; a longer class name that gets cut to 15 characters still cannot
    // compare equal.
    char cls[16];
    if (!GetClassName(hwnd, cls, sizeof cls)) return false;
    return strcasecmp(cls, "SCROLLBAR") == 0;
}

// Positions are in the coordinates of the rectangle that was passed in, and each end lies one past
// the last pixel.
struct Geometry {
    int start, end;            // the whole bar along its axis
    int arrow;                 // length of each arrow box
    int trackStart, trackEnd;  // between the arrows
    int thumbStart, thumbEnd;  // empty when there is no thumb
};

// The highest position at which a full page still fits: range 0 to 99 with page 10 gives 90, where
// the page shows 90 to 99. Pages 0 and 1 both give the maximum itself. A page longer than the
// range gives a value below the minimum, which callers have to allow for.
int MaxPos(const ScrollState &s) { return s.max - std::max(s.page - 1, 0); }

// Drawing, hit testing and dragging all take their layout from here, so they agree on every pixel.
// A vertical bar 200 long and 16 wide, starting at 0, with range 0 to 99, page 10 and position 45,
// has 16-pixel arrows and a track from 16 to 184. The thumb is 168 * 10 / 100 = 16 long and starts
// 152 * 45 / 90 = 76 into the track, so it spans 92 to 108.
Geometry GeometryOf(const RECT &r, bool vertical, const ScrollState &s) {
    Geometry g;
    g.start = vertical ? r.top : r.left;
    g.end = vertical ? r.bottom : r.right;
    int len = g.end - g.start;
    int breadth = vertical ? r.right - r.left : r.bottom - r.top;
    // The arrow boxes are square until the bar is too short for two of them, then they share it: a
    // bar 20 long and 16 wide gets two of 10 and no track.
    g.arrow = std::min(breadth, len / 2);
    g.trackStart = g.start + g.arrow;
    g.trackEnd = g.end - g.arrow;
    // Every early return below relies on this empty thumb to mean that none is shown.
    g.thumbStart = g.thumbEnd = g.trackStart;
    int track = g.trackEnd - g.trackStart;
    int span = MaxPos(s) - s.min;
    if (s.disabled || s.max <= s.min || span < 0 || track <= 0) return g;
    int thumb = breadth;
    if (s.page > 0) {
        // Widened first, because a range reaching from far below zero to far above it does not fit
        // an int, nor need track times page.
        long long range = (long long)s.max - s.min + 1;
        thumb = (int)std::max<long long>(kMinThumb, (long long)track * s.page / range);
    }
    // The minimum length can exceed a very short track, so the thumb is cut back to it.
    thumb = std::min(thumb, track);
    if (thumb >= track && s.page > 0) return g;  // everything is shown: no thumb
    // During a drag the thumb follows the pointer even if the owner leaves the real position
    // alone.
    int pos = s.tracking ? s.trackPos : s.pos;
    pos = std::clamp(pos, s.min, std::max(s.min, MaxPos(s)));
    long long offset = span > 0 ? (long long)(track - thumb) * (pos - s.min) / span : 0;
    g.thumbStart = g.trackStart + (int)offset;
    g.thumbEnd = g.thumbStart + thumb;
    return g;
}

RECT Along(const RECT &r, bool vertical, int a, int b) {
    return vertical ? RECT{r.left, a, r.right, b} : RECT{a, r.top, b, r.bottom};
}

void SendRequest(HWND target, HWND control, bool vertical, int request, int pos) {
    // The target may have been destroyed while it handled an earlier request.
    if (!IsWindow(target)) return;
    // The position travels in 16 bits: -5 goes out as 0xFFFB and has to be read back as a signed
    // short. For larger positions the owner can ask GetScrollInfo() for SIF_TRACKPOS during a
    // drag, which gives the full int.
    SendMessage(target, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(request, (WORD)(short)pos),
                (LPARAM)control);
}

// One set of codes serves both axes, since the up and left codes share their values, as do down
// and right; the message itself tells the axis.
int RequestFor(ScrollPart part) {
    switch (part) {
    case ScrollArrowLess: return SB_LINEUP;
    case ScrollArrowMore: return SB_LINEDOWN;
    case ScrollPageLess: return SB_PAGEUP;
    case ScrollPageMore: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

// The bar's rectangle on the screen, as the tracking loop needs it again
// after every request (the owner may have moved or redrawn the bar).
RECT ScreenRectOf(HWND hwnd, int bar) {
    RECT r = {0, 0, 0, 0};
    if (bar == SB_CTL) {
        GetClientRect(hwnd, &r);
        POINT p = {0, 0};
        ClientToScreen(hwnd, &p);
        OffsetRect(&r, p.x, p.y);
        return r;
    }
    // This rectangle is relative to the window's corner, not to its client area, hence the shift
    // by the window's screen position.
    WindowScrollBarRect(hwnd, bar, &r);
    RECT w;
    GetWindowRect(hwnd, &w);
    OffsetRect(&r, w.left, w.top);
    return r;
}

// Frame hooks of window bars.
void DrawWindowBar(HWND hwnd, int bar, HDC dc, const RECT *r) {
    ScrollState *s = ScrollStateFor(hwnd, bar);
    if (s && r) ScrollDraw(dc, *r, bar == SB_VERT, *s, ScrollNone);
}

void PressWindowBar(HWND hwnd, int bar, POINT screenPt) {
    RECT r = ScreenRectOf(hwnd, bar);
    // A window bar has no control of its own: the window both captures the mouse and receives the
    // requests, whose lParam is then 0.
    ScrollTrack(hwnd, hwnd, nullptr, bar, r, bar == SB_VERT, screenPt);
}

}  // namespace

ScrollState *ScrollStateFor(HWND hwnd, int bar) {
    if (!IsWindow(hwnd)) return nullptr;
    // The class is checked first so that the state of some other control is not taken for a
    // ScrollState.
    if (bar == SB_CTL) return IsScrollControl(hwnd) ? ControlStateOf<ScrollState>(hwnd) : nullptr;
    if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
    auto it = g_windowBars.find(hwnd);
    // The entry is made on first use, even by a call that only reads, so a window that never set
    // its bars answers with default values.
    if (it == g_windowBars.end()) {
        // Entries of windows that are gone are dropped as new ones come.
        for (auto j = g_windowBars.begin(); j != g_windowBars.end();)
            j = IsWindow(j->first) ? std::next(j) : g_windowBars.erase(j);
        it = g_windowBars.emplace(hwnd, WindowBars{}).first;
    }
    return &it->second.bars[bar];
}

// Pointers that ScrollStateFor() gave out for this window's bars are dead after this.
void ScrollForget(HWND hwnd) { g_windowBars.erase(hwnd); }

int ScrollClampPos(const ScrollState &s, int pos) {
    // std::clamp needs its upper limit not below the lower one. Range 0 to 9 with page 20 makes
    // MaxPos() -10, so the limit is raised to 0 and the position stays at the minimum.
    return std::clamp(pos, s.min, std::max(s.min, MaxPos(s)));
}

void ScrollDraw(HDC dc, const RECT &r, bool vertical, const ScrollState &s, ScrollPart pressed) {
    Geometry g = GeometryOf(r, vertical, s);
    COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF trackColour =
        RGB((GetRValue(face) + GetRValue(light)) / 2, (GetGValue(face) + GetGValue(light)) / 2,
            (GetBValue(face) + GetBValue(light)) / 2);
    RECT track = Along(r, vertical, g.trackStart, g.trackEnd);
    DrawFill(dc, track, trackColour);
    if (g.thumbEnd > g.thumbStart) {
        // The page areas exist only beside a thumb; the pressed one is darkened over the track
        // before the thumb is drawn.
        if (pressed == ScrollPageLess)
            DrawFill(dc, Along(r, vertical, g.trackStart, g.thumbStart),
                     GetSysColor(COLOR_BTNSHADOW));
        if (pressed == ScrollPageMore)
            DrawFill(dc, Along(r, vertical, g.thumbEnd, g.trackEnd), GetSysColor(COLOR_BTNSHADOW));
        DrawButtonFace(dc, Along(r, vertical, g.thumbStart, g.thumbEnd), false, false);
    }
    // Judged by the range and not by the thumb, so the arrows keep their active colour when the
    // page covers everything and no thumb is drawn.
    bool active = !s.disabled && s.max > s.min;
    COLORREF glyph = GetSysColor(active ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    RECT less = Along(r, vertical, g.start, g.start + g.arrow);
    RECT more = Along(r, vertical, g.end - g.arrow, g.end);
    DrawButtonFace(dc, less, pressed == ScrollArrowLess, false);
    DrawButtonFace(dc, more, pressed == ScrollArrowMore, false);
    DrawArrowGlyph(dc, less, vertical ? 0 : 2, glyph);
    DrawArrowGlyph(dc, more, vertical ? 1 : 3, glyph);
}

ScrollPart ScrollHitTest(const RECT &r, bool vertical, const ScrollState &s, POINT p) {
    if (!PtInRect(&r, p)) return ScrollNone;
    Geometry g = GeometryOf(r, vertical, s);
    int v = vertical ? p.y : p.x;
    if (v < g.start + g.arrow) return ScrollArrowLess;
    if (v >= g.end - g.arrow) return ScrollArrowMore;
    // Without a thumb the track has no page areas, and a press there does nothing.
    if (g.thumbEnd <= g.thumbStart) return ScrollNone;
    if (v < g.thumbStart) return ScrollPageLess;
    if (v >= g.thumbEnd) return ScrollPageMore;
    return ScrollThumb;
}

void ScrollRedraw(HWND hwnd, int bar) {
    if (bar == SB_CTL) {
        InvalidateRect(hwnd, nullptr, FALSE);
        // Paints at once instead of waiting for the queue, so the bar keeps up with rapid
        // requests.
        UpdateWindow(hwnd);
    } else {
        WindowRedrawFrame(hwnd);
    }
}

// Runs its own message loop from the press until the release and returns only then. The rectangle
// and the point are in screen coordinates. Each request runs the owner's code, which may change
// the range, move the bar or destroy the window, so the state is fetched again through
// ScrollStateFor() before it is next used; null means that the bar is gone.
void ScrollTrack(HWND captureWindow, HWND target, HWND control, int bar, const RECT &startRect,
                 bool vertical, POINT screenPt) {
    ScrollState *s = ScrollStateFor(bar == SB_CTL ? control : captureWindow, bar);
    if (!s || s->disabled || s->max <= s->min) return;
    RECT r = startRect;
    ScrollPart part = ScrollHitTest(r, vertical, *s, screenPt);
    if (part == ScrollNone) return;
    HWND owner = bar == SB_CTL ? control : captureWindow;
    SetCapture(captureWindow);
    Geometry g0 = GeometryOf(r, vertical, *s);
    // The pointer's distance from the thumb's start is kept through the drag, so the thumb does
    // not jump under the pointer: pressed at 100 on a thumb starting at 92, it stays 8.
    int grab = (vertical ? screenPt.y : screenPt.x) - g0.thumbStart;
    bool inside = true;
    // Draws directly and not through WM_PAINT, because the pressed part is not stored in the state
    // and an ordinary paint shows none.
    auto drawPressed = [&](ScrollPart shown) {
        ScrollState *cur = ScrollStateFor(owner, bar);
        if (!cur) return;
        if (bar == SB_CTL) {
            HDC dc = GetDC(control);
            RECT client;
            GetClientRect(control, &client);
            ScrollDraw(dc, client, vertical, *cur, shown);
            ReleaseDC(control, dc);
        } else {
            HDC dc = GetWindowDC(captureWindow);
            RECT bar0;
            WindowScrollBarRect(captureWindow, bar, &bar0);
            ScrollDraw(dc, bar0, vertical, *cur, shown);
            ReleaseDC(captureWindow, dc);
        }
    };
    if (part == ScrollThumb) {
        s->tracking = true;
        s->trackPos = s->pos;
    } else {
        drawPressed(part);
        // The first request goes out on the press itself; the timer only supplies the repeats.
        SendRequest(target, control, vertical, RequestFor(part), 0);
        SetTimer(captureWindow, kRepeatTimer, kFirstDelayMs, nullptr);
    }
    MSG msg;
    bool running = true;
    // Losing the capture, for instance because the owner's handler gave it to another window, ends
    // the press like a release.
    while (running && GetCapture() == captureWindow) {
        if (!TrackNextMessage(&msg)) break;
        POINT p = msg.pt;
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE: {
            s = ScrollStateFor(owner, bar);
            if (!s) {
                running = false;
                break;
            }
            r = ScreenRectOf(owner, bar);
            if (part == ScrollThumb) {
                Geometry g = GeometryOf(r, vertical, *s);
                // Here `track` is the distance the thumb can travel, not the whole track.
                int track = (g.trackEnd - g.trackStart) - (g.thumbEnd - g.thumbStart);
                int v = (vertical ? p.y : p.x) - grab - g.trackStart;
                int span = MaxPos(*s) - s->min;
                int pos = s->min;
                if (track > 0 && span > 0) {
                    v = std::clamp(v, 0, track);
                    // Adding half the travel rounds to the nearest position. With travel 152, span
                    // 90, grab 8 and the track starting at 16, a pointer at 130 gives v = 106 and
                    // (9540 + 76) / 152 = 63.
                    pos = s->min + (int)(((long long)v * span + track / 2) / track);
                }
                // Moves too small to reach another position send nothing.
                if (pos != s->trackPos) {
                    s->trackPos = pos;
                    SendRequest(target, control, vertical, SB_THUMBTRACK, pos);
                    if ((s = ScrollStateFor(owner, bar))) drawPressed(ScrollNone);
                }
            } else {
                bool now = ScrollHitTest(r, vertical, *s, p) == part;
                // Sliding off the pressed part lifts it and sliding back presses it again. The
                // timer runs on meanwhile, but its requests are held back while the pointer is
                // outside.
                if (now != inside) {
                    inside = now;
                    drawPressed(inside ? part : ScrollNone);
                }
            }
            break;
        }
        case WM_TIMER:
            if (msg.hwnd == captureWindow && msg.wParam == kRepeatTimer) {
                // Setting the same timer again replaces the long first delay by the short period.
                SetTimer(captureWindow, kRepeatTimer, kRepeatMs, nullptr);
                s = ScrollStateFor(owner, bar);
                if (!s) {
                    running = false;
                    break;
                }
                r = ScreenRectOf(owner, bar);
                // A page press stops once the thumb has reached the pointer.
                if (inside && ScrollHitTest(r, vertical, *s, p) == part)
                    SendRequest(target, control, vertical, RequestFor(part), 0);
            } else {
                // Timers of the program go on running during the press.
                DispatchMessage(&msg);
            }
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP: running = false; break;
        case WM_KEYDOWN:
            // Escape ends the press as a release does; a dragged position is still reported below.
            if (msg.wParam == VK_ESCAPE) running = false;
            break;
        case WM_PAINT: DispatchMessage(&msg); break;
        default:
            // Other input waits for the press to end; everything else runs.
            if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP))
                break;
            DispatchMessage(&msg);
            break;
        }
    }
    KillTimer(captureWindow, kRepeatTimer);
    // Released only if still held here, so a capture that another window has taken since is left
    // alone.
    if (GetCapture() == captureWindow) ReleaseCapture();
    s = ScrollStateFor(owner, bar);
    if (part == ScrollThumb && s) {
        // The drag is over before the owner hears of it, so a SetScrollPos() in its handler
        // redraws the thumb at the real position. If the owner ignores the request, the last
        // redraw puts the thumb back at `pos`.
        int pos = s->trackPos;
        s->tracking = false;
        SendRequest(target, control, vertical, SB_THUMBPOSITION, pos);
    }
    SendRequest(target, control, vertical, SB_ENDSCROLL, 0);
    if (ScrollStateFor(owner, bar)) ScrollRedraw(owner, bar);
}

void ScrollFillFrameHooks(WindowFrameHooks *hooks) {
    hooks->drawScrollBar = DrawWindowBar;
    hooks->scrollBarPress = PressWindowBar;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    ScrollState *s = ScrollStateFor(hwnd, bar);
    if (!s) return 0;
    int old = s->pos;
    // The answer is the old position even when the new one had to be clamped; an unchanged
    // position costs no redraw.
    s->pos = ScrollClampPos(*s, pos);
    if (redraw && s->pos != old) ScrollRedraw(hwnd, bar);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollState *s = ScrollStateFor(hwnd, bar);
    return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    ScrollState *s = ScrollStateFor(hwnd, bar);
    if (!s) return FALSE;
    s->min = minPos;
    // A maximum below the minimum collapses to an empty range, which shows no thumb and ignores
    // presses.
    s->max = std::max(minPos, maxPos);
    s->pos = ScrollClampPos(*s, s->pos);
    if (redraw) ScrollRedraw(hwnd, bar);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int *minPos, int *maxPos) {
    ScrollState *s = ScrollStateFor(hwnd, bar);
    if (!s) return FALSE;
    if (minPos) *minPos = s->min;
    if (maxPos) *maxPos = s->max;
    return TRUE;
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO *info, BOOL redraw) {
    ScrollState *s = ScrollStateFor(hwnd, bar);
    if (!s || !info) return 0;
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = std::max(info->nMin, info->nMax);
    }
    // The page arrives unsigned and is capped so that it cannot turn negative as an int.
    if (info->fMask & SIF_PAGE) s->page = (int)std::min<UINT>(info->nPage, 0x7FFFFFFF);
    if (info->fMask & SIF_POS) s->pos = info->nPos;
    // Clamped once after all parts are stored, so the position is judged by the new range and
    // page: range 0 to 99, page 10 and position 95 give 90. A change of range or page alone can
    // move the position too.
    s->pos = ScrollClampPos(*s, s->pos);
    if (redraw) ScrollRedraw(hwnd, bar);
    return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO *info) {
    ScrollState *s = ScrollStateFor(hwnd, bar);
    if (!s || !info) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = (UINT)s->page;
    if (info->fMask & SIF_POS) info->nPos = s->pos;
    // Outside a drag trackPos is stale, so the real position stands in for it.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->tracking ? s->trackPos : s->pos;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = bar == SB_HORZ   ? WS_HSCROLL
                 : bar == SB_VERT ? WS_VSCROLL
                                  : (WS_HSCROLL | WS_VSCROLL);
    DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    DWORD now = show ? (style | bits) : (style & ~bits);
    // The frame is laid out again only when a style bit really changed.
    if (now != style) {
        SetWindowLong(hwnd, GWL_STYLE, (LONG)now);
        WindowFrameChanged(hwnd);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    bool disabled = arrows == ESB_DISABLE_BOTH;
    for (int b : {SB_HORZ, SB_VERT, SB_CTL}) {
        // SB_BOTH covers the two window bars only; a control's bar has to be named as SB_CTL.
        if (bar != b && !(bar == SB_BOTH && b != SB_CTL)) continue;
        ScrollState *s = ScrollStateFor(hwnd, b);
        if (!s) continue;
        s->disabled = disabled;
        ScrollRedraw(hwnd, b);
    }
    return TRUE;
}
