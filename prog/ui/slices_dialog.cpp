// The Slices dialog's procedure: the controls, the painting of the preview,
// the blink of the current outline and the mouse on the preview.
#include "ui/slices_dialog.h"

#include <cstdio>

#include "controls/control_library.h"
#include "controls/dialog_binding.h"
#include "core/error_box.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "ui/dialog_run.h"
#include "ui/owner_draw.h"
#include "ui/slices_dialog_geometry.h"
#include "ui/slices_dialog_table.h"
#include "ui/view_window.h"
#include "view.h"
#include "volume.h"

namespace {

constexpr UINT_PTR kBlinkTimer = 1;
// Each tick swaps the two colours, so a full blink takes 700 ms.
constexpr UINT kBlinkMs = 350;
const COLORREF kBlinkColours[2] = {RGB(255, 255, 255), RGB(128, 128, 128)};
// Indexed by the axis a face is normal to: X, Y, Z.
const COLORREF kFaceColours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
const char kTooMany[] = "The maximum possible number of slices has been exceeded.";
const char kNoFourthDirection[] = "There can only be three different oblique angles.  Use the "
                                  "'Clone' button to make multiple slices with the same angles.";

// The controls that need a plane to work on.
const int kPlaneControls[] = {IDC_SLICES_OFFSET,     IDC_SLICES_RANGE,    IDC_SLICES_DELETE,
                              IDC_SLICES_DELETE_ALL, IDC_SLICES_VARIABLE, IDC_SLICES_OPACITY,
                              IDC_SLICES_CLONE};

// A drag shifts an axis plane's offset; a rotation turns the direction that the oblique planes of
// one kind share.
enum Gesture { GestureNone, GestureDrag, GestureRotate };

// One dialog at a time: the state lives from the dialog's opening to its end.
struct SlicesState {
    // Null while no dialog is open. The message handlers test it before touching the rest of the
    // state, and Release clears it last.
    View *EditView = nullptr;
    SliceTable Table;
    SliceDirections Dirs;
    bool Turned[3];  // directions the user turned, the only ones OK writes
    SliceBox Box;
    bool Isometric = false;
    RECT Preview;  // in the dialog's client coordinates
    HDC ImageDc = nullptr;
    HBITMAP Image = nullptr;
    HGDIOBJ ImageOld = nullptr;
    HBITMAP Pictures[3] = {nullptr, nullptr, nullptr};
    // The range last written to the dialog, which lets CurrentShow skip an unchanged one;
    // RangeShown being false forces the first write.
    float ShownLow = -1.0f, ShownHigh = 1.0f;
    bool RangeShown = false;
    int Blink = 0;
    Gesture Mode = GestureNone;
    POINT Last;  // the previous pointer position, preview coordinates
};
SlicesState Slices;

// Must hold before CurrentPlane is called, which indexes the table without a check.
bool HasCurrent() { return Slices.Table.Current >= 0 && Slices.Table.Current < Slices.Table.Count; }
SectionPlane &CurrentPlane() { return Slices.Table.Planes[Slices.Table.Current]; }
bool IsOblique(int kind) { return kind >= PlaneKindUser1 && kind <= PlaneKindUser3; }

int PreviewWidth() { return Slices.Preview.right - Slices.Preview.left; }
int PreviewHeight() { return Slices.Preview.bottom - Slices.Preview.top; }

// The preview control's inside in dialog coordinates, one pixel in from each edge for its border.
// It is held to at least 1 x 1, so the box geometry and the bitmap never get an empty size.
RECT PreviewRect(HWND dialog) {
    RECT r = {0, 0, 1, 1};
    HWND control = GetDlgItem(dialog, IDC_SLICES_PREVIEW);
    if (!control) return r;
    GetClientRect(control, &r);
    // The RECT is mapped as two points, its top left and bottom right corners.
    MapWindowPoints(control, dialog, reinterpret_cast<POINT *>(&r), 2);
    InflateRect(&r, -1, -1);
    if (r.right <= r.left) r.right = r.left + 1;
    if (r.bottom <= r.top) r.bottom = r.top + 1;
    return r;
}

// Needs Preview, Isometric and EditView set. The box image and the outlines are both drawn from
// this result, so a change of projection calls for BoxImageDraw and a repaint after it.
void BoxCompute() {
    const Volume *v = Slices.EditView->Volume;
    if (Slices.Isometric)
        SliceBoxIsometric(&Slices.Box, PreviewWidth(), PreviewHeight(), v->Nx, v->Ny, v->Nz);
    else
        SliceBoxNormal(&Slices.Box, PreviewWidth(), PreviewHeight(), Slices.EditView);
}

// The box image: light grey with the visible faces through the front
// corner filled, X red, Y green, Z blue.
void BoxImageDraw() {
    if (!Slices.ImageDc) return;
    RECT all = {0, 0, PreviewWidth(), PreviewHeight()};
    FillRect(Slices.ImageDc, &all, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    // Without a pen the faces get no border of their own.
    HGDIOBJ oldPen = SelectObject(Slices.ImageDc, GetStockObject(NULL_PEN));
    const int f = Slices.Box.Front;
    const int bits[3] = {1, 2, 4};
    for (int normal = 0; normal < 3; normal++) {
        if (!Slices.Box.FaceVisible[normal]) continue;
        // Corners are numbered by three bits, 1 for X, 2 for Y and 4 for Z. Flipping the two bits
        // other than the normal's walks round the face: front corner 0 and normal X give 0, 2, 6,
        // 4, all with the same X bit. The diagonal corner must come third, or the polygon would
        // cross itself.
        const int a = bits[(normal + 1) % 3], c = bits[(normal + 2) % 3];
        const int k[4] = {f, f ^ a, f ^ a ^ c, f ^ c};
        POINT pts[4];
        for (int i = 0; i < 4; i++) pts[i] = {Slices.Box.Corner[k[i]].X, Slices.Box.Corner[k[i]].Y};
        HBRUSH brush = CreateSolidBrush(kFaceColours[normal]);
        HGDIOBJ oldBrush = SelectObject(Slices.ImageDc, brush);
        Polygon(Slices.ImageDc, pts, 4);
        // The brush has to leave the DC before it is deleted; the same goes for the pen in
        // OutlineDraw.
        SelectObject(Slices.ImageDc, oldBrush);
        DeleteObject(brush);
    }
    SelectObject(Slices.ImageDc, oldPen);
}

bool BoxImageMake(HWND dialog) {
    HDC dc = GetDC(dialog);
    Slices.ImageDc = CreateCompatibleDC(dc);
    // The bitmap is made to match the dialog's DC, because a new memory DC holds a monochrome
    // bitmap and would yield another one.
    if (Slices.ImageDc) Slices.Image = CreateCompatibleBitmap(dc, PreviewWidth(), PreviewHeight());
    ReleaseDC(dialog, dc);
    if (!Slices.ImageDc || !Slices.Image) return false;
    Slices.ImageOld = SelectObject(Slices.ImageDc, Slices.Image);
    BoxImageDraw();
    return true;
}

void BoxImageFree() {
    if (Slices.ImageDc) {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first. Clearing the handles afterwards makes a second call harmless.
        if (Slices.ImageOld) SelectObject(Slices.ImageDc, Slices.ImageOld);
        DeleteDC(Slices.ImageDc);
    }
    if (Slices.Image) DeleteObject(Slices.Image);
    Slices.ImageDc = nullptr;
    Slices.Image = nullptr;
    Slices.ImageOld = nullptr;
}

// One plane's outline, in a colour or (invert) by inverting the pixels
// under it, so that drawing it twice leaves the preview as it was.
void OutlineDraw(HDC dc, int index, COLORREF colour, bool invert) {
    const SectionPlane &p = Slices.Table.Planes[index];
    const SliceOutlineShape shape = SliceOutline(Slices.Box, Slices.Dirs, p.Kind, p.Offset);
    // SaveDC and RestoreDC bracket the clip and the drawing mode, so neither leaks into the next
    // outline drawn on the same DC.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, Slices.Preview.left, Slices.Preview.top, Slices.Preview.right,
                      Slices.Preview.bottom);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // R2_NOT ignores the pen's colour, so callers that invert pass 0.
    if (invert) SetROP2(dc, R2_NOT);
    for (int l = 0; l < shape.Count; l++) {
        const SlicePolyline &line = shape.Lines[l];
        if (line.Count < 2) continue;
        // Room for four points: a polyline of SliceOutline must not have more.
        POINT pts[4];
        for (int i = 0; i < line.Count; i++)
            pts[i] = {line.Points[i].X + Slices.Preview.left,
                      line.Points[i].Y + Slices.Preview.top};
        Polyline(dc, pts, line.Count);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    RestoreDC(dc, saved);
}

// The box image with every outline in black; while a gesture runs the
// current plane's outline is inverted instead, otherwise it takes the
// blink colour.
void PreviewPaint(HDC dc) {
    if (Slices.ImageDc)
        BitBlt(dc, Slices.Preview.left, Slices.Preview.top, PreviewWidth(), PreviewHeight(),
               Slices.ImageDc, 0, 0, SRCCOPY);
    // The current outline is drawn after all others so that it lies on top where they cross.
    for (int i = 0; i < Slices.Table.Count; i++)
        if (i != Slices.Table.Current) OutlineDraw(dc, i, RGB(0, 0, 0), false);
    if (!HasCurrent()) return;
    if (Slices.Mode != GestureNone)
        OutlineDraw(dc, Slices.Table.Current, 0, true);
    else
        OutlineDraw(dc, Slices.Table.Current, kBlinkColours[Slices.Blink], false);
}

void PreviewRepaint(HWND dialog) {
    HDC dc = GetDC(dialog);
    PreviewPaint(dc);
    ReleaseDC(dialog, dc);
}

// Draws the current outline if it is not on the preview and removes it if it is. Calls must
// therefore pair up round a change of offset or direction, the first with the old geometry and the
// second with the new.
void CurrentInvert(HWND dialog) {
    if (!HasCurrent()) return;
    HDC dc = GetDC(dialog);
    OutlineDraw(dc, Slices.Table.Current, 0, true);
    ReleaseDC(dialog, dc);
}

// Counts the entries in Kept as well, which the list does not show: 3 planes and 2 kept ones give
// "5".
void CountShow(HWND dialog) {
    char text[32];
    std::snprintf(text, sizeof text, "%d",
                  Slices.Table.Count + static_cast<int>(Slices.Table.Kept.size()));
    SetDlgItemText(dialog, IDC_SLICES_COUNT, text);
}

// The plane controls follow whether there are planes.
void PlaneControlsEnable(HWND dialog) {
    const bool any = Slices.Table.Count > 0;
    // This enables the opacity field even for a plane of variable opacity; CurrentShow must follow
    // to settle it for the current plane.
    for (int id : kPlaneControls) EnableWindow(GetDlgItem(dialog, id), any);
    if (!any) {
        DlgFltSetValue(dialog, IDC_SLICES_OFFSET, 0.0f, 1);
        DlgFltSetValue(dialog, IDC_SLICES_OPACITY, 1.0f, 1);
        CheckDlgButton(dialog, IDC_SLICES_VARIABLE, BST_UNCHECKED);
    }
    CountShow(dialog);
}

// A list box has no message to change a line's text, so the line is deleted and inserted again.
// Deleting the selected line drops the selection, which is why it is set again; LB_SETCURSEL sends
// no LBN_SELCHANGE, so CurrentSet is not entered from here.
void ListLineSet(HWND dialog, int index) {
    HWND list = GetDlgItem(dialog, IDC_SLICES_LIST);
    const std::string line = SliceTableLine(Slices.Table.Planes[index]);
    SendMessage(list, LB_DELETESTRING, (WPARAM)index, 0);
    SendMessage(list, LB_INSERTSTRING, (WPARAM)index, (LPARAM)line.c_str());
    if (index == Slices.Table.Current) SendMessage(list, LB_SETCURSEL, (WPARAM)index, 0);
}

void ListFill(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_SLICES_LIST);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < Slices.Table.Count; i++)
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)SliceTableLine(Slices.Table.Planes[i]).c_str());
    SendMessage(list, LB_SETCURSEL, (WPARAM)Slices.Table.Current, 0);
}

