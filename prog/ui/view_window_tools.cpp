// The tool strip of a view window and the dispatch of the mouse tools.
#include <algorithm>
#include <cstring>

#include "annotation.h"

#include "dlgdefs.h"
#include "globals.h"
#include "pixmap.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/styles.h"
#include "transform.h"
#include "ui/annotation_box_edit.h"
#include "ui/feedback_box.h"
#include "ui/mouse_manipulation.h"
#include "ui/owner_draw.h"
#include "ui/probe_window.h"
#include "ui/view_window.h"
#include "ui/view_window_internal.h"
#include "view.h"

static_assert(sizeof(Transform) == TransformByteSize, "a transform compares as its 172 bytes");

namespace {

struct ToolButton {
    int Top;        // of the button, in the window's client pixels
    int Id;         // the tool's command: also the button's control id and bitmap
    uint32_t Mode;  // the RenderModes bit the button shows, 0 for a tool
};
const ToolButton kToolButtons[] = {
    {2, IDM_TOOL_RENDER, 0},          {30, IDM_TOOL_VOLUME, VolumeMode},
    {54, IDM_TOOL_PLANES, SliceMode}, {78, IDM_TOOL_ISOSURFACES, IsosurfaceMode},
    {106, IDM_TOOL_ROTATE, 0},        {130, IDM_TOOL_ZOOM, 0},
    {154, IDM_TOOL_ANNOTATION, 0},    {178, IDM_TOOL_PROBE, 0},
};
const int kToolCount = (int)(sizeof kToolButtons / sizeof kToolButtons[0]);
const int kToolX = 2;
const int kToolSize = 24;

HBITMAP g_toolBitmaps[kToolCount];
WNDPROC g_buttonProc = nullptr;

int ToolIndex(int id) {
    for (int i = 0; i < kToolCount; i++)
        if (kToolButtons[i].Id == id) return i;
    return -1;
}

HBITMAP ToolBitmap(int index) {
    if (!g_toolBitmaps[index])
        g_toolBitmaps[index] = LoadBitmap(AppInstance, MAKEINTRESOURCE(kToolButtons[index].Id));
    return g_toolBitmaps[index];
}

bool ToolShownPressed(const View *view, int index) {
    if (!view) return false;
    const ToolButton &b = kToolButtons[index];
    return b.Id == view->MouseTool || (b.Mode && (view->RenderModes & b.Mode));
}

// Key presses that reach a button, other than the space bar that presses
// it, belong to the view window (its accelerators and arrow keys).
LRESULT ToolButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam) {
    if ((msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR) && wParam != VK_SPACE) {
        HWND window = GetParent(button);
        if (window) return SendMessage(window, msg, wParam, lParam);
    }
    return CallWindowProc(g_buttonProc, button, msg, wParam, lParam);
}

void PaintButton(HWND button, int index, const DRAWITEMSTRUCT &request, bool pressed) {
    DRAWITEMSTRUCT shown = request;
    shown.itemState &= ~(UINT)(ODS_SELECTED | ODS_FOCUS);
    if (!IsWindowEnabled(button)) shown.itemState |= ODS_DISABLED;
    if (pressed && !(shown.itemState & ODS_DISABLED)) shown.itemState |= ODS_SELECTED;
    OwnerButtonBitmap(&shown, ToolBitmap(index));
}

}  // namespace

void ToolStripCreate(HWND window) {
    for (const ToolButton &b : kToolButtons) {
        HWND button = CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kToolX,
                                   b.Top, kToolSize, kToolSize, window, (HMENU)(uintptr_t)b.Id,
                                   AppInstance, nullptr);
        if (!button) continue;
        WNDPROC old = (WNDPROC)SetWindowLongPtr(button, GWLP_WNDPROC, (LONG_PTR)ToolButtonProc);
        if (!g_buttonProc) g_buttonProc = old;
    }
}

bool ToolButtonPaint(HWND window, const DRAWITEMSTRUCT *request) {
    if (!request || request->CtlType != ODT_BUTTON) return false;
    int index = ToolIndex((int)request->CtlID);
    if (index < 0) return false;
    PaintButton(request->hwndItem, index, *request, ToolShownPressed(ViewOfWindow(window), index));
    return true;
}

void ToolButtonDraw(HWND window, View *view, int pressed) {
    if (!view) return;
    int index = ToolIndex(view->MouseTool);
    HWND button = index >= 0 ? GetDlgItem(window, view->MouseTool) : nullptr;
    if (!button) return;
    HDC dc = GetDC(button);
    if (!dc) return;
    DRAWITEMSTRUCT request;
    memset(&request, 0, sizeof request);
    request.CtlType = ODT_BUTTON;
    request.CtlID = (UINT)view->MouseTool;
    request.itemAction = ODA_DRAWENTIRE;
    request.hwndItem = button;
    request.hDC = dc;
    GetClientRect(button, &request.rcItem);
    PaintButton(button, index, request, pressed != 0);
    ReleaseDC(button, dc);
}

void ToolBitmapsRelease() {
    for (HBITMAP &b : g_toolBitmaps) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
}

