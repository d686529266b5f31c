/*
 * Turns mouse presses and drags into changes of a text box's Rect. AnnotationPick settles which
 * box is selected and stores in its BoxMode what the press took hold of; the drag functions then
 * apply that mode step by step from the last pointer position. SelectedAnnotation and SelectedView
 * are set and cleared together, and a call for a View that does not hold the selection does
 * nothing in the drag functions. The frame is painted only while the selection stands, so clearing
 * it and repainting removes the frame.
 */
#include "ui/annotation_box_edit.h"

#include "annotation.h"
#include "platform/user.h"
#include "ui/view_window.h"
#include "view.h"

// Points into a View without owning it, so it has to be cleared before that View is freed.
Annotation *SelectedAnnotation = nullptr;
View *SelectedView = nullptr;

namespace {

POINT g_last = {0, 0};  // the pointer at the last drag step

// Halves rounded down, also for boxes partly left of or above the image.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Both ends count, so a zone is one pixel wider than the handle: from 10 it covers 10 to 14.
bool Within(int v, int from) { return from <= v && v <= from + kHandleSize; }

// Where boxes overlap, the title wins over the subtitle and the subtitle over the note. The right
// and bottom edges lie outside the box.
Annotation *Hit(View *view, int x, int y) {
    Annotation *all[3] = {&view->Title, &view->Subtitle, &view->Comment};
    for (Annotation *a : all)
        if (x >= a->Rect.left && x < a->Rect.right && y >= a->Rect.top && y < a->Rect.bottom)
            return a;
    return nullptr;
}

bool HoldsSelection(const View *view) { return SelectedAnnotation && SelectedView == view; }

// The box as the window shows it: right of the tool strip.
RECT OnWindow(const RECT &r) {
    RECT w = r;
    OffsetRect(&w, VIEW_TOOL_STRIP_WIDTH, 0);
    return w;
}

void ImageRepaint(View *view) {
    HWND window = view->Window;
    if (!window || !IsWindow(window)) return;
    RECT area;
    GetClientRect(window, &area);
    // Leaves the tool strip out of the repaint; a window no wider than the strip has no image
    // area.
    area.left = VIEW_TOOL_STRIP_WIDTH;
    if (area.right <= area.left) return;
    InvalidateRect(window, &area, FALSE);
    UpdateWindow(window);
}

}  // namespace

int32_t AnnotationGrabMode(const RECT &r, int x, int y) {
    bool left = Within(x, r.left), right = Within(x, r.right - kHandleSize);
    bool top = Within(y, r.top), bottom = Within(y, r.bottom - kHandleSize);
    int mx = FloorHalf(r.left + r.right - kHandleSize);
    int my = FloorHalf(r.top + r.bottom - kHandleSize);
    // Corners are tested first, because a press there also meets the tests for a single edge.
    if (left && top) return BoxModeTopLeft;
    if (right && top) return BoxModeTopRight;
    if (left && bottom) return BoxModeBottomLeft;
    if (right && bottom) return BoxModeBottomRight;
    // Only the middle of an edge resizes; the rest of it moves the box. For a box from 0 to 50 in
    // height the middle handle starts at 23, so y from 23 to 27 resizes.
    if (left) return Within(y, my) ? BoxModeLeft : BoxModeMove;
    if (right) return Within(y, my) ? BoxModeRight : BoxModeMove;
    if (top) return Within(x, mx) ? BoxModeTop : BoxModeMove;
    if (bottom) return Within(x, mx) ? BoxModeBottom : BoxModeMove;
    return BoxModeMove;
}

// BoxModeNone and BoxModeSelected match no branch, so dragging on from the click that merely
// selected a box leaves it alone.
void AnnotationDragStep(RECT *r, int32_t mode, int x0, int y0, int x, int y) {
    if (mode == BoxModeMove) {
        int dx = x - x0, dy = y - y0;
        // The step is shortened rather than the edge cut, so the size holds: with left at 5, a
        // step of -8 becomes -5. Nothing limits a move to the right or downwards.
        if (r->left + dx < 0) dx = -r->left;
        if (r->top + dy < 0) dy = -r->top;
        OffsetRect(r, dx, dy);
        return;
    }
    if (mode == BoxModeTopLeft || mode == BoxModeLeft || mode == BoxModeBottomLeft) {
        r->left = x;
        // The opposite edge stays put: with right at 60, a pointer at 55 leaves left at 50.
        if (r->left > r->right - kMinBoxSize) r->left = r->right - kMinBoxSize;
        if (r->left < 0) r->left = 0;
    }
    if (mode == BoxModeTopRight || mode == BoxModeRight || mode == BoxModeBottomRight) {
        r->right = x;
        if (r->right < r->left + kMinBoxSize) r->right = r->left + kMinBoxSize;
    }
    if (mode == BoxModeTopLeft || mode == BoxModeTop || mode == BoxModeTopRight) {
        r->top = y;
        if (r->top > r->bottom - kMinBoxSize) r->top = r->bottom - kMinBoxSize;
        if (r->top < 0) r->top = 0;
    }
    if (mode == BoxModeBottomLeft || mode == BoxModeBottom || mode == BoxModeBottomRight) {
        r->bottom = y;
        if (r->bottom < r->top + kMinBoxSize) r->bottom = r->top + kMinBoxSize;
    }
}

