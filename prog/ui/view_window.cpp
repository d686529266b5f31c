#include "ui/view_window.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "core/seams.h"
#include "dlgdefs.h"
#include "globals.h"
#include "imaging/display_palette.h"
#include "imaging/pixmap_draw.h"
#include "pixmap.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "render/render_entry.h"
#include "scene/view_lifecycle.h"
#include "ui/annotation_box_edit.h"
#include "ui/choose_volume.h"
#include "ui/feedback_box.h"
#include "ui/frame_window.h"
#include "ui/key_frame_edit.h"
#include "ui/probe_window.h"
#include "ui/view_window_internal.h"
#include "view.h"
#include "volume.h"

int DragTool = 0;
ViewPoint DragAnchor = {0.0f, 0.0f};
int ProgrammaticResize = 0;
int KeyFrameEditing = 0;
void (*ViewKeyFrameEditEnd)(View *view, int save) = nullptr;

namespace {

const char kOnlyViewQuestion[] =
    "This is the only view of this volume.  Closing this view will remove the volume from memory.";

// The image area: everything right of the tool strip.
RECT ImageArea(HWND window) {
    RECT rc;
    GetClientRect(window, &rc);
    rc.left = VIEW_TOOL_STRIP_WIDTH;
    if (rc.right < rc.left) rc.right = rc.left;
    return rc;
}

// The volume a new view shows: the pending one, else one chosen from the
// list when it holds two or more, else the head of the list (maybe none).
// `cancelled` is set when the user cancelled the choice.
Volume *VolumeForNewView(HWND window) {
    if (PendingVolume) {
        Volume *v = PendingVolume;
        PendingVolume = nullptr;
        return v;
    }
    if (VolumeList && VolumeList->Next) {
        int n = ChooseVolume(FrameWindow ? FrameWindow : window);
        if (n == -1) return nullptr;
        Volume *v = VolumeList;
        for (int i = 0; i < n && v->Next; i++) v = v->Next;
        return v;
    }
    return VolumeList;
}

void SetTitleFromVolume(HWND window, View *view) {
    const char *name = view && view->Volume && view->Volume->Name ? view->Volume->Name : "";
    SetWindowText(window, name);
}

// Sizes the window so that its client area is the view's image area plus
// the tool strip, keeping its place. Size notices meanwhile are the
// program's own and are ignored.
void FitWindowToView(HWND window, View *view) {
    if (!window || !IsWindow(window) || !view) return;
    RECT r = {0, 0, view->WindowWidth + VIEW_TOOL_STRIP_WIDTH, view->WindowHeight};
    AdjustWindowRect(&r, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, FALSE);
    ProgrammaticResize = 1;
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ProgrammaticResize = 0;
}

// The hooks the view lifecycle calls while a view ends or is re-read.
void DetachWindow(View *view) {
    if (view->Window && IsWindow(view->Window) && ViewOfWindow(view->Window) == view)
        SetWindowLongPtr(view->Window, GWLP_USERDATA, 0);
}

// The probe window lets go of the view before it is destroyed, so that its
// destruction, done later when the window is busy, never reaches a view
// that has been freed meanwhile.
void CloseProbeWindow(View *view) {
    HWND probe = view->ProbeWindow;
    view->ProbeWindow = nullptr;
    if (!probe || !IsWindow(probe)) return;
    ProbeWindowDetach(probe);
    if (MdiClient && IsWindow(MdiClient)) {
        SendMessage(MdiClient, WM_MDIDESTROY, (WPARAM)probe, 0);
        SendMessage(MdiClient, WM_MDIREFRESHMENU, 0, 0);
    } else {
        DestroyWindow(probe);
    }
    if (FrameWindow && IsWindow(FrameWindow)) DrawMenuBar(FrameWindow);
}

void FitWindow(View *view) { FitWindowToView(view->Window, view); }

void ViewOnSize(HWND window, WPARAM kind, int width, int height) {
    View *view = ViewOfWindow(window);
    if (kind == SIZE_MINIMIZED || IsIconic(window) || (FrameWindow && IsIconic(FrameWindow)) ||
        ProgrammaticResize || !view)
        return;
    // An image area under one pixel has nothing to show; the next real
    // size notice finds the size changed and resizes then.
    if (width <= VIEW_TOOL_STRIP_WIDTH || height <= 0) return;
    if (width != view->WindowWidth + VIEW_TOOL_STRIP_WIDTH || height != view->WindowHeight) {
        view->RenderFlags |= ResizePending;
        if (view->AutoRender) view->RenderFlags |= RenderPending;
    }
    if (view->RenderFlags & ResizePending) {
        view->RenderFlags &= ~ResizePending;
        // A size whose image cannot be made (ViewResize has said so) leaves
        // the view with its old image and size; the next size notice tries
        // again.
        if (!ViewResize(view, width - VIEW_TOOL_STRIP_WIDTH, height)) {
            view->RenderFlags &= ~RenderPending;
            InvalidateRect(window, nullptr, TRUE);
            return;
        }
    }
    if (view->RenderFlags & RenderPending) {
        UpdateWindow(window);
        ViewRenderOrBlink(window, 0);
        view->RenderFlags &= ~RenderPending;
    }
}

void ViewOnPaint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    View *view = ViewOfWindow(window);
    if (dc && !IsIconic(window) && view && view->Pixmap) {
        int height = view->Pixmap->DisplayHeight;
        RECT strip = {0, 0, VIEW_TOOL_STRIP_WIDTH - 1, height};
        FillRect(dc, &strip, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
        RECT edge = {VIEW_TOOL_STRIP_WIDTH - 1, 0, VIEW_TOOL_STRIP_WIDTH, height};
        FillRect(dc, &edge, (HBRUSH)GetStockObject(BLACK_BRUSH));
        IntersectClipRect(dc, VIEW_TOOL_STRIP_WIDTH, 0, 32767, 32767);
        // A background view must not take the display palette from the
        // view in front. A freeze that was set before (a dialog showing
        // colours of its own) is not this paint's to lift.
        bool freezeHere = view != CurrentView && !PaletteFrozen;
        if (freezeHere) PaletteFreeze();
        ViewPaint(dc, view);
        if (freezeHere) PaletteUnfreeze();
    }
    EndPaint(window, &ps);
}

bool ViewOnClose(HWND window) {
    View *view = ViewOfWindow(window);
    if (view && !view->Volume) return false;
    if (view && view->HasVolume == 1 && view->Volume->Views == view && !view->Next) {
        int answer =
            MessageBox(window, kOnlyViewQuestion, "Close View", MB_OKCANCEL | MB_ICONQUESTION);
        if (answer != IDOK) return false;
    }
    return true;
}

// Any activation ends a key-frame edit, on the view it began on: the
// window activated or deactivated may be another one (a probe window's
// view, a second view).
void ViewOnActivate(HWND window, bool activated) {
    View *view = ViewOfWindow(window);
    if (KeyFrameEditing) {
        int answer = MessageBox(window, "Save Current Key Frame?", "Key Frame Active",
                                MB_YESNO | MB_ICONQUESTION);
        SetFocus(window);
        View *edited = KeyFrameEditView() ? KeyFrameEditView() : view;
        HWND editedWindow = edited && edited->Window ? edited->Window : window;
        SetTitleFromVolume(editedWindow, edited);
        KeyFrameEditing = 0;
        if (edited && ViewKeyFrameEditEnd) ViewKeyFrameEditEnd(edited, answer == IDYES);
    }
    if (!activated || !view) return;
    CurrentView = view;
    CurrentVolume = view->Volume;
    FrameViewActivated(window);
    if (!(view->RenderFlags & ImageInvalid) && view->Pixmap) {
        HDC dc = GetDC(window);
        if (dc) {
            PaletteAnimate(dc, view->Pixmap);
            ReleaseDC(window, dc);
        }
    }
}

void ViewOnDestroy(HWND window) {
    if (GetCapture() == window) ReleaseCapture();
    View *view = ViewOfWindow(window);
    if (view) {
        AnnotationSelectionForget(view);
        KeyFrameEditForget(view);
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        view->Window = nullptr;
        ViewDestroy(view);
    }
    FrameViewDestroyed(window);
}

}  // namespace