void OpacityControlsShow(HWND dialog) {
    if (!HasCurrent()) {
        EnableWindow(GetDlgItem(dialog, IDC_SLICES_VARIABLE), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_SLICES_OPACITY), FALSE);
        return;
    }
    const SectionPlane &p = CurrentPlane();
    EnableWindow(GetDlgItem(dialog, IDC_SLICES_VARIABLE), TRUE);
    CheckDlgButton(dialog, IDC_SLICES_VARIABLE, p.VariableOpacity ? BST_CHECKED : BST_UNCHECKED);
    DlgFltSetValue(dialog, IDC_SLICES_OPACITY, p.Opacity, 0);
    // A plane of variable opacity keeps its fixed value on show, but the field cannot be edited.
    EnableWindow(GetDlgItem(dialog, IDC_SLICES_OPACITY), !p.VariableOpacity);
}

// The current entry in the offset field, its range and its list line.
void CurrentShow(HWND dialog) {
    if (!HasCurrent()) {
        OpacityControlsShow(dialog);
        return;
    }
    const SectionPlane &p = CurrentPlane();
    float low, high;
    SliceShownRange(&Slices.Dirs, p.Kind, &low, &high);
    // The range depends on the plane's kind and, for an oblique one, on its direction, so it is
    // compared on each call and written only when it differs. From -1 to 1 it reads "(Range: -1.00
    // to 1.00)".
    if (!Slices.RangeShown || low != Slices.ShownLow || high != Slices.ShownHigh) {
        Slices.ShownLow = low;
        Slices.ShownHigh = high;
        Slices.RangeShown = true;
        char text[64];
        std::snprintf(text, sizeof text, "(Range: %5.2f to %4.2f)", (double)low, (double)high);
        SetDlgItemText(dialog, IDC_SLICES_RANGE, text);
        CC_FltSetRange(GetDlgItem(dialog, IDC_SLICES_OFFSET), low, high);
    }
    // The field shows a converted offset; OffsetTyped converts back with SliceStoredOffset, so the
    // two must stay inverse to each other.
    DlgFltSetValue(dialog, IDC_SLICES_OFFSET, SliceShownOffset(p.Kind, p.Offset), 0);
    ListLineSet(dialog, Slices.Table.Current);
    OpacityControlsShow(dialog);
}

