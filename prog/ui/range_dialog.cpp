/*
 * Lets the user pick a range of voxel values Lo..Hi on a view's histogram, then count its voxels
 * or make the rest transparent. The global RangeDlg holds the state: Open fills it, and while
 * EditView is null there is nothing to edit or paint. Typed values and drags both go through
 * HandlesMove, which changes Lo and Hi once the dialog is open. The fields lag behind a drag until
 * DragEnd updates them. Opacity is written to the view at once, and Finish returns whether that
 * happened.
 */
#include "ui/range_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/control_library.h"
#include "controls/dialog_binding.h"
#include "core/error_box.h"
#include "core/float_to_int.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "ui/dialog_item_rect.h"
#include "ui/dialog_run.h"
#include "ui/histogram_bars.h"
#include "ui/view_window.h"
#include "view.h"
#include "volume.h"

RangeDialogState RangeDlg;

namespace {

// A handle is a triangle 4 pixels wide beside its value's column.
const int kHandleWidth = 4;

// Value 0 falls on the bar's first column and 255 on its last: with left 10 and right 266 they
// give 10 and 265. The factor is 1/255.
int HandleX(int value) {
    const RECT &bar = RangeDlg.BarRect;
    return FloatToInt32Sat(static_cast<float>(value) * 0.003921569f *
                           static_cast<float>(bar.right - bar.left - 1)) +
           bar.left;
}

// direction is -1 for the start handle, left of its column, and 1 for the end handle, right of it.
// Fill and outline share the colour, so drawing in the window colour erases the whole handle.
void HandleDraw(HDC dc, int value, int direction, COLORREF colour) {
    const RECT &bar = RangeDlg.BarRect;
    int x = HandleX(value);
    POINT tri[3] = {{x, bar.top - 1}, {x, bar.bottom}, {x + kHandleWidth * direction, bar.bottom}};
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, tri, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void HandlesDraw(HDC dc, COLORREF colour) {
    int saved = SaveDC(dc);
    const RECT &a = RangeDlg.BarArea;
    IntersectClipRect(dc, a.left, a.top, a.right, a.bottom);
    HandleDraw(dc, RangeDlg.Lo, -1, colour);
    HandleDraw(dc, RangeDlg.Hi, 1, colour);
    RestoreDC(dc, saved);
}

// Both handles are erased before an end moves and drawn again after it.
void HandlesMove(HWND dialog, int lo, int hi) {
    if (lo == RangeDlg.Lo && hi == RangeDlg.Hi) return;
    HDC dc = GetDC(dialog);
    // The erase reads the old Lo and Hi, so it has to come before they are assigned. Both are
    // redrawn because the handles share a column when the two values meet.
    HandlesDraw(dc, GetSysColor(COLOR_WINDOW));
    RangeDlg.Lo = lo;
    RangeDlg.Hi = hi;
    HandlesDraw(dc, GetSysColor(COLOR_WINDOWTEXT));
    ReleaseDC(dialog, dc);
}

void GraphDraw(HDC dc) {
    const View *view = RangeDlg.EditView;
    const RECT &g = RangeDlg.GraphRect;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, g.left, g.top, g.right, g.bottom);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(dc, &g, grey);
    DeleteObject(grey);
    HistogramBarsDraw(dc, g, view->Volume->Histogram, RangeDlg.HistScale, view);
    // The alpha curve: each value's level at the right edge of its bar.
    const float w = static_cast<float>(g.right - g.left - 1) / 255.0f;
    const float h = static_cast<float>(g.bottom - g.top - 1);
    // Alpha 0 is the bottom row and 1 the top: from top 20 to bottom 121 h is 100, and alpha 0.25
    // gives row 120 - 25 = 95.
    auto levelY = [&](float alpha) {
        return g.bottom - 1 - FloatToInt32Sat(h * std::clamp(alpha, 0.0f, 1.0f));
    };
    POINT points[257];
    points[0] = {g.left, levelY(view->AlphaTable[0])};
    // For a graph 256 wide w is 1, so the last point falls at g.right, one column past the graph,
    // and the clip cuts it off.
    for (int i = 0; i < 256; ++i)
        points[i + 1] = {
            FloatToInt32Sat(static_cast<float>(g.left) + static_cast<float>(i + 1) * w),
            levelY(view->AlphaTable[i])};
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polyline(dc, points, 257);
    SelectObject(dc, old);
    RestoreDC(dc, saved);
}

void BarDraw(HDC dc) {
    FillRect(dc, &RangeDlg.BarArea, GetSysColorBrush(COLOR_WINDOW));
    HandlesDraw(dc, GetSysColor(COLOR_WINDOWTEXT));
}

void Paint(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (RangeDlg.EditView) {
        GraphDraw(dc);
        BarDraw(dc);
    }
    EndPaint(dialog, &ps);
}

void FieldsShow(HWND dialog) {
    DlgFltSetValue(dialog, IDC_RANGE_START, RangeValueOf(RangeDlg.Scale, RangeDlg.Lo), 0);
    DlgFltSetValue(dialog, IDC_RANGE_END, RangeValueOf(RangeDlg.Scale, RangeDlg.Hi), 0);
}

// A typed start beyond the end, or end before the start, is set back to
// the other end's value.
void StartChanged(HWND dialog) {
    // With Hi at 100, an entry that maps to 120 rewrites the field with the value of 100 and
    // brings the handles together. An entry in range keeps its typed text.
    int c = RangeVoxelOf(RangeDlg.Scale, DlgFltGetValue(dialog, IDC_RANGE_START));
    if (c > RangeDlg.Hi) {
        DlgFltSetValue(dialog, IDC_RANGE_START, RangeValueOf(RangeDlg.Scale, RangeDlg.Hi), 0);
        c = RangeDlg.Hi;
    }
    HandlesMove(dialog, c, RangeDlg.Hi);
}

void EndChanged(HWND dialog) {
    int c = RangeVoxelOf(RangeDlg.Scale, DlgFltGetValue(dialog, IDC_RANGE_END));
    if (c < RangeDlg.Lo) {
        DlgFltSetValue(dialog, IDC_RANGE_END, RangeValueOf(RangeDlg.Scale, RangeDlg.Lo), 0);
        c = RangeDlg.Lo;
    }
    HandlesMove(dialog, RangeDlg.Lo, c);
}

// A button pressed by its key while a field still holds typed text acts
// on that text, as a click that took the focus from the field would.
void PendingFieldsTake(HWND dialog) {
    int status = 0;
    if (CC_FltGetValue(GetDlgItem(dialog, IDC_RANGE_START), &status, nullptr)) StartChanged(dialog);
    if (CC_FltGetValue(GetDlgItem(dialog, IDC_RANGE_END), &status, nullptr)) EndChanged(dialog);
}

void DragEnd(HWND dialog) {
    if (RangeDlg.DragMode == RangeDragNone) return;
    // Cleared first: ReleaseCapture sends WM_CAPTURECHANGED, which calls DragEnd again, and that
    // call must return at the top.
    RangeDlg.DragMode = RangeDragNone;
    ClipCursor(nullptr);
    if (GetCapture() == dialog) ReleaseCapture();
    FieldsShow(dialog);
}

// The pointer stays on the bar between the bar's end and the other
// handle, that column included.
void Confine(HWND dialog, int from, int to) {
    // A RECT's right edge is excluded, hence to + 1. For the end handle this makes the column
    // bar.right reachable, and Move needs that column to produce 255. ClipCursor takes screen
    // coordinates.
    RECT r = {from, RangeDlg.BarRect.top, to + 1, RangeDlg.BarRect.bottom};
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT *>(&r), 2);
    ClipCursor(&r);
}