View *ViewOfWindow(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    return reinterpret_cast<View *>(GetWindowLongPtr(window, GWLP_USERDATA));
}

BOOL ViewWindowRegister(HINSTANCE instance) {
    RenderPaint = ViewPaint;
    ViewWindowDetach = DetachWindow;
    ViewProbeWindowClose = CloseProbeWindow;
    ViewWindowFit = FitWindow;
    ViewCommandAvailable = ViewCommandEnabled;
    WNDCLASS wc;
    if (GetClassInfo(instance, VIEW_WINDOW_CLASS, &wc)) return TRUE;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = ViewWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_VIEW));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    wc.lpszClassName = VIEW_WINDOW_CLASS;
    return RegisterClass(&wc);
}

void ViewWindowRelease() {
    ToolBitmapsRelease();
    BoxFreeBitmaps();
    if (RenderPaint == ViewPaint) RenderPaint = RenderPaintNone;
    ViewWindowDetach = ViewWindowDetachNone;
    ViewProbeWindowClose = ViewProbeWindowCloseNone;
    ViewWindowFit = ViewWindowFitNone;
    if (ViewCommandAvailable == ViewCommandEnabled) ViewCommandAvailable = ViewCommandAvailableNone;
}

int ViewCreateWindowState(HWND window, View *source) {
    View *view;
    if (source) {
        view = ViewDuplicate(source, window);
    } else {
        Volume *volume = VolumeForNewView(window);
        view = ViewCreate(volume, window);
    }
    if (!view) {
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        return 0;
    }
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    view->Window = window;
    SetTitleFromVolume(window, view);
    CurrentView = view;
    CurrentVolume = view->Volume;
    SetWindowLong(window, GWL_STYLE, GetWindowLong(window, GWL_STYLE) | WS_CLIPCHILDREN);
    ToolStripCreate(window);
    FitWindowToView(window, view);
    SetFocus(window);
    return 1;
}