// Another entry becomes current: the old outline goes back to black, the
// new one takes the blink colour.
void CurrentSet(HWND dialog, int index) {
    // Also turns away LB_ERR, which is -1, when the list has no selection.
    if (index < 0 || index >= Slices.Table.Count) return;
    HDC dc = GetDC(dialog);
    if (HasCurrent() && Slices.Table.Current != index)
        OutlineDraw(dc, Slices.Table.Current, RGB(0, 0, 0), false);
    Slices.Table.Current = index;
    OutlineDraw(dc, index, kBlinkColours[Slices.Blink], false);
    ReleaseDC(dialog, dc);
    CurrentShow(dialog);
}

// A plane was added or removed: controls, list, fields and preview anew.
void TableChanged(HWND dialog) {
    PlaneControlsEnable(dialog);
    ListFill(dialog);
    CurrentShow(dialog);
    PreviewRepaint(dialog);
}

// Takes the result of a table call: two failures have a message of their own, any other negative
// result changes nothing, and an index from 0 up refreshes the dialog.
void AddPlane(HWND dialog, int result) {
    if (result == kSliceTableFull) {
        ErrorBox(kTooMany, "Error");
        return;
    }
    if (result == kSliceNoFreeDirection) {
        ErrorBox(kNoFourthDirection, "Error");
        return;
    }
    if (result >= 0) TableChanged(dialog);
}

