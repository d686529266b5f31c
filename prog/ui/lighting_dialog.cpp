/*
 * Edits a view's lighting in a dialog whose working state sits in the file-level LightingDlg, so
 * one such dialog can run at a time. WM_INITDIALOG fills that state from the view, the colour
 * buttons and the marker drag change the state alone, and OK checks the fields and then copies the
 * result to the view. The drag square is drawn by inverting pixels, so a shown square has to be
 * removed at the same position before that position changes or the widget is repainted. WM_DESTROY
 * ends a running drag, frees the clip region and clears the state.
 */
#include "ui/lighting_dialog.h"

#include <cstdlib>

#include "controls/dialog_binding.h"
#include "core/error_box.h"
#include "core/float_to_int.h"
#include "dlgdefs.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "ui/color_chooser.h"
#include "ui/light_disc.h"
#include "ui/owner_draw.h"
#include "view.h"

namespace {

const char kSumTooLarge[] = "The sum of wall reflectivity and wall opacity cannot exceed 1.0";
const char kCaption[] = "Lighting Options";

// Wall reflectivity and opacity share the light that reaches a wall; the
// thousandth allows for the fields' two-decimal rounding.
constexpr float kWallShareLimit = 1.001f;
// Half the marker's side, and how near a press must be to catch it.
constexpr int kMarkerHalf = 4;
constexpr int kCatchDistance = 8;

// The dialog's working state while it runs; positions in widget pixels.
struct LightingDialogState {
    // Null before Open accepts a view and after WM_DESTROY; painting, pressing and OK test it
    // before they rely on the rest of the state.
    View *EditedView;
    COLORREF PendingBackground, PendingWall;
    LightDisc Disc;
    int32_t LightMarkerX, LightMarkerY;
    // Where the marker was dropped, before rounding to a pixel: a drop
    // beyond the rim lands exactly on it.
    float LightDropX, LightDropY;
    int32_t LightDragX, LightDragY;  // the square inverted during a drag
    // LightMoved is set by a drop alone, so FieldsApply does not replace an untouched light
    // direction by one recomputed from a whole pixel.
    bool LightDragging, LightMoved;
    // Owned here and deleted in WM_DESTROY; SelectClipRgn works on a copy.
    HRGN LightClip;  // the disc's area, one pixel larger on every side
};

LightingDialogState LightingDlg{};

HWND Widget(HWND dialog) { return GetDlgItem(dialog, IDC_LIGHT_WIDGET); }

// A widget that is not square would show an ellipse whose rim the radius
// (half its width) does not follow.
RECT WidgetMadeSquare(HWND widget) {
    RECT r = {0, 0, 0, 0};
    if (!widget) return r;
    GetClientRect(widget, &r);
    int side = r.right < r.bottom ? r.right : r.bottom;
    if (side != r.right || side != r.bottom) {
        // A 120 x 100 client area leads to a 100 x 100 window; the area is then read again because
        // a border, if the widget has one, takes part of that size.
        SetWindowPos(widget, nullptr, 0, 0, side, side, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(widget, &r);
    }
    return r;
}

void FieldsShow(HWND dialog, const View *view) {
    DlgFltSetup(dialog, IDC_LIGHT_AMBIENT, view->Ambient, 0.0f, 1.0f, "%4.2f");
    DlgFltSetup(dialog, IDC_LIGHT_SURFACE, view->SurfaceScale, 0.0f, 1.0f, "%4.2f");
    DlgFltSetup(dialog, IDC_LIGHT_WALL_REFLECT, view->WallReflectance, 0.0f, 1.0f, "%4.2f");
    DlgFltSetup(dialog, IDC_LIGHT_WALL_OPACITY, view->WallOpacity, 0.0f, 1.0f, "%4.2f");
    for (int id :
         {IDC_LIGHT_AMBIENT, IDC_LIGHT_SURFACE, IDC_LIGHT_WALL_REFLECT, IDC_LIGHT_WALL_OPACITY})
        DlgFltSetStep(dialog, id, 0.05f);
    // The wall distance may reach the sum of the box's three upper bounds, say 100 + 80 + 60 =
    // 240; a negative sum gives a limit of 0.
    int32_t farthest = FloatToInt32Sat(static_cast<double>(view->VolumeBoxMax[0]) +
                                       view->VolumeBoxMax[1] + view->VolumeBoxMax[2]);
    DlgIntSetup(dialog, IDC_LIGHT_WALL_DISTANCE, FloatToInt32Sat(view->WallPlanes[0] + 0.5), 0,
                farthest < 0 ? 0 : farthest, "%d");
    CheckDlgButton(dialog, IDC_LIGHT_ACTIVE, view->Lighting ? BST_CHECKED : BST_UNCHECKED);
}

BOOL Open(HWND dialog, View *view) {
    LightingDlg = LightingDialogState{};
    if (!view) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    LightingDlg.EditedView = view;
    FieldsShow(dialog, view);
    LightingDlg.PendingBackground = view->BackgroundRGB;
    LightingDlg.PendingWall = view->WallRGB;
    RECT area = WidgetMadeSquare(Widget(dialog));
    LightingDlg.Disc = LightDiscOf(area);
    LightingDlg.LightClip =
        CreateEllipticRgn(area.left - 1, area.top - 1, area.right + 1, area.bottom + 1);
    POINT marker = LightDiscMarker(LightingDlg.Disc, view->Light);
    LightingDlg.LightMarkerX = marker.x;
    LightingDlg.LightMarkerY = marker.y;
    LightingDlg.LightDropX = static_cast<float>(marker.x);
    LightingDlg.LightDropY = static_cast<float>(marker.y);
    LightingDlg.LightMoved = false;
    return TRUE;
}

// The widget: a white disc with its axes and a guide circle at 70 % of the
// radius in dashed grey, and the black marker.
void WidgetPaint(HDC dc, const RECT &area) {
    int saved = SaveDC(dc);
    if (LightingDlg.LightClip) SelectClipRgn(dc, LightingDlg.LightClip);
    HPEN outline = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(128, 128, 128));
    SelectObject(dc, outline);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, area.left, area.top, area.right, area.bottom);
    SelectObject(dc, dashed);
    const LightDisc &disc = LightingDlg.Disc;
    MoveToEx(dc, area.left, disc.CenterY, nullptr);
    LineTo(dc, area.right, disc.CenterY);
    MoveToEx(dc, disc.CenterX, area.top, nullptr);
    LineTo(dc, disc.CenterX, area.bottom);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Moving each edge 15 % of the way to the opposite one leaves 70 %: between 0 and 100 the
    // circle runs from 15 to 85.
    auto inner = [](int near, int far) { return FloatToInt32Sat(0.85 * near + 0.15 * far); };
    Ellipse(dc, inner(area.left, area.right), inner(area.top, area.bottom),
            inner(area.right, area.left), inner(area.bottom, area.top));
    // FillRect leaves out the right and bottom edges, so a marker at x = 50 covers pixels 46 to
    // 53.
    RECT marker = {LightingDlg.LightMarkerX - kMarkerHalf, LightingDlg.LightMarkerY - kMarkerHalf,
                   LightingDlg.LightMarkerX + kMarkerHalf, LightingDlg.LightMarkerY + kMarkerHalf};
    FillRect(dc, &marker, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // Restoring takes both pens out of dc, which has to happen before they are deleted.
    RestoreDC(dc, saved);
    DeleteObject(outline);
    DeleteObject(dashed);
}

// The square at the drag position inverted, on the widget within the disc.
void DragSquareInvert(HWND dialog) {
    HWND widget = Widget(dialog);
    if (!widget) return;
    HDC dc = GetDC(widget);
    int saved = SaveDC(dc);
    if (LightingDlg.LightClip) SelectClipRgn(dc, LightingDlg.LightClip);
    // A second inversion under the same clip restores the pixels, so calls alternate between
    // showing and removing the square.
    InvertSquare(dc, LightingDlg.LightDragX, LightingDlg.LightDragY);
    RestoreDC(dc, saved);
    ReleaseDC(widget, dc);
}

// A dialog position in widget pixels, pulled onto the disc.
void PulledPoint(HWND dialog, POINT at, float *px, float *py) {
    // Mouse messages give positions in the dialog's client area, while the disc is in the
    // widget's.
    MapWindowPoints(dialog, Widget(dialog), &at, 1);
    LightDiscPull(LightingDlg.Disc, static_cast<float>(at.x), static_cast<float>(at.y), px, py);
}

POINT PulledPixel(HWND dialog, POINT at) {
    float x = 0.0f, y = 0.0f;
    PulledPoint(dialog, at, &x, &y);
    return POINT{FloatToInt32Sat(x), FloatToInt32Sat(y)};
}

void LeftDown(HWND dialog, POINT at) {
    if (!LightingDlg.EditedView || LightingDlg.LightDragging) return;
    POINT p = PulledPixel(dialog, at);
    // With the marker at (50, 50) a press at (57, 43) catches it and one at (58, 50) does not. The
    // press was pulled onto the disc first, so one beyond the rim can still catch a marker lying
    // there.
    if (std::abs(p.x - LightingDlg.LightMarkerX) >= kCatchDistance ||
        std::abs(p.y - LightingDlg.LightMarkerY) >= kCatchDistance)
        return;
    LightingDlg.LightDragging = true;
    // Keeps moves and the release coming to the dialog when the pointer leaves it.
    SetCapture(dialog);
    LightingDlg.LightDragX = p.x;
    LightingDlg.LightDragY = p.y;
    DragSquareInvert(dialog);
}

void Move(HWND dialog, POINT at) {
    if (!LightingDlg.LightDragging) return;
    // Removed at the old position first; once LightDragX and LightDragY change, the old square
    // could no longer be found.
    DragSquareInvert(dialog);
    POINT p = PulledPixel(dialog, at);
    LightingDlg.LightDragX = p.x;
    LightingDlg.LightDragY = p.y;
    DragSquareInvert(dialog);
}

void LeftUp(HWND dialog, POINT at) {
    if (!LightingDlg.LightDragging) return;
    // Cleared first: the release of the capture reports its loss.
    LightingDlg.LightDragging = false;
    ReleaseCapture();
    // The square has to go before the repaint, since inverting after it would draw a new one.
    DragSquareInvert(dialog);
    PulledPoint(dialog, at, &LightingDlg.LightDropX, &LightingDlg.LightDropY);
    LightingDlg.LightMarkerX = FloatToInt32Sat(LightingDlg.LightDropX);
    LightingDlg.LightMarkerY = FloatToInt32Sat(LightingDlg.LightDropY);
    LightingDlg.LightMoved = true;
    InvalidateRect(Widget(dialog), nullptr, FALSE);
    UpdateWindow(Widget(dialog));
}

// A drag whose capture went elsewhere, or whose dialog ends, leaves the
// marker where it was and no inverted square behind.
void DragAbandon(HWND dialog) {
    if (!LightingDlg.LightDragging) return;
    LightingDlg.LightDragging = false;
    // After a lost capture another window may hold it, and releasing would take it away there. A
    // release here sends WM_CAPTURECHANGED, which comes back to this function and stops at the
    // cleared flag.
    if (GetCapture() == dialog) ReleaseCapture();
    DragSquareInvert(dialog);
}

// An unchanged colour returns early and leaves the float components as they were; otherwise bytes
// 0 to 255 become 0 to 1, 128 giving about 0.502.
void ColorStore(COLORREF pending, uint32_t *rgb, float color[3]) {
    if (pending == *rgb) return;
    *rgb = pending;
    color[0] = static_cast<float>(GetRValue(pending)) * 0.003921569f;
    color[1] = static_cast<float>(GetGValue(pending)) * 0.003921569f;
    color[2] = static_cast<float>(GetBValue(pending)) * 0.003921569f;
}

// False, with the view untouched, while the walls would take more light
// than there is.
bool FieldsApply(HWND dialog, View *view) {
    float ambient = DlgFltGetValue(dialog, IDC_LIGHT_AMBIENT);
    float surface = DlgFltGetValue(dialog, IDC_LIGHT_SURFACE);
    float reflect = DlgFltGetValue(dialog, IDC_LIGHT_WALL_REFLECT);
    float opacity = DlgFltGetValue(dialog, IDC_LIGHT_WALL_OPACITY);
    int32_t distance = DlgIntGetValue(dialog, IDC_LIGHT_WALL_DISTANCE);
    // Nothing has been written yet. 0.60 + 0.40 passes even if the float sum lands slightly above
    // 1, while 0.60 + 0.41 is refused.
    if (reflect + opacity > kWallShareLimit) {
        ErrorBox(kSumTooLarge, kCaption);
        SetFocus(GetDlgItem(dialog, IDC_LIGHT_WALL_REFLECT));
        return false;
    }
    ColorStore(LightingDlg.PendingWall, &view->WallRGB, view->WallColor);
    ColorStore(LightingDlg.PendingBackground, &view->BackgroundRGB, view->BackgroundColor);
    view->Lighting = IsDlgButtonChecked(dialog, IDC_LIGHT_ACTIVE) == BST_CHECKED ? 1 : 0;
    if (LightingDlg.LightMoved)
        LightDiscDirection(LightingDlg.Disc, LightingDlg.LightDropX, LightingDlg.LightDropY,
                           view->Light);
    view->SurfaceScale = surface;
    view->Ambient = ambient;
    view->WallReflectance = reflect;
    view->WallOpacity = opacity;
    for (float &wall : view->WallPlanes) wall = static_cast<float>(distance);
    view->WallsActive = opacity + reflect > 0.0f ? 1 : 0;
    return true;
}

BOOL Command(HWND dialog, int id) {
    switch (id) {
    case IDOK:
        if (!LightingDlg.EditedView) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (FieldsApply(dialog, LightingDlg.EditedView)) EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDC_LIGHT_BACKGROUND:
        ChooseColorDialog(dialog, &LightingDlg.PendingBackground);
        return TRUE;
    case IDC_LIGHT_WALL_COLOR: ChooseColorDialog(dialog, &LightingDlg.PendingWall); return TRUE;
    }
    return FALSE;
}

POINT PointOf(LPARAM lParam) {
    // The halves are signed: with the capture held the pointer can be left of or above the client
    // area, and 0xFFFB has to read as -5, not 65531.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

INT_PTR LightingDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dialog, reinterpret_cast<View *>(lParam));
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *request = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (!request || request->CtlID != IDC_LIGHT_WIDGET || !LightingDlg.EditedView) return FALSE;
        WidgetPaint(request->hDC, request->rcItem);
        return TRUE;
    }
    case WM_LBUTTONDOWN: LeftDown(dialog, PointOf(lParam)); return TRUE;
    case WM_MOUSEMOVE: Move(dialog, PointOf(lParam)); return TRUE;
    case WM_LBUTTONUP: LeftUp(dialog, PointOf(lParam)); return TRUE;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture, null after a plain release; the dialog gaining
        // it is no loss.
        if (reinterpret_cast<HWND>(lParam) != dialog) DragAbandon(dialog);
        return TRUE;
    case WM_COMMAND: return Command(dialog, LOWORD(wParam));
    case WM_DESTROY:
        // Comes before the region is deleted and the state cleared, since removing the square
        // needs both.
        DragAbandon(dialog);
        if (LightingDlg.LightClip) DeleteObject(LightingDlg.LightClip);
        LightingDlg = LightingDialogState{};
        return FALSE;
    }
    return FALSE;
}