void LeftDown(HWND dialog, POINT p) {
    const RECT &bar = RangeDlg.BarRect;
    if (RangeDlg.DragMode != RangeDragNone || p.y < bar.top - 1 || p.y >= bar.bottom + 1) return;
    int start = HandleX(RangeDlg.Lo), end = HandleX(RangeDlg.Hi);
    // The start handle is grabbed left of its value's column, the end handle from its own column
    // rightwards. When the two meet, the shared column thus belongs to the end handle.
    if (p.x >= start - kHandleWidth && p.x < start) {
        RangeDlg.DragMode = RangeDragStart;
        Confine(dialog, bar.left, end);
    } else if (p.x >= end && p.x <= end + kHandleWidth) {
        RangeDlg.DragMode = RangeDragEnd;
        Confine(dialog, start, bar.right);
    } else {
        return;
    }
    SetCapture(dialog);
}

void Move(HWND dialog, POINT p) {
    if (RangeDlg.DragMode == RangeDragNone) return;
    const RECT &bar = RangeDlg.BarRect;
    // With left 10 and right 266, x = 265 gives 254 and x = 266 gives 255. The min and max below
    // stop a handle at the other one, which keeps Lo <= Hi.
    int b = std::clamp<int>((p.x - bar.left) * 255 / (bar.right - bar.left), 0, 255);
    if (RangeDlg.DragMode == RangeDragStart)
        HandlesMove(dialog, std::min(b, RangeDlg.Hi), RangeDlg.Hi);
    else
        HandlesMove(dialog, RangeDlg.Lo, std::max(b, RangeDlg.Lo));
}