// Typed text that the field has not announced yet (OK by the Enter key
// takes no focus from it) is taken before the table is written back.
bool FieldModified(HWND dialog, int id) {
    int status = 0;
    return CC_FltGetValue(GetDlgItem(dialog, id), &status, nullptr) != 0;
}

void OffsetTyped(HWND dialog) {
    if (!HasCurrent()) return;
    SectionPlane &p = CurrentPlane();
    p.Offset = SliceStoredOffset(p.Kind, DlgFltGetValue(dialog, IDC_SLICES_OFFSET));
    CurrentShow(dialog);
    PreviewRepaint(dialog);
}

// The preview needs no repaint, as an outline does not show opacity.
void OpacityTyped(HWND dialog) {
    if (!HasCurrent()) return;
    CurrentPlane().Opacity = DlgFltGetValue(dialog, IDC_SLICES_OPACITY);
    ListLineSet(dialog, Slices.Table.Current);
}

// The end of a gesture: by the release (with its last point) or by a lost
// capture or the dialog's end (without). A turned direction's planes are
// held within its new range.
void GestureEnd(HWND dialog, const POINT *at) {
    // The mode is kept in a local because Slices.Mode is cleared before the rotation's planes are
    // clamped.
    const Gesture mode = Slices.Mode;
    if (mode == GestureNone) return;
    // Takes the inverted outline off while the geometry is still the one it was drawn with.
    CurrentInvert(dialog);
    if (at && HasCurrent()) {
        SectionPlane &p = CurrentPlane();
        if (mode == GestureDrag)
            p.Offset = SliceAxisDrag(Slices.Box, p.Kind, p.Offset, at->x - Slices.Last.x,
                                     at->y - Slices.Last.y);
        else
            SliceTrackballTurn(&Slices.Dirs, p.Kind - PlaneKindUser1, PreviewWidth(),
                               PreviewHeight(), Slices.Last.x, Slices.Last.y, at->x, at->y);
    }
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back to the dialog;
    // the nested call then finds no gesture and returns.
    Slices.Mode = GestureNone;
    if (GetCapture() == dialog) ReleaseCapture();
    if (mode == GestureRotate && HasCurrent()) {
        const int j = CurrentPlane().Kind - PlaneKindUser1;
        SliceTableClampDirection(&Slices.Table, j, Slices.Dirs.Low[j], Slices.Dirs.High[j]);
        // The clamp may have moved several planes of this direction, so the whole list is filled
        // again, not just the current line.
        ListFill(dialog);
    }
    if (!IsWindow(dialog)) return;
    PreviewRepaint(dialog);
    CurrentShow(dialog);
}

