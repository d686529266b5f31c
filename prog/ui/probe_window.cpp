/*
 * Runs the MDI child that plots a View's probe samples under a draggable cursor line. Window and
 * View refer to each other through Owner and ProbeWindow, and ProbeWindowDetach cuts the window's
 * side before a View goes. ProbeOpen creates or raises the window, ProbeUpdate takes a new ray and
 * repaints the plot from it, and ProbeWndProc turns mouse messages into cursor moves. The line is
 * made of inverted pixels, so it is removed by inverting it again at the same CursorX or by
 * repainting the plot beneath it.
 */
#include "ui/probe_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dlgdefs.h"
#include "globals.h"
#include "imaging/display_palette.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "render/probe_ray.h"
#include "ui/anim_menu.h"
#include "ui/frame_window.h"
#include "ui/probe_plot.h"
#include "view.h"
#include "volume.h"

namespace {

const int kProbeWidth = 320;
const int kProbeHeight = 192;

// One per window, allocated in Create, reached through the window's GWLP_USERDATA slot and deleted
// in Destroy.
struct ProbeWindowState {
    ProbeLayout Layout;
    int CharWidth, CharHeight;  // of the system font
    int Dragging;
    int CursorX;         // of the line drawn while dragging
    HBITMAP PlotBitmap;  // PlotWidth x PlotHeight, made at the first paint after a size change
    View *Owner;         // none once the View has let go
};

// Null until Create has stored the state, as some messages arrive before WM_CREATE, and null again
// once Destroy has cleared the slot.
ProbeWindowState *StateOf(HWND window) {
    return reinterpret_cast<ProbeWindowState *>(GetWindowLongPtr(window, GWLP_USERDATA));
}

// The next PlotShow makes a bitmap of the new size. A bitmap still selected in a DC cannot be
// deleted, so PlotShow deselects it before it returns.
void BitmapDrop(ProbeWindowState *st) {
    if (st->PlotBitmap) DeleteObject(st->PlotBitmap);
    st->PlotBitmap = nullptr;
}

// The plot drawn off-screen and copied to the window in one operation.
void PlotShow(HDC dc, ProbeWindowState *st) {
    const ProbeLayout &l = st->Layout;
    if (l.PlotWidth <= 0 || l.PlotHeight <= 0) return;
    // Made from the window's DC, because a fresh memory DC holds a monochrome bitmap and would
    // give a monochrome one.
    if (!st->PlotBitmap) st->PlotBitmap = CreateCompatibleBitmap(dc, l.PlotWidth, l.PlotHeight);
    HDC memory = st->PlotBitmap ? CreateCompatibleDC(dc) : nullptr;
    if (!memory) {
        // No off-screen bitmap: the plot is drawn in place.
        int saved = SaveDC(dc);
        SetViewportOrgEx(dc, l.PlotRect.left, l.PlotRect.top, nullptr);
        IntersectClipRect(dc, 0, 0, l.PlotWidth, l.PlotHeight);
        ProbePlotDraw(dc, l, st->Owner);
        RestoreDC(dc, saved);
        return;
    }
    HGDIOBJ old = SelectObject(memory, st->PlotBitmap);
    ProbePlotDraw(memory, l, st->Owner);
    BitBlt(dc, l.PlotRect.left, l.PlotRect.top, l.PlotWidth, l.PlotHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// DSTINVERT flips the pixels, so a second call at the same x restores what was there.
void CursorLine(HDC dc, const ProbeWindowState *st, int x) {
    const RECT &p = st->Layout.PlotRect;
    PatBlt(dc, x, p.top, 1, p.bottom - p.top, DSTINVERT);
}

void ReadoutShow(HWND window, ProbeWindowState *st, int x) {
    HDC dc = GetDC(window);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ProbeReadoutDraw(dc, st->Layout, ProbeReadoutAt(st->Layout, st->Owner, x));
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

int HeldInPlot(const ProbeWindowState *st, int x) {
    const RECT &p = st->Layout.PlotRect;
    return x < p.left ? (int)p.left : x > p.right ? (int)p.right : x;
}

// Starts a drag when the press is on the plot, its right and bottom edges included. The capture
// keeps the moves and the release coming while the pointer is outside the window.
void CursorPress(HWND window, ProbeWindowState *st, int x, int y) {
    const RECT &p = st->Layout.PlotRect;
    if (x < p.left || x > p.right || y < p.top || y > p.bottom) return;
    SetCapture(window);
    st->Dragging = 1;
    st->CursorX = x;
    if (HDC dc = GetDC(window)) {
        CursorLine(dc, st, x);
        ReleaseDC(window, dc);
    }
    ReadoutShow(window, st, x);
}

// The line stays in the plot; the read-out follows the pointer itself.
void CursorMove(HWND window, ProbeWindowState *st, int x) {
    if (!st->Dragging) return;
    if (HDC dc = GetDC(window)) {
        // Erase at the old x, then draw at the new one. Without a DC CursorX stays as it was and
        // still names the line on screen.
        CursorLine(dc, st, st->CursorX);
        st->CursorX = HeldInPlot(st, x);
        CursorLine(dc, st, st->CursorX);
        ReleaseDC(window, dc);
    }
    ReadoutShow(window, st, x);
}

void CursorRelease(HWND window, ProbeWindowState *st, int x) {
    if (!st->Dragging) return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler would
    // otherwise take the release for a lost drag and repaint the plot.
    st->Dragging = 0;
    if (HDC dc = GetDC(window)) {
        CursorLine(dc, st, st->CursorX);
        ReleaseDC(window, dc);
    }
    ReadoutShow(window, st, x);
    if (GetCapture() == window) ReleaseCapture();
}

// For an MDI child lpCreateParams points to the MDICREATESTRUCT, whose lParam ProbeOpen set to the
// View. False, when memory runs out, makes WM_CREATE return -1 and the creation fail.
bool Create(HWND window, const CREATESTRUCT *cs) {
    const MDICREATESTRUCT *mcs = cs ? (const MDICREATESTRUCT *)cs->lpCreateParams : nullptr;
    auto *st = new (std::nothrow) ProbeWindowState();
    if (!st) return false;
    st->Owner = mcs ? reinterpret_cast<View *>(mcs->lParam) : nullptr;
    st->CharWidth = 8;
    st->CharHeight = 16;
    if (HDC dc = GetDC(window)) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRIC tm;
        if (GetTextMetrics(dc, &tm)) {
            st->CharWidth = (int)tm.tmAveCharWidth;
            st->CharHeight = (int)tm.tmHeight;
        }
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    RECT client;
    GetClientRect(window, &client);
    st->Layout = ProbeLayoutMake(client.right, client.bottom, st->CharWidth, st->CharHeight);
    // Stored after the layout is made, so a handler that finds a state finds a layout in it too.
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(st));
    if (st->Owner) st->Owner->ProbeWindow = window;
    return true;
}

// Only the View's probe fields are touched: its samples go, and its
// reference to this window.
void Destroy(HWND window) {
    ProbeWindowState *st = StateOf(window);
    // The slot is cleared first: ReleaseCapture sends WM_CAPTURECHANGED straight back to this
    // window, and that handler must find no state.
    SetWindowLongPtr(window, GWLP_USERDATA, 0);
    if (GetCapture() == window) ReleaseCapture();
    if (!st) return;
    // Owner is null after ProbeWindowDetach, and then the View's samples are left alone.
    if (View *view = st->Owner) {
        std::free(view->ProbeT);
        std::free(view->ProbeValue);
        view->ProbeT = view->ProbeValue = nullptr;
        view->ProbeCount = view->ProbeCapacity = 0;
        if (view->ProbeWindow == window) view->ProbeWindow = nullptr;
    }
    BitmapDrop(st);
    delete st;
}

// BeginPaint and EndPaint run even with no state or a minimised window, since they validate the
// update region; without them WM_PAINT would keep coming.
void Paint(HWND window, ProbeWindowState *st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc && st && !IsIconic(window)) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        ProbeFrameDraw(dc, st->Layout, st->Owner);
        PlotShow(dc, st);
        // The fresh plot has covered the line. Both are clipped to the update region, so the part
        // of the line outside it is not inverted twice.
        if (st->Dragging) CursorLine(dc, st, st->CursorX);
        SelectObject(dc, old);
    }
    EndPaint(window, &ps);
}

// The probe's View becomes the current one, commands go to its window, and
// the Animate menu shows what can be done with that View's script.
void Activate(ProbeWindowState *st) {
    View *view = st->Owner;
    if (!view) return;
    CurrentView = view;
    CurrentVolume = view->Volume;
    AnimMenuUpdate(GetMenu(FrameWindow), view);
    if (view->Window && IsWindow(view->Window)) {
        FrameViewActivated(view->Window);
        if (!(view->RenderFlags & ImageInvalid) && view->Pixmap) {
            if (HDC dc = GetDC(view->Window)) {
                PaletteAnimate(dc, view->Pixmap);
                ReleaseDC(view->Window, dc);
            }
        }
    }
}

// Right of the view's window when the MDI client has room there, so that
// the plot does not hide the image being probed; else where the MDI client
// puts a new window.
void PlaceBeside(HWND viewWindow, int *x, int *y) {
    *x = *y = CW_USEDEFAULT;
    if (!viewWindow || !IsWindow(viewWindow)) return;
    RECT view, client;
    GetWindowRect(viewWindow, &view);
    MapWindowPoints(nullptr, MdiClient, (POINT *)&view, 2);
    GetClientRect(MdiClient, &client);
    // In a client 1000 wide a view ending at 680 leaves exactly the 320 needed; one ending at 681
    // does not.
    if (view.right + kProbeWidth > client.right || view.top < 0) return;
    *x = view.right;
    *y = view.top;
}

}  // namespace