void Scroll(HWND dialog, HWND bar, int request, int thumb) {
    if (GetDlgCtrlID(bar) != IDC_RANGE_HIST_SCALE) return;
    // The scroll position runs against the magnification: position 0 is HistScale = kHistScaleTop,
    // and each step down lowers HistScale by one, halving the bars.
    int now = kHistScaleTop - RangeDlg.HistScale;
    int p = HistScaleScroll(now, request, thumb);
    if (p == now) return;
    RangeDlg.HistScale = kHistScaleTop - p;
    SetScrollPos(bar, SB_CTL, p, TRUE);
    InvalidateRect(dialog, &RangeDlg.GraphRect, FALSE);
}

void CalculateVolume(HWND dialog) {
    PendingFieldsTake(dialog);
    std::string text = RangeVolumeText(RangeDlg.EditView->Volume, RangeDlg.Lo, RangeDlg.Hi);
    MessageBox(dialog, text.c_str(), "Calculate Volume", MB_OK | MB_ICONINFORMATION);
}

void MakeOthersTransparent(HWND dialog) {
    PendingFieldsTake(dialog);
    RangeMakeOthersTransparent(RangeDlg.EditView, RangeDlg.Lo, RangeDlg.Hi);
    // Result stays 1 from here on, so Cancel does not take the change back; it too returns 1.
    RangeDlg.Result = 1;
    InvalidateRect(dialog, &RangeDlg.GraphRect, FALSE);
}

void Finish(HWND dialog) {
    // DragEnd comes while the dialog and its fields still exist. EditView is cleared before
    // EndDialog, so messages that arrive until the window goes find nothing to edit.
    DragEnd(dialog);
    int result = RangeDlg.Result;
    RangeDlg.EditView = nullptr;
    EndDialog(dialog, result);
}

BOOL Open(HWND dialog, View *view) {
    RangeDlg = RangeDialogState{};
    if (!view || !view->Volume) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    const Volume *volume = view->Volume;
    char text[96];
    std::snprintf(text, sizeof text, "%g to %g", static_cast<double>(volume->DataMin),
                  static_cast<double>(volume->DataMax));
    SetDlgItemText(dialog, IDC_RANGE_DATA_TEXT, text);
    RangeDlg.Scale = DataScaleOf(volume);
    const DataScale &s = RangeDlg.Scale;
    DlgFltSetup(dialog, IDC_RANGE_START, s.Lo, s.Lo, s.Lo + s.Span, "%g");
    DlgFltSetup(dialog, IDC_RANGE_END, s.Lo + s.Span, s.Lo, s.Lo + s.Span, "%g");
    // An arrow press moves an end by one voxel value.
    DlgFltSetStep(dialog, IDC_RANGE_START, s.Step);
    DlgFltSetStep(dialog, IDC_RANGE_END, s.Step);
    RangeDlg.Lo = 0;
    RangeDlg.Hi = 255;
    HWND scale = GetDlgItem(dialog, IDC_RANGE_HIST_SCALE);
    SetScrollRange(scale, SB_CTL, 0, kHistScaleBottom, FALSE);
    SetScrollPos(scale, SB_CTL, kHistScaleTop, TRUE);
    RangeDlg.GraphRect = DialogItemRect(dialog, IDC_RANGE_GRAPH, 1);
    // The bar's values lie under the graph's columns; its frame is wider
    // by the handles' width, so both handles always fit inside it.
    RangeDlg.BarArea = DialogItemRect(dialog, IDC_RANGE_BAR, 1);
    RangeDlg.BarRect = RangeDlg.BarArea;
    RangeDlg.BarRect.left = RangeDlg.GraphRect.left;
    RangeDlg.BarRect.right = RangeDlg.GraphRect.right;
    // HandleDraw puts the tip at BarRect.top - 1, which is thus the first row of BarArea.
    RangeDlg.BarRect.top += 1;
    // Set last: change messages the fields may send during the setup are ignored while EditView is
    // null.
    RangeDlg.EditView = view;
    return TRUE;
}

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

float RangeValueOf(const DataScale &scale, int voxel) {
    return scale.Lo + scale.Step * static_cast<float>(voxel);
}