POINT PreviewPoint(LPARAM lParam) {
    // The signed macros matter while the mouse is captured: a pointer 5 pixels left of the dialog
    // must give -5, where LOWORD would give 65531.
    return {GET_X_LPARAM(lParam) - Slices.Preview.left, GET_Y_LPARAM(lParam) - Slices.Preview.top};
}

// A press on an outline makes that plane current and starts a drag for an axis plane or a rotation
// for an oblique one. A press elsewhere in the preview turns the current plane if it is oblique
// and otherwise does nothing.
void MouseDown(HWND dialog, LPARAM lParam) {
    if (Slices.Mode != GestureNone) return;
    const POINT p = PreviewPoint(lParam);
    if (p.x < 0 || p.y < 0 || p.x >= PreviewWidth() || p.y >= PreviewHeight()) return;
    const int hit =
        SliceHitTest(Slices.Box, Slices.Dirs, Slices.Table.Planes, Slices.Table.Count, p.x, p.y);
    int plane = -1;
    Gesture mode = GestureNone;
    if (hit >= 0) {
        plane = hit;
        mode = IsOblique(Slices.Table.Planes[hit].Kind) ? GestureRotate : GestureDrag;
    } else if (HasCurrent() && IsOblique(CurrentPlane().Kind)) {
        plane = Slices.Table.Current;
        mode = GestureRotate;
    }
    if (mode == GestureNone) return;
    // Typed text is announced when its field loses the focus, so this comes before Current
    // changes; the text then still goes to the plane it was typed for.
    SetFocus(GetDlgItem(dialog, IDC_SLICES_LIST));
    SetCapture(dialog);
    Slices.Table.Current = plane;
    // Set before the repaint, so PreviewPaint draws the current outline inverted and the first
    // CurrentInvert of MouseMove can remove it.
    Slices.Mode = mode;
    Slices.Last = p;
    CurrentShow(dialog);
    PreviewRepaint(dialog);
}