namespace {

bool IsTransformTool(int tool) { return tool == IDM_TOOL_ROTATE || tool == IDM_TOOL_ZOOM; }

// A drawing context for the feedback box: the image area only, so the box
// never marks the tool strip.
HDC BoxDc(HWND window) {
    HDC dc = GetDC(window);
    if (dc) IntersectClipRect(dc, VIEW_TOOL_STRIP_WIDTH, 0, 32767, 32767);
    return dc;
}

// One step of the rotate or zoom drag from the anchor to p.
void DragStep(int tool, UINT buttons, ViewPoint p) {
    if (tool == IDM_TOOL_ZOOM)
        ViewZoomDrag(DragAnchor.x, DragAnchor.y, p.x, p.y);
    else if (buttons & MK_LBUTTON)
        ViewTrackball(DragAnchor.x, DragAnchor.y, p.x, p.y);
    else if (buttons & MK_RBUTTON)
        ViewPan(DragAnchor.x, DragAnchor.y, p.x, p.y);
}

// The image area of the window on the screen, where the pointer stays
// while a text box is dragged.
RECT ImageOnScreen(HWND window, const View *view) {
    RECT r;
    GetClientRect(window, &r);
    r.left = VIEW_TOOL_STRIP_WIDTH;
    if (view->Pixmap) {
        r.right = std::min<LONG>(r.right, VIEW_TOOL_STRIP_WIDTH + view->Pixmap->DisplayWidth);
        r.bottom = std::min<LONG>(r.bottom, view->Pixmap->DisplayHeight);
    }
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ClientToScreen(window, &corners[0]);
    ClientToScreen(window, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Whether a press with the view's tool starts a drag; the annotation tool
// starts one only when the press grabbed the box already selected.
bool DragBegins(HWND window, View *view, int x, int y) {
    switch (view->MouseTool) {
    case IDM_TOOL_ROTATE:
    case IDM_TOOL_ZOOM: return true;
    case IDM_TOOL_ANNOTATION: {
        HDC dc = BoxDc(window);
        int32_t picked = AnnotationPick(dc, view, x, y);
        if (dc) ReleaseDC(window, dc);
        return picked != BoxModeNone && picked != BoxModeSelected;
    }
    case IDM_TOOL_PROBE:
        ProbeOpen(view);
        ProbeUpdate(view, x, y);
        return true;
    default: return false;
    }
}

}  // namespace

void ViewMouseDown(HWND window, int x, int y, UINT /*button*/) {
    View *view = CurrentView;
    if (DragTool || !view || x < 0) return;
    UpdateWindow(window);
    ViewScreenToUnit(x, y, &DragAnchor.x, &DragAnchor.y);
    if (!DragBegins(window, view, x, y)) return;
    DragTool = view->MouseTool;
    SetCapture(window);
    if (DragTool == IDM_TOOL_ANNOTATION) {
        AnnotationDragStart(view, x, y);
        RECT confine = ImageOnScreen(window, view);
        ClipCursor(&confine);
        return;
    }
    if (!IsTransformTool(DragTool)) return;
    HDC dc = BoxDc(window);
    if (dc) {
        BoxBegin(dc, view->Pixmap);
        BoxDraw(dc);
        ReleaseDC(window, dc);
    }
    TransformSaveUndo(view);
}

void ViewMouseMove(HWND window, int x, int y, UINT keys) {
    int tool = DragTool;
    if (!tool || !CurrentView) return;
    if (tool == IDM_TOOL_ANNOTATION) {
        HDC dc = BoxDc(window);
        AnnotationDragMove(window, dc, CurrentView, x, y);
        if (dc) ReleaseDC(window, dc);
        return;
    }
    if (tool == IDM_TOOL_PROBE) {
        ProbeUpdate(CurrentView, x, y);
        return;
    }
    if (!IsTransformTool(tool)) return;
    if (keys & MK_SHIFT) {
        ViewScreenToUnit(x, y, &DragAnchor.x, &DragAnchor.y);
        return;
    }
    HDC dc = BoxDc(window);
    if (dc) BoxErase(dc);
    ViewPoint p = DragAnchor;
    ViewScreenToUnit(x, y, &p.x, &p.y);
    // A left drag that has not moved has no axis to turn about.
    if (tool == IDM_TOOL_ZOOM || !(keys & MK_LBUTTON) || p.x != DragAnchor.x || p.y != DragAnchor.y)
        DragStep(tool, keys & MK_LBUTTON ? MK_LBUTTON : keys & MK_RBUTTON, p);
    DragAnchor = p;
    if (dc) {
        BoxDraw(dc);
        ReleaseDC(window, dc);
    }
}

void ViewMouseUp(HWND window, UINT button, int x, int y) {
    int tool = DragTool;
    View *view = CurrentView;
    if (!tool || !view) return;
    DragTool = 0;
    if (GetCapture() == window) ReleaseCapture();
    if (tool == IDM_TOOL_ANNOTATION) {
        HDC dc = BoxDc(window);
        AnnotationDragEnd(dc, view, x, y);
        if (dc) {
            ViewPaint(dc, view);
            ReleaseDC(window, dc);
        }
        ClipCursor(nullptr);
        return;
    }
    if (tool == IDM_TOOL_PROBE) {
        ProbeUpdate(view, x, y);
        return;
    }
    if (!IsTransformTool(tool)) return;
    HDC dc = BoxDc(window);
    if (dc) {
        BoxEnd(dc);
        ReleaseDC(window, dc);
    }
    ViewPoint p = DragAnchor;
    ViewScreenToUnit(x, y, &p.x, &p.y);
    DragStep(tool, button, p);
    if (view->AutoRender && memcmp(&view->Transform, &view->UndoTransform, sizeof(Transform)) != 0)
        ViewRenderOrBlink(window, 0);
}

// The capture was taken away: the box goes, the transform stays where the
// drag left it.
void ViewDragCancel(HWND window) {
    int tool = DragTool;
    if (!tool) return;
    DragTool = 0;
    ClipCursor(nullptr);
    if (IsTransformTool(tool) && CurrentView) {
        HDC dc = BoxDc(window);
        if (dc) {
            BoxEnd(dc);
            ReleaseDC(window, dc);
        }
    }
}