// The 0.05 absorbs rounding in the division or the field's text that would otherwise drop a value
// to the voxel below. With Lo 0 and Step 0.1, 0.299 gives 3.04 and so 3, while 0.28 gives 2.85 and
// so 2.
int RangeVoxelOf(const DataScale &scale, float value) {
    return std::clamp(FloatToInt32Sat((value - scale.Lo) / scale.Step + 0.05f), 0, 255);
}

std::string RangeVolumeText(const Volume *volume, int lo, int hi) {
    long long n = 0;
    const size_t voxels = static_cast<size_t>(volume->Nx) * static_cast<size_t>(volume->Ny) *
                          static_cast<size_t>(volume->Nz);
    for (size_t i = 0; volume->Voxels && i < voxels; ++i)
        n += volume->Voxels[i] >= lo && volume->Voxels[i] <= hi;
    double cells = 1.0;
    for (int n_k : {volume->Nx, volume->Ny, volume->Nz}) cells *= std::max(n_k - 1, 1);
    double extent = 1.0;
    for (int k = 0; k < 3; ++k)
        extent *= static_cast<double>(volume->AxisMax[k]) - static_cast<double>(volume->AxisMin[k]);
    // With 11 samples and a length of 10 on each axis, extent and cells are both 1000, so 50
    // voxels fill a volume of 50.
    double v = extent * static_cast<double>(n) / cells;
    char text[512];
    int used = std::snprintf(text, sizeof text,
                             "There were %lld voxels with values in that range,\n"
                             "corresponding to a volume of %g",
                             n, v);
    std::string out(text, static_cast<size_t>(std::max(used, 0)));
    const char(&u)[3][32] = volume->AxisUnit;
    // Indexing the last character of u[2] below relies on this test. Units of "mm" add "
    // mm*mm*mm."; if the third already ends in a full stop, no second one follows.
    if (u[0][0] && u[1][0] && u[2][0]) {
        std::snprintf(text, sizeof text, " %.31s*%.31s*%.31s", u[0], u[1], u[2]);
        out += text;
        if (u[2][std::strlen(u[2]) - 1] != '.') out += ".";
    } else {
        out += ".";
    }
    return out;
}

void RangeMakeOthersTransparent(View *view, int lo, int hi) {
    for (int k = 0; k < 256; ++k) view->AlphaTable[k] = (k >= lo && k <= hi) ? 1.0f : 0.0f;
    std::free(view->EmptyArray);
    view->EmptyArray = nullptr;
}

INT_PTR RangeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dialog, reinterpret_cast<View *>(lParam));
    case WM_PAINT: Paint(dialog); return TRUE;
    case WM_LBUTTONDOWN:
        if (RangeDlg.EditView) LeftDown(dialog, PointOf(lParam));
        return TRUE;
    case WM_MOUSEMOVE: Move(dialog, PointOf(lParam)); return TRUE;
    case WM_LBUTTONUP: DragEnd(dialog); return TRUE;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != dialog) DragEnd(dialog);
        return TRUE;
    case WM_VSCROLL:
        if (RangeDlg.EditView)
            Scroll(dialog, reinterpret_cast<HWND>(lParam), LOWORD(wParam),
                   static_cast<short>(HIWORD(wParam)));
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL) {
            Finish(dialog);
            return TRUE;
        }
        if (!RangeDlg.EditView) return FALSE;
        switch (id) {
        case IDC_RANGE_START:
            if (HIWORD(wParam) == CCN_CHANGED) StartChanged(dialog);
            return TRUE;
        case IDC_RANGE_END:
            if (HIWORD(wParam) == CCN_CHANGED) EndChanged(dialog);
            return TRUE;
        case IDC_RANGE_CALCULATE: CalculateVolume(dialog); return TRUE;
        case IDC_RANGE_TRANSPARENT: MakeOthersTransparent(dialog); return TRUE;
        default: return FALSE;
        }
    }
    case WM_DESTROY:
        // For a dialog destroyed without Finish: the cursor clip is system-wide and would outlast
        // the window.
        if (RangeDlg.EditView) {
            DragEnd(dialog);
            RangeDlg.EditView = nullptr;
        }
        return FALSE;
    default: return FALSE;
    }
}

void RangeCommand(HWND window, View *view, int) {
    INT_PTR r = DialogRun(window, DLG_RANGE, RangeDlgProc, reinterpret_cast<LPARAM>(view), "Range");
    if (r == -1) return;
    // A null view makes Open end with 0, so view is read here after a run that had one.
    if (r != 0 && view->AutoRender) ViewRenderOrBlink(window, 0);
}
