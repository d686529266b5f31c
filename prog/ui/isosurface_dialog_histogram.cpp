// The Isosurfaces dialog's histogram: the volume's bars in the view's
// colours with a black line per surface and the data range's ends under
// it; the current surface's line blinks, and a line dragged along the
// histogram is shown by inverting its column.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/float_to_int.h"
#include "dlgdefs.h"
#include "platform/dialogs.h"
#include "platform/user.h"
#include "ui/histogram_bars.h"
#include "ui/isosurface_dialog_internal.h"
#include "view.h"
#include "volume.h"

namespace {

// Drawing limited to the histogram's inside.
struct HistClip {
    HDC Dc;
    int Saved;
    explicit HistClip(HDC dc) : Dc(dc), Saved(SaveDC(dc)) {
        const RECT &h = IsoDlg.HistRect;
        IntersectClipRect(dc, h.left, h.top, h.right, h.bottom);
    }
    ~HistClip() { RestoreDC(Dc, Saved); }
};

void MarkerLine(HDC dc, int x, COLORREF colour) {
    HistClip clip(dc);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x, IsoDlg.HistRect.top, nullptr);
    LineTo(dc, x, IsoDlg.HistRect.bottom);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void CurrentMarkerDraw(HWND dialog, COLORREF colour) {
    if (!IsoWorkListHasCurrent(IsoDlg.List)) return;
    HDC dc = GetDC(dialog);
    MarkerLine(dc, IsoDlg.MarkerX[IsoDlg.List.Current], colour);
    ReleaseDC(dialog, dc);
}

// Inverting is its own undo: a second call with the same x gives back the old pixels. One
// inversion stands between the steps of a drag, so the call that removes it must come before
// MarkerX changes.
void ColumnInvert(HWND dialog, int x) {
    HDC dc = GetDC(dialog);
    {
        HistClip clip(dc);
        const RECT &h = IsoDlg.HistRect;
        PatBlt(dc, x, h.top, 1, h.bottom - h.top, DSTINVERT);
    }
    ReleaseDC(dialog, dc);
}

void CurrentColumnInvert(HWND dialog) {
    if (IsoWorkListHasCurrent(IsoDlg.List))
        ColumnInvert(dialog, IsoDlg.MarkerX[IsoDlg.List.Current]);
}

// Paints over blink and inversion alike: the surfaces' lines all come out black, which is why
// BlinkWhite is set again at the end.
void HistogramDraw(HDC dc) {
    const View *view = IsoDlg.EditView;
    const RECT &h = IsoDlg.HistRect;
    HistClip clip(dc);
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &h, grey);
    DeleteObject(grey);
    HistogramBarsDraw(dc, h, view->Volume->Histogram, IsoDlg.HistScale, view);
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int i = 0; i < IsoDlg.List.Count; ++i) {
        MoveToEx(dc, IsoDlg.MarkerX[i], h.top, nullptr);
        LineTo(dc, IsoDlg.MarkerX[i], h.bottom);
    }
    SelectObject(dc, old);
    IsoDlg.BlinkWhite = true;
}

void RangeEndsDraw(HWND, HDC dc) {
    const RECT &h = IsoDlg.HistRect;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, h.left - 1, h.bottom + 1, nullptr);
    LineTo(dc, h.left - 1, h.bottom + 5);
    MoveToEx(dc, h.right, h.bottom + 1, nullptr);
    LineTo(dc, h.right, h.bottom + 5);
    SelectObject(dc, oldPen);
    HGDIOBJ oldFont = IsoDlg.LabelFont ? SelectObject(dc, IsoDlg.LabelFont) : nullptr;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
    char text[32];
    const DataScale &s = IsoDlg.Scale;
    UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    std::snprintf(text, sizeof text, "%g", static_cast<double>(s.Lo));
    TextOut(dc, h.left - 1, h.bottom + 7, text, -1);
    SetTextAlign(dc, TA_RIGHT | TA_TOP);
    std::snprintf(text, sizeof text, "%g", static_cast<double>(s.Lo + s.Span));
    TextOut(dc, h.right + LOWORD(GetDialogBaseUnits()), h.bottom + 7, text, -1);
    SetTextAlign(dc, oldAlign);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
}

// Width less one keeps fraction 1 on the last column inside, since a RECT's right edge is
// exclusive: with left 10 and right 266, 0 gives 10 and 1 gives 265, where 266 would be clipped
// away.
int MarkerXOf(float fraction) {
    const RECT &h = IsoDlg.HistRect;
    return FloatToInt32Sat(static_cast<float>(h.left) +
                           static_cast<float>(h.right - h.left - 1) * fraction);
}

}  // namespace

// MarkerX runs parallel to List.Values and serves both drawing and picking, so it must be
// recomputed when the values or HistRect change.
void IsoMarkersCompute() {
    for (int i = 0; i < IsoDlg.List.Count; ++i)
        IsoDlg.MarkerX[i] = MarkerXOf(IsoDlg.List.Values[i]);
}