BOOL ProbeWindowRegister(HINSTANCE instance) {
    WNDCLASS wc;
    if (GetClassInfo(instance, PROBE_CLASS, &wc)) return TRUE;
    std::memset(&wc, 0, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ProbeWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_PROBE));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
    wc.lpszClassName = PROBE_CLASS;
    return RegisterClass(&wc);
}

void ProbeOpen(View *view) {
    if (!view) return;
    if (!view->ProbeWindow || !IsWindow(view->ProbeWindow)) {
        view->ProbeWindow = nullptr;
        if (!MdiClient || !IsWindow(MdiClient)) return;
        MDICREATESTRUCT mcs;
        std::memset(&mcs, 0, sizeof mcs);
        mcs.szClass = PROBE_CLASS;
        mcs.szTitle = "Probe";
        mcs.hOwner = AppInstance;
        PlaceBeside(view->Window, &mcs.x, &mcs.y);
        mcs.cx = kProbeWidth;
        mcs.cy = kProbeHeight;
        mcs.lParam = reinterpret_cast<LPARAM>(view);
        // Create runs inside this call and has already stored the View and the handle in each
        // other; null means the creation failed.
        HWND probe = (HWND)SendMessage(MdiClient, WM_MDICREATE, 0, (LPARAM)&mcs);
        if (!probe) return;
        view->ProbeWindow = probe;
        ShowWindow(probe, SW_SHOW);
    } else {
        // A press on the view has brought the view forward: the plot is
        // shown over whatever else it covers, the view staying active.
        SetWindowPos(view->ProbeWindow, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    char title[300];
    if (view->Volume && view->Volume->Name && view->Volume->Name[0])
        std::snprintf(title, sizeof title, "Probe: %s", view->Volume->Name);
    else
        std::snprintf(title, sizeof title, "Probe");
    SetWindowText(view->ProbeWindow, title);
    ProbeDepthRange(view);
}

void ProbeUpdate(View *view, int x, int y) {
    if (!view) return;
    ProbeRayAtPixel(view, x, y);
    if (view->ProbeWindow) ProbeRefresh(view->ProbeWindow);
}

void ProbeRefresh(HWND window) {
    ProbeWindowState *st = window && IsWindow(window) ? StateOf(window) : nullptr;
    if (!st || !st->Owner || st->Owner->HasVolume != 1 || IsIconic(window)) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    PlotShow(dc, st);
    if (st->Dragging) CursorLine(dc, st, st->CursorX);
    ReleaseDC(window, dc);
}

void ProbeWindowDetach(HWND window) {
    ProbeWindowState *st = window && IsWindow(window) ? StateOf(window) : nullptr;
    if (st) st->Owner = nullptr;
}

LRESULT ProbeWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    ProbeWindowState *st = StateOf(window);
    switch (msg) {
    case WM_CREATE: return Create(window, (const CREATESTRUCT *)lParam) ? 0 : -1;
    case WM_DESTROY: Destroy(window); break;
    // The layout is kept while minimised. The message still goes on to DefMDIChildProc, which
    // needs WM_SIZE to manage maximised children.
    case WM_SIZE:
        if (st && wParam != SIZE_MINIMIZED) {
            st->Layout =
                ProbeLayoutMake(LOWORD(lParam), HIWORD(lParam), st->CharWidth, st->CharHeight);
            BitmapDrop(st);
        }
        break;
    case WM_PAINT: Paint(window, st); return 0;
    case WM_LBUTTONDOWN:
        if (st) CursorPress(window, st, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    // With the capture the pointer can be left of the window: GET_X_LPARAM keeps -5 as -5, where
    // LOWORD would give 65531.
    case WM_MOUSEMOVE:
        if (st) CursorMove(window, st, GET_X_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (st) CursorRelease(window, st, GET_X_LPARAM(lParam));
        return 0;
    // Another window took the capture in mid-drag. With Dragging cleared, the repaint leaves the
    // line out.
    case WM_CAPTURECHANGED:
        if (st && (HWND)lParam != window && st->Dragging) {
            st->Dragging = 0;
            InvalidateRect(window, &st->Layout.PlotRect, FALSE);
        }
        break;
    // Sent to both the child losing and the child gaining activation; lParam names the one gaining
    // it.
    case WM_MDIACTIVATE:
        if (st && (HWND)lParam == window) Activate(st);
        break;
    default: break;
    }
    return DefMDIChildProc(window, msg, wParam, lParam);
}
