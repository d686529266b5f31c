/*
 * Edits a view's isosurfaces in a modal dialog. IsosurfacesCommand opens it, Open loads the list
 * into the working copy in IsoDlg, the controls change that copy, and only OK stores it back
 * through Finish. Edits that change the list as a whole end in ListShow, which refreshes
 * everything; a typed value or opacity goes through FieldsTake, which repaints only what that
 * surface touches. EditView is set from a successful Open until Close, and a null there means that
 * no editing is going on.
 */
#include "ui/isosurface_dialog.h"

#include <algorithm>
#include <cstdio>

#include "controls/control_library.h"
#include "controls/dialog_binding.h"
#include "core/error_box.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/controls.h"
#include "platform/resources.h"
#include "ui/dialog_item_rect.h"
#include "ui/dialog_run.h"
#include "ui/histogram_bars.h"
#include "ui/isosurface_dialog_internal.h"
#include "ui/view_window.h"
#include "view.h"
#include "volume.h"

// Both dialog procedures work on this one state, so only one Isosurfaces dialog can be open at a
// time.
IsoDialogState IsoDlg;

namespace {

// The list's opacity column, in dialog units from its left edge, under
// its heading.
const int kListTabStop = 36;

// The list holds values as fractions of the data range: with Lo 100 and Span 400, 0.25 is shown as
// 200.
float ShownValue(float fraction) { return IsoDlg.Scale.Lo + fraction * IsoDlg.Scale.Span; }

void LineText(int i, char *text, size_t size) {
    std::snprintf(text, size, "%5.2f\t%5.2f",
                  static_cast<double>(ShownValue(IsoDlg.List.Values[i])),
                  static_cast<double>(IsoDlg.List.Opacities[i]));
}

void ListFill(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_ISO_LIST);
    // Drawing is held back while the lines are replaced. Turning it on again does not repaint by
    // itself, hence the InvalidateRect at the end.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    char text[64];
    for (int i = 0; i < IsoDlg.List.Count; ++i) {
        LineText(i, text, sizeof text);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    SendMessage(list, LB_SETCURSEL, IsoWorkListHasCurrent(IsoDlg.List) ? IsoDlg.List.Current : -1,
                0);
    InvalidateRect(list, nullptr, TRUE);
}

// The count, and the list and fields usable only while there are surfaces.
void CountShow(HWND dialog) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", IsoDlg.List.Count);
    SetDlgItemText(dialog, IDC_ISO_COUNT, text);
    bool enable = IsoDlg.List.Count > 0;
    // Only a change between no surfaces and some gets past this test, so the controls are not
    // switched at every edit.
    if (enable == IsoDlg.ItemsEnabled) return;
    IsoDlg.ItemsEnabled = enable;
    for (int id : {IDC_ISO_LIST, IDC_ISO_VALUE, IDC_ISO_OPACITY})
        EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

// After the list changed as a whole.
void ListShow(HWND dialog) {
    // The marker positions follow from the list, so they are brought up to date before anything is
    // redrawn.
    IsoMarkersCompute();
    CountShow(dialog);
    ListFill(dialog);
    IsoCurrentShow(dialog);
    IsoHistogramRedraw(dialog);
}

void FieldsTake(HWND dialog) {
    if (IsoDlg.Updating || !IsoWorkListHasCurrent(IsoDlg.List)) return;
    // Done while MarkerX still holds the place where the marker was last computed.
    IsoMarkerRestore(dialog);
    const DataScale &s = IsoDlg.Scale;
    int i = IsoDlg.List.Current;
    float value = DlgFltGetValue(dialog, IDC_ISO_VALUE);
    float opacity = DlgFltGetValue(dialog, IDC_ISO_OPACITY);
    // The inverse of ShownValue: with Lo 100 and Span 400 a typed 300 is stored as 0.5. The clamp
    // keeps values outside the data range at its nearer end.
    IsoDlg.List.Values[i] = std::clamp((value - s.Lo) / s.Span, 0.0f, 1.0f);
    IsoDlg.List.Opacities[i] = std::clamp(opacity, 0.0f, 1.0f);
    // IsoMarkersCompute overwrites the position, and the column the marker leaves needs repainting
    // as much as the one it moves to.
    int oldX = IsoDlg.MarkerX[i];
    IsoMarkersCompute();
    const RECT &h = IsoDlg.HistRect;
    for (int x : {oldX, IsoDlg.MarkerX[i]}) {
        // The right edge is excluded, so a marker at 50 repaints the columns 49 to 52.
        RECT column = {x - 1, h.top, x + 3, h.bottom};
        InvalidateRect(dialog, &column, FALSE);
    }
    IsoListLineReplace(dialog);
}

// Typed text not yet taken (OK pressed by Enter in a field) is taken
// before the list is written back.
void PendingFieldsTake(HWND dialog) {
    int status = 0;
    if (CC_FltGetValue(GetDlgItem(dialog, IDC_ISO_VALUE), &status, nullptr) ||
        CC_FltGetValue(GetDlgItem(dialog, IDC_ISO_OPACITY), &status, nullptr))
        FieldsTake(dialog);
}

void SelectionTake(HWND dialog) {
    if (IsoDlg.List.Count == 0) return;
    int line = static_cast<int>(SendDlgItemMessage(dialog, IDC_ISO_LIST, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL answers -1 when no line is selected, and the line is about to serve as an index
    // into the list.
    if (line < 0 || line >= IsoDlg.List.Count) return;
    IsoMarkerRestore(dialog);
    IsoDlg.List.Current = line;
    IsoCurrentShow(dialog);
}

void ListEdit(HWND dialog, bool (*edit)(IsoWorkList *)) {
    // Comes before the edit, which may remove the current surface or make another one current.
    IsoMarkerRestore(dialog);
    if (edit(&IsoDlg.List)) ListShow(dialog);
}

void AutoCommand(HWND dialog) {
    // These two go in as the starting values and limits of the second dialog and come back as its
    // answer. AutoLevels is not reset, so the last number is offered again.
    IsoDlg.AutoStart = IsoDlg.Scale.Lo;
    IsoDlg.AutoEnd = IsoDlg.Scale.Lo + IsoDlg.Scale.Span;
    INT_PTR r = DialogRun(dialog, DLG_AUTO_ISOSURFACES, IsoAutoDlgProc, 0, "Isosurfaces");
    // Cancel and a dialog that could not be shown both leave the list as it was.
    if (r != 1) return;
    IsoMarkerRestore(dialog);
    IsoWorkListSpread(&IsoDlg.List, IsoDlg.Scale, IsoDlg.AutoLevels, IsoDlg.AutoStart,
                      IsoDlg.AutoEnd);
    ListShow(dialog);
}

// However the dialog ends, the timer stops and a drag lets the pointer go.
void Close(HWND dialog) {
    // Finish and WM_DESTROY both come here; the first call clears EditView, and a later one
    // returns at once.
    if (!IsoDlg.EditView) return;
    KillTimer(dialog, kIsoBlinkTimer);
    IsoDragFinish(dialog, nullptr);
    IsoDlg.EditView = nullptr;
}

void Finish(HWND dialog, bool ok) {
    int result = 0;
    if (ok && IsoDlg.EditView) {
        // Must precede the store, or a value still being typed would be lost, and also Close,
        // which clears EditView.
        PendingFieldsTake(dialog);
        result = IsoWorkListStore(IsoDlg.List, IsoDlg.EditView) ? 1 : 0;
    }
    Close(dialog);
    EndDialog(dialog, result);
}

BOOL Open(HWND dialog, View *view) {
    // Drops what an earlier run left. If the view has no volume, EditView stays null and the
    // messages that still arrive find nothing to edit.
    IsoDlg = IsoDialogState{};
    if (!view || !view->Volume) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    // At 96 dots an inch the height below comes to -(960 + 36) / 72, cut to -13.
    HDC screen = GetDC(nullptr);
    // 10 points, rounded to pixels; negative asks for the character height.
    int height = -(10 * GetDeviceCaps(screen, LOGPIXELSY) + 36) / 72;
    ReleaseDC(nullptr, screen);
    IsoDlg.LabelFont =
        CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Helv");
    IsoDlg.EditView = view;
    IsoDlg.Scale = DataScaleOf(view->Volume);
    IsoWorkListLoad(&IsoDlg.List, view);
    // The controls are taken to start enabled, so for an empty list CountShow sees a change and
    // disables them.
    IsoDlg.ItemsEnabled = true;
    IsoDlg.AutoLevels = 1;
    int tab = kListTabStop;
    SendDlgItemMessage(dialog, IDC_ISO_LIST, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
    const DataScale &s = IsoDlg.Scale;
    DlgFltSetup(dialog, IDC_ISO_VALUE, 0.0f, s.Lo, s.Lo + s.Span, "%5.2f");
    // An arrow press moves the value by one voxel value.
    DlgFltSetStep(dialog, IDC_ISO_VALUE, s.Span * 0.003921569f);
    DlgFltSetup(dialog, IDC_ISO_OPACITY, 0.0f, 0.0f, 1.0f, "%5.2f");
    // The markers are placed in the pixels of this rectangle, so it is needed before they are
    // computed.
    IsoDlg.HistRect = DialogItemRect(dialog, IDC_ISO_HISTOGRAM, 1);
    IsoMarkersCompute();
    CountShow(dialog);
    ListFill(dialog);
    IsoCurrentShow(dialog);
    SetTimer(dialog, kIsoBlinkTimer, kIsoBlinkMs, nullptr);
    HWND scale = GetDlgItem(dialog, IDC_ISO_HIST_SCALE);
    SetScrollRange(scale, SB_CTL, 0, kHistScaleBottom, FALSE);
    SetScrollPos(scale, SB_CTL, kHistScaleTop - IsoDlg.HistScale, TRUE);
    return TRUE;
}

void Scroll(HWND dialog, HWND bar, int request, int thumb) {
    if (GetDlgCtrlID(bar) != IDC_ISO_HIST_SCALE) return;
    // Position and exponent run in opposite directions: position 6 is HistScale 0, and position 4
    // is HistScale 2, which draws the bars four times as high.
    int now = kHistScaleTop - IsoDlg.HistScale;
    int p = HistScaleScroll(now, request, thumb);
    if (p == now) return;
    IsoDlg.HistScale = kHistScaleTop - p;
    SetScrollPos(bar, SB_CTL, p, TRUE);
    IsoHistogramRedraw(dialog);
}

BOOL Command(HWND dialog, int id, int code) {
    switch (id) {
    case IDOK: Finish(dialog, true); return TRUE;
    case IDCANCEL: Finish(dialog, false); return TRUE;
    default: break;
    }
    // OK and Cancel are handled above this test, so a dialog without a view can still be closed.
    if (!IsoDlg.EditView) return FALSE;
    switch (id) {
    case IDC_ISO_VALUE:
    case IDC_ISO_OPACITY:
        if (code == CCN_CHANGED) FieldsTake(dialog);
        return TRUE;
    case IDC_ISO_LIST:
        if (code == LBN_SELCHANGE) SelectionTake(dialog);
        return TRUE;
    case IDC_ISO_NEW: ListEdit(dialog, IsoWorkListNew); return TRUE;
    case IDC_ISO_DELETE: ListEdit(dialog, IsoWorkListDelete); return TRUE;
    case IDC_ISO_DELETE_ALL: ListEdit(dialog, IsoWorkListDeleteAll); return TRUE;
    case IDC_ISO_AUTO: AutoCommand(dialog); return TRUE;
    default: return FALSE;
    }
}

// The macros keep the sign, which matters while the mouse is captured: left of or above the dialog
// the coordinates are negative.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

void IsoCurrentShow(HWND dialog) {
    bool any = IsoWorkListHasCurrent(IsoDlg.List);
    int i = IsoDlg.List.Current;
    // A change notice raised by these writes would reach FieldsTake and store the displayed,
    // rounded numbers, or one new field with one old; the flag makes it return.
    IsoDlg.Updating = true;
    DlgFltSetValue(dialog, IDC_ISO_VALUE, any ? ShownValue(IsoDlg.List.Values[i]) : 0.0f, 0);
    DlgFltSetValue(dialog, IDC_ISO_OPACITY, any ? IsoDlg.List.Opacities[i] : 0.0f, 0);
    IsoDlg.Updating = false;
}

void IsoListLineReplace(HWND dialog) {
    if (!IsoWorkListHasCurrent(IsoDlg.List)) return;
    HWND list = GetDlgItem(dialog, IDC_ISO_LIST);
    int i = IsoDlg.List.Current;
    char text[64];
    LineText(i, text, sizeof text);
    // A list box cannot change the text of a line, so the line is deleted and inserted at the same
    // index. That loses the selection, and LB_SETCURSEL restores it without sending LBN_SELCHANGE.
    SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

INT_PTR IsoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dialog, reinterpret_cast<View *>(lParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Called even without a view, since an area that is not validated would bring WM_PAINT
        // again and again.
        HDC dc = BeginPaint(dialog, &ps);
        if (IsoDlg.EditView) IsoPaint(dialog, dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kIsoBlinkTimer && IsoDlg.EditView) IsoBlinkTick(dialog);
        return TRUE;
    case WM_LBUTTONDOWN:
        if (IsoDlg.EditView) IsoDragBegin(dialog, PointOf(lParam));
        return TRUE;
    case WM_MOUSEMOVE: IsoDragMove(dialog, PointOf(lParam)); return TRUE;
    case WM_LBUTTONUP: {
        POINT p = PointOf(lParam);
        IsoDragFinish(dialog, &p);
        return TRUE;
    }
    case WM_CAPTURECHANGED:
        // Once another window has the capture, the button's release may not arrive here, so the
        // drag ends without a point.
        if (reinterpret_cast<HWND>(lParam) != dialog) IsoDragFinish(dialog, nullptr);
        return TRUE;
    case WM_VSCROLL:
        if (IsoDlg.EditView)
            Scroll(dialog, reinterpret_cast<HWND>(lParam), LOWORD(wParam),
                   static_cast<short>(HIWORD(wParam)));
        return TRUE;
    case WM_COMMAND: return Command(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_DESTROY:
        // After OK or Cancel this does nothing more, and only the font remains to be freed.
        Close(dialog);
        if (IsoDlg.LabelFont) DeleteObject(IsoDlg.LabelFont);
        IsoDlg.LabelFont = nullptr;
        return FALSE;
    default: return FALSE;
    }
}

INT_PTR IsoAutoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        float a = IsoDlg.AutoStart, b = IsoDlg.AutoEnd;
        DlgIntSetup(dialog, IDC_AUTOISO_LEVELS, std::max(IsoDlg.AutoLevels, 1), 1, kIsoWorkMax - 1,
                    "%d");
        DlgFltSetup(dialog, IDC_AUTOISO_START, a, a, b, "%5.2f");
        DlgFltSetup(dialog, IDC_AUTOISO_END, b, a, b, "%5.2f");
        // An arrow press moves by a hundredth of the range: by 4 when it runs from 100 to 500.
        DlgFltSetStep(dialog, IDC_AUTOISO_START, (b - a) * 0.01f);
        DlgFltSetStep(dialog, IDC_AUTOISO_END, (b - a) * 0.01f);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // The results are written only here, so Cancel leaves the shared state untouched.
            IsoDlg.AutoLevels = DlgIntGetValue(dialog, IDC_AUTOISO_LEVELS);
            IsoDlg.AutoStart = DlgFltGetValue(dialog, IDC_AUTOISO_START);
            IsoDlg.AutoEnd = DlgFltGetValue(dialog, IDC_AUTOISO_END);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

void IsosurfacesCommand(HWND window, View *view, int) {
    INT_PTR r = DialogRun(window, DLG_ISOSURFACES, IsoDlgProc, reinterpret_cast<LPARAM>(view),
                          "Isosurfaces");
    if (r == -1) return;
    // A nonzero result means that Finish stored the list. Testing it first also keeps a null view
    // from being read, because Open ends the dialog with 0 in that case.
    if (r != 0 && view->AutoRender && (view->RenderModes & IsosurfaceMode))
        ViewRenderOrBlink(window, 0);
}