void MouseMove(HWND dialog, LPARAM lParam, WPARAM keys) {
    if (Slices.Mode == GestureNone || !HasCurrent()) return;
    const POINT p = PreviewPoint(lParam);
    if (p.x == Slices.Last.x && p.y == Slices.Last.y) return;
    SectionPlane &plane = CurrentPlane();
    if (Slices.Mode == GestureDrag) {
        // Erases the outline at the old offset; the matching call below draws it at the new one.
        CurrentInvert(dialog);
        plane.Offset = SliceAxisDrag(Slices.Box, plane.Kind, plane.Offset, p.x - Slices.Last.x,
                                     p.y - Slices.Last.y);
        // Each step is measured from the previous pointer position, not from the press.
        Slices.Last = p;
        DlgFltSetValue(dialog, IDC_SLICES_OFFSET, SliceShownOffset(plane.Kind, plane.Offset), 0);
        ListLineSet(dialog, Slices.Table.Current);
        CurrentInvert(dialog);
        return;
    }
    // With Shift held the trackball is picked up and put down elsewhere.
    if (keys & MK_SHIFT) {
        Slices.Last = p;
        return;
    }
    CurrentInvert(dialog);
    const int j = plane.Kind - PlaneKindUser1;
    // When the turn is refused, Last stays, so small movements add up until one counts. Other
    // planes of the same direction are redrawn only by the repaint in GestureEnd.
    if (SliceTrackballTurn(&Slices.Dirs, j, PreviewWidth(), PreviewHeight(), Slices.Last.x,
                           Slices.Last.y, p.x, p.y)) {
        Slices.Turned[j] = true;
        Slices.Last = p;
    }
    CurrentInvert(dialog);
}

void MouseUp(HWND dialog, LPARAM lParam) {
    if (Slices.Mode == GestureNone) return;
    const POINT p = PreviewPoint(lParam);
    // GestureEnd may turn the direction once more with the release point but does not mark it, so
    // the mark is set here for WriteBack.
    if (Slices.Mode == GestureRotate && HasCurrent())
        Slices.Turned[CurrentPlane().Kind - PlaneKindUser1] = true;
    GestureEnd(dialog, &p);
}

void BlinkTick(HWND dialog) {
    // During a gesture the outline is inverted; a blink colour drawn over it would spoil the next
    // inversion.
    if (Slices.Mode != GestureNone || !HasCurrent()) return;
    Slices.Blink ^= 1;
    HDC dc = GetDC(dialog);
    OutlineDraw(dc, Slices.Table.Current, kBlinkColours[Slices.Blink], false);
    ReleaseDC(dialog, dc);
}

void PicturesLoad() {
    static const char *const kNames[3] = {"XPlane", "YPlane", "ZPlane"};
    for (int i = 0; i < 3; i++)
        if (!Slices.Pictures[i]) Slices.Pictures[i] = LoadBitmap(AppInstance, kNames[i]);
}