void ViewPaint(HDC dc, View *view) {
    if (!dc || !view) return;
    if ((view->RenderFlags & ImageInvalid) || !view->Pixmap) {
        RECT r;
        if (GetClipBox(dc, &r) == ERROR) return;
        InflateRect(&r, 1, 1);
        if (r.left < VIEW_TOOL_STRIP_WIDTH) r.left = VIEW_TOOL_STRIP_WIDTH;
        FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return;
    }
    RECT where = {VIEW_TOOL_STRIP_WIDTH, 0, VIEW_TOOL_STRIP_WIDTH + view->Pixmap->DisplayWidth,
                  view->Pixmap->DisplayHeight};
    PixmapDraw(dc, view->Pixmap, &where, view);
    AnnotationDrawFrame(dc, view);
}

int ViewRenderOrBlink(HWND window, int blink) {
    if (!CurrentView || !window || CurrentView->Window != window) return 0;
    if (blink) {
        HDC dc = GetDC(window);
        if (dc) {
            IntersectClipRect(dc, VIEW_TOOL_STRIP_WIDTH, 0, 32767, 32767);
            BoxDraw(dc);
            GdiFlush();
            // Long enough to be seen, short enough for an animation preview.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            BoxErase(dc);
            ReleaseDC(window, dc);
        }
        return 0;
    }
    int result = 0;
    if (CurrentView->HasVolume == 1) {
        HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        HDC dc = GetDC(window);
        if (dc) {
            result = RenderView(dc, CurrentView);
            ReleaseDC(window, dc);
        }
        SetCursor(old);
    }
    if (IsWindow(window)) {
        RECT area = ImageArea(window);
        InvalidateRect(window, &area, TRUE);
    }
    return result;
}

LRESULT ViewWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCT *cs = (const CREATESTRUCT *)lParam;
        const MDICREATESTRUCT *mcs = cs ? (const MDICREATESTRUCT *)cs->lpCreateParams : nullptr;
        View *source = mcs ? reinterpret_cast<View *>(mcs->lParam) : nullptr;
        return ViewCreateWindowState(window, source) ? 0 : -1;
    }
    case WM_DESTROY: ViewOnDestroy(window); break;
    case WM_SIZE: ViewOnSize(window, wParam, LOWORD(lParam), HIWORD(lParam)); break;
    case WM_PAINT: ViewOnPaint(window); return 0;
    case WM_CLOSE:
        if (!ViewOnClose(window)) return 0;
        break;
    case WM_DRAWITEM:
        if (ToolButtonPaint(window, (const DRAWITEMSTRUCT *)lParam)) return TRUE;
        break;
    case WM_COMMAND: return ViewOnCommand(window, LOWORD(wParam));
    case WM_LBUTTONDOWN:
        ViewMouseDown(window, GET_X_LPARAM(lParam) - VIEW_TOOL_STRIP_WIDTH, GET_Y_LPARAM(lParam),
                      MK_LBUTTON);
        return 0;
    case WM_RBUTTONDOWN:
        if (!CurrentView || CurrentView->Window != window) {
            if (MdiClient && IsWindow(MdiClient))
                SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)window, 0);
        }
        ViewMouseDown(window, GET_X_LPARAM(lParam) - VIEW_TOOL_STRIP_WIDTH, GET_Y_LPARAM(lParam),
                      MK_RBUTTON);
        return 0;
    case WM_MOUSEMOVE:
        ViewMouseMove(window, GET_X_LPARAM(lParam) - VIEW_TOOL_STRIP_WIDTH, GET_Y_LPARAM(lParam),
                      (UINT)wParam);
        return 0;
    case WM_LBUTTONUP:
        ViewMouseUp(window, MK_LBUTTON, GET_X_LPARAM(lParam) - VIEW_TOOL_STRIP_WIDTH,
                    GET_Y_LPARAM(lParam));
        return 0;
    case WM_RBUTTONUP:
        ViewMouseUp(window, MK_RBUTTON, GET_X_LPARAM(lParam) - VIEW_TOOL_STRIP_WIDTH,
                    GET_Y_LPARAM(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        if ((HWND)lParam != window) ViewDragCancel(window);
        break;
    case WM_CANCELMODE: ViewDragCancel(window); break;
    case WM_MDIACTIVATE: ViewOnActivate(window, (HWND)lParam == window); break;
    default: break;
    }
    return DefMDIChildProc(window, msg, wParam, lParam);
}