int32_t AnnotationPick(HDC dc, View *view, int x, int y) {
    if (!view) return 0;
    Annotation *hit = Hit(view, x, y);
    // Worked out before the lines below clear the selection and the modes it depends on.
    bool grabbed = hit && HoldsSelection(view) && SelectedAnnotation == hit && hit->BoxMode != 0;
    // Comes before the modes are reset, because AnnotationDeselect skips its repaint for
    // BoxModeNone and the old frame would stay on screen.
    if (SelectedAnnotation && SelectedAnnotation != hit) AnnotationDeselect(dc, view);
    view->Title.BoxMode = view->Subtitle.BoxMode = view->Comment.BoxMode = BoxModeNone;
    if (!hit) {
        SelectedAnnotation = nullptr;
        SelectedView = nullptr;
        return 0;
    }
    SelectedAnnotation = hit;
    SelectedView = view;
    if (!grabbed) {
        hit->BoxMode = BoxModeSelected;
        AnnotationDrawFrame(dc, view);
        return BoxModeSelected;
    }
    hit->BoxMode = AnnotationGrabMode(hit->Rect, x, y);
    return hit->BoxMode;
}

void AnnotationDragStart(View *view, int x, int y) {
    if (!HoldsSelection(view)) return;
    g_last = POINT{x, y};
}

void AnnotationDragMove(HWND window, HDC /*dc*/, View *view, int x, int y) {
    if (!HoldsSelection(view)) return;
    RECT &r = SelectedAnnotation->Rect;
    // Taken before the step changes the box, so that the area it leaves is repainted too.
    RECT old = OnWindow(r);
    InvalidateRect(window, &old, FALSE);
    AnnotationDragStep(&r, SelectedAnnotation->BoxMode, g_last.x, g_last.y, x, y);
    RECT now = OnWindow(r);
    InvalidateRect(window, &now, FALSE);
    UpdateWindow(window);
    g_last = POINT{x, y};
}

void AnnotationDragEnd(HDC /*dc*/, View *view, int x, int y) {
    if (!HoldsSelection(view)) return;
    AnnotationDragStep(&SelectedAnnotation->Rect, SelectedAnnotation->BoxMode, g_last.x, g_last.y,
                       x, y);
    g_last = POINT{x, y};
}

void AnnotationDeselect(HDC dc, View *view) {
    Annotation *a = SelectedAnnotation;
    View *owner = SelectedView;
    // Cleared before painting, since AnnotationDrawFrame draws for whatever selection still
    // stands.
    SelectedAnnotation = nullptr;
    SelectedView = nullptr;
    if (!a || a->BoxMode == BoxModeNone) return;
    a->BoxMode = BoxModeNone;
    if (owner == view && dc)
        ViewPaint(dc, view);
    else if (owner)
        ImageRepaint(owner);
}

void AnnotationDrawFrame(HDC dc, const View *view) {
    if (!dc || !HoldsSelection(view) || SelectedAnnotation->BoxMode == BoxModeNone) return;
    const Annotation &a = *SelectedAnnotation;
    RECT r = OnWindow(a.Rect);
    HPEN pen = CreatePen(PS_SOLID, 1, a.Color);
    HBRUSH brush = CreateSolidBrush(a.Color);
    if (pen) {
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // right and bottom are exclusive, hence the 1 taken off. Polyline does not close a figure,
        // so the first corner is repeated.
        POINT outline[5] = {{r.left, r.top},
                            {r.right - 1, r.top},
                            {r.right - 1, r.bottom - 1},
                            {r.left, r.bottom - 1},
                            {r.left, r.top}};
        Polyline(dc, outline, 5);
        // A pen still selected into a device context must not be deleted, so the old one goes back
        // first.
        SelectObject(dc, oldPen);
    }
    if (brush) {
        // The middle handles use the same formula as AnnotationGrabMode, which keeps what is drawn
        // and what can be grabbed in the same place; change both together.
        const int xs[3] = {r.left, FloorHalf(r.left + r.right - kHandleSize),
                           r.right - kHandleSize};
        const int ys[3] = {r.top, FloorHalf(r.top + r.bottom - kHandleSize),
                           r.bottom - kHandleSize};
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) {
                // The middle of the box has no handle, which leaves eight.
                if (i == 1 && j == 1) continue;
                RECT h = {xs[i], ys[j], xs[i] + kHandleSize, ys[j] + kHandleSize};
                FillRect(dc, &h, brush);
            }
    }
    if (pen) DeleteObject(pen);
    if (brush) DeleteObject(brush);
}

void AnnotationSelectionForget(const View *view) {
    if (!view || SelectedView != view) return;
    SelectedAnnotation = nullptr;
    SelectedView = nullptr;
}