// Run by OK, Cancel and WM_DESTROY. The gesture ends before the image is freed because its repaint
// still copies from ImageDc.
void Release(HWND dialog) {
    KillTimer(dialog, kBlinkTimer);
    GestureEnd(dialog, nullptr);
    BoxImageFree();
    for (HBITMAP &b : Slices.Pictures) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
    Slices.EditView = nullptr;
}

// The planes go first: if they cannot be stored, no direction is written. Directions the user
// never turned stay in the view exactly as they were.
bool WriteBack() {
    View *view = Slices.EditView;
    if (!SliceTableWriteBack(&Slices.Table, view)) return false;
    for (int j = 0; j < 3; j++)
        if (Slices.Turned[j]) SliceDirectionToView(&Slices.Dirs, j, view->UserSliceDirection[j]);
    return true;
}

BOOL Open(HWND dialog, View *view) {
    // Without a view or volume the dialog ends with 0 and EditView stays null, so the handlers
    // leave the state alone.
    if (!view || !view->Volume) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    // Drops the old handles without deleting them, which relies on Release having freed those of
    // the previous dialog.
    Slices = SlicesState{};
    Slices.EditView = view;
    Slices.Preview = PreviewRect(dialog);
    Slices.Isometric = false;
    CheckRadioButton(dialog, IDC_SLICES_ISOMETRIC, IDC_SLICES_NORMAL, IDC_SLICES_NORMAL);
    DlgFltSetup(dialog, IDC_SLICES_OPACITY, 1.0f, 0.0f, 1.0f, "%4.2f");
    DlgFltSetup(dialog, IDC_SLICES_OFFSET, 1.0f, -1.0f, 1.0f, "%5.3f");
    DlgFltSetStep(dialog, IDC_SLICES_OFFSET, 0.1f);
    SliceDirectionsLoad(&Slices.Dirs, view->Volume, view->UserSliceDirection);
    // Needs Preview from above, and must come before BoxImageMake, which draws the box.
    BoxCompute();
    BoxImageMake(dialog);
    PicturesLoad();
    SliceTableLoad(&Slices.Table, view);
    // Tab stops under the headings, in dialog units from the list's left.
    int stops[2] = {22, 50};
    SendDlgItemMessage(dialog, IDC_SLICES_LIST, LB_SETTABSTOPS, 2, (LPARAM)stops);
    PlaneControlsEnable(dialog);
    ListFill(dialog);
    CurrentShow(dialog);
    SetTimer(dialog, kBlinkTimer, kBlinkMs, nullptr);
    return TRUE;
}