void IsoPaint(HWND dialog, HDC dc) {
    RangeEndsDraw(dialog, dc);
    HistogramDraw(dc);
    // A marker being dragged stays drawn where the pointer has it.
    if (IsoDlg.Dragging) {
        // HistogramDraw has wiped the inversion; putting it back keeps the next ColumnInvert in
        // IsoDragMove or IsoDragFinish an erasure rather than a stray mark.
        HistClip clip(dc);
        const RECT &h = IsoDlg.HistRect;
        if (IsoWorkListHasCurrent(IsoDlg.List))
            PatBlt(dc, IsoDlg.MarkerX[IsoDlg.List.Current], h.top, 1, h.bottom - h.top, DSTINVERT);
    }
}

void IsoHistogramRedraw(HWND dialog) {
    HDC dc = GetDC(dialog);
    HistogramDraw(dc);
    ReleaseDC(dialog, dc);
}

// Call it while List.Current still names the old surface: afterwards a line caught in its white
// phase would stay white until the next full redraw.
void IsoMarkerRestore(HWND dialog) {
    CurrentMarkerDraw(dialog, RGB(0, 0, 0));
    IsoDlg.BlinkWhite = true;
}

void IsoBlinkTick(HWND dialog) {
    // Blinking rests during a drag, as a solid line drawn over the inverted column would upset the
    // pairs of inversions.
    if (IsoDlg.Dragging || !IsoWorkListHasCurrent(IsoDlg.List)) return;
    CurrentMarkerDraw(dialog, IsoDlg.BlinkWhite ? RGB(255, 255, 255) : RGB(0, 0, 0));
    IsoDlg.BlinkWhite = !IsoDlg.BlinkWhite;
}

void IsoDragBegin(HWND dialog, POINT p) {
    if (IsoDlg.Dragging) return;
    int picked = -1;
    // The first marker in list order within reach wins, not the nearest: with markers at 100 and
    // 104, a press at 105 takes whichever is listed first.
    for (int i = 0; i < IsoDlg.List.Count && picked < 0; ++i)
        if (std::abs(p.x - IsoDlg.MarkerX[i]) < kIsoPickDistance) picked = i;
    if (picked < 0) return;
    SetFocus(GetDlgItem(dialog, IDC_ISO_LIST));
    IsoMarkerRestore(dialog);
    IsoDlg.Dragging = true;
    UpdateWindow(dialog);
    SetCapture(dialog);
    // The pointer stays over the histogram, one pixel beyond it allowed.
    RECT confine = IsoDlg.HistRect;
    // ClipCursor wants screen coordinates. The extra pixel lets the pointer reach x = h.right,
    // where IsoDragMove yields exactly 1.
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT *>(&confine), 2);
    confine.right += 1;
    confine.bottom += 1;
    ClipCursor(&confine);
    IsoDlg.List.Current = picked;
    IsoCurrentShow(dialog);
    IsoListLineReplace(dialog);
    // The dead zone is measured from the marker, not the press: a marker at 100 taken at 105 is
    // already 5 pixels off, more than 3, so the first move brings it to the pointer.
    IsoDlg.PressX = IsoDlg.MarkerX[picked];
    IsoDlg.Moved = false;
    CurrentColumnInvert(dialog);
}

void IsoDragMove(HWND dialog, POINT p) {
    if (!IsoDlg.Dragging || !IsoWorkListHasCurrent(IsoDlg.List)) return;
    const RECT &h = IsoDlg.HistRect;
    // Erases at the old x, before MarkerX changes; the call at the end draws at the new one, or at
    // the same place inside the dead zone.
    CurrentColumnInvert(dialog);
    int x = std::clamp<int>(p.x, h.left, h.right);
    if (IsoDlg.Moved || std::abs(x - IsoDlg.PressX) > kIsoDeadZone) {
        IsoDlg.Moved = true;
        int i = IsoDlg.List.Current;
        IsoDlg.MarkerX[i] = x;
        IsoDlg.List.Values[i] =
            static_cast<float>(x - h.left) / static_cast<float>(h.right - h.left);
        IsoCurrentShow(dialog);
    }
    CurrentColumnInvert(dialog);
}

void IsoDragFinish(HWND dialog, const POINT *at) {
    if (!IsoDlg.Dragging) return;
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED at once and a nested call must
    // find no drag to end.
    IsoDlg.Dragging = false;
    ClipCursor(nullptr);
    if (GetCapture() == dialog) ReleaseCapture();
    if (!IsoWorkListHasCurrent(IsoDlg.List)) return;
    CurrentColumnInvert(dialog);
    const RECT &h = IsoDlg.HistRect;
    int i = IsoDlg.List.Current;
    if (IsoDlg.Moved && at) {
        float f = 0.0f;
        if (at->x >= h.right)
            f = 1.0f;
        else if (at->x > h.left)
            f = static_cast<float>(at->x - h.left) / static_cast<float>(h.right - h.left);
        IsoDlg.List.Values[i] = f;
    }
    // The drag left the pointer's x here, which may be h.right: with left 10 and right 266, a
    // release at 266 gives 1 and the marker settles at 265.
    IsoDlg.MarkerX[i] = MarkerXOf(IsoDlg.List.Values[i]);
    IsoCurrentShow(dialog);
    IsoListLineReplace(dialog);
    // After a move the black line at the drag's starting place is still on screen, and only a full
    // redraw removes it.
    IsoHistogramRedraw(dialog);
}