BOOL Command(HWND dialog, int id, int code) {
    switch (id) {
    case IDC_SLICES_NEW_X:
    case IDC_SLICES_NEW_Y:
    // The three button ids must be consecutive in the order X, Y, Z: their distance from the first
    // is the plane kind given to the table, and in WM_DRAWITEM the index of the picture.
    case IDC_SLICES_NEW_Z:
        // A 33rd axis plane is simply not added.
        if (SliceTableAppend(&Slices.Table, id - IDC_SLICES_NEW_X) >= 0) TableChanged(dialog);
        return TRUE;
    case IDC_SLICES_OBLIQUE: AddPlane(dialog, SliceTableAddOblique(&Slices.Table)); return TRUE;
    case IDC_SLICES_CLONE: AddPlane(dialog, SliceTableClone(&Slices.Table)); return TRUE;
    case IDC_SLICES_DELETE:
        SliceTableDelete(&Slices.Table);
        TableChanged(dialog);
        return TRUE;
    case IDC_SLICES_DELETE_ALL:
        SliceTableDeleteAll(&Slices.Table);
        TableChanged(dialog);
        return TRUE;
    case IDC_SLICES_OFFSET:
        if (code == CCN_CHANGED) OffsetTyped(dialog);
        return TRUE;
    case IDC_SLICES_OPACITY:
        if (code == CCN_CHANGED) OpacityTyped(dialog);
        return TRUE;
    case IDC_SLICES_VARIABLE:
        if (!HasCurrent()) return TRUE;
        CurrentPlane().VariableOpacity = IsDlgButtonChecked(dialog, IDC_SLICES_VARIABLE) ? 1 : 0;
        OpacityControlsShow(dialog);
        ListLineSet(dialog, Slices.Table.Current);
        return TRUE;
    case IDC_SLICES_LIST:
        if (code == LBN_SELCHANGE)
            CurrentSet(dialog,
                       (int)SendDlgItemMessage(dialog, IDC_SLICES_LIST, LB_GETCURSEL, 0, 0));
        return TRUE;
    case IDC_SLICES_ISOMETRIC:
    case IDC_SLICES_NORMAL:
        Slices.Isometric = id == IDC_SLICES_ISOMETRIC;
        BoxCompute();
        // The bitmap keeps its size, so it is only drawn over; the preview does not change with
        // the projection.
        BoxImageDraw();
        PreviewRepaint(dialog);
        return TRUE;
    case IDOK:
        if (!Slices.EditView) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        // Ended before the write-back, since the end of a rotation may still clamp offsets.
        GestureEnd(dialog, nullptr);
        if (HasCurrent() && FieldModified(dialog, IDC_SLICES_OFFSET)) OffsetTyped(dialog);
        if (HasCurrent() && FieldModified(dialog, IDC_SLICES_OPACITY)) OpacityTyped(dialog);
        // A failed allocation keeps the view's planes and the dialog open.
        if (!WriteBack()) return TRUE;
        // Release clears EditView, so it must follow WriteBack, and the WM_DESTROY that comes
        // after finds nothing left to release.
        Release(dialog);
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        Release(dialog);
        EndDialog(dialog, 0);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR SliceDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dialog, reinterpret_cast<View *>(lParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        if (dc && Slices.EditView) PreviewPaint(dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *request = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (!request || request->CtlType != ODT_BUTTON) return FALSE;
        // Ids below the first button give a negative index thanks to the signed cast and are
        // turned away with those above the third.
        const int i = static_cast<int>(request->CtlID) - IDC_SLICES_NEW_X;
        if (i < 0 || i > 2) return FALSE;
        OwnerButtonBitmapText(request, Slices.Pictures[i]);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kBlinkTimer && Slices.EditView) BlinkTick(dialog);
        return TRUE;
    case WM_LBUTTONDOWN:
        if (Slices.EditView) MouseDown(dialog, lParam);
        return TRUE;
    case WM_MOUSEMOVE:
        if (Slices.EditView) MouseMove(dialog, lParam, wParam);
        return TRUE;
    case WM_LBUTTONUP:
        if (Slices.EditView) MouseUp(dialog, lParam);
        return TRUE;
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture; a gesture ends only when that is not the
        // dialog itself.
        if (reinterpret_cast<HWND>(lParam) != dialog && Slices.EditView)
            GestureEnd(dialog, nullptr);
        return TRUE;
    case WM_COMMAND:
        // Controls can send notifications before Open has set the state; only OK and Cancel are
        // let through without a view.
        if (!Slices.EditView && LOWORD(wParam) != IDCANCEL && LOWORD(wParam) != IDOK) return FALSE;
        return Command(dialog, LOWORD(wParam), HIWORD(wParam));
    // A dialog taken down without OK or Cancel writes nothing back.
    case WM_DESTROY:
        if (Slices.EditView) Release(dialog);
        return FALSE;
    default: return FALSE;
    }
}

void SlicesCommand(HWND window, View *view, int) {
    INT_PTR r =
        DialogRun(window, DLG_SLICES, SliceDlgProc, reinterpret_cast<LPARAM>(view), "Slices");
    // -1 means the dialog could not be run, and 0 that nothing was written back.
    if (r == -1) return;
    // A positive result comes only from OK with a view, so view is not null here. Without
    // SliceMode the planes are not part of the picture, so no new rendering is started.
    if (r > 0 && view->AutoRender && (view->RenderModes & SliceMode)) ViewRenderOrBlink(window, 0);
}
