/*
 * Edits a view's opacity and colour tables in place, 256 floats each, through one modal dialog.
 * Open fills the shared ColorEdit state and keeps copies of the tables. Buttons and mouse drags
 * then write to the tables within the selected range and redraw the graph, while the slice preview
 * is recoloured after each finished edit. Finish puts the opening copy back on Cancel, and both it
 * and WM_DESTROY release the state through FreeEditor. A null EditView means no editor is open,
 * and the handlers test it before they touch a table.
 */
#include "ui/color_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/error_box.h"
#include "dlgdefs.h"
#include "globals.h"
#include "imaging/display_palette.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "scene/color_tables.h"
#include "scene/dialog_fields.h"
#include "scene/remembered_dirs.h"
#include "ui/color_edit_files.h"
#include "ui/color_edit_internal.h"
#include "ui/color_tables_menu.h"
#include "ui/dialog_item_rect.h"
#include "ui/dialog_run.h"
#include "ui/frame_window.h"
#include "ui/owner_draw.h"
#include "ui/slice_preview.h"
#include "ui/view_window.h"
#include "view.h"
#include "volume.h"

// The state of the one open editor. It owns Backup and Preview but not the view or its tables.
// Open overwrites it without freeing, so FreeEditor must have run since the previous Open.
ColorEditState ColorEdit;

namespace {

// The owner-drawn buttons and the bitmap each shows, loaded by name.
struct ButtonPicture {
    int Id;
    const char *Name;
};
const ButtonPicture kPictures[] = {
    {IDC_CEDIT_SAVE, "SaveBitmap"},        {IDC_CEDIT_LOAD, "OpenBitmap"},
    {IDC_CEDIT_UNDO, "UndoBitmap"},        {IDC_CEDIT_ZOOM_IN, "ZoomIn"},
    {IDC_CEDIT_ZOOM_OUT, "ZoomOut"},       {IDC_CEDIT_RAMP, "Ramp"},
    {IDC_CEDIT_FLIP_X, "FlipX"},           {IDC_CEDIT_FLIP_Y, "FlipY"},
    {IDC_CEDIT_SMOOTH, "Smooth"},          {IDC_CEDIT_CONTRAST_DOWN, "ContrastDown"},
    {IDC_CEDIT_CONTRAST_UP, "ContrastUp"}, {IDC_CEDIT_TABLES, "TableBitmap"},
};
// Runs parallel to kPictures: the bitmap at an index belongs to the button at the same index. Null
// until loaded.
HBITMAP g_pictures[std::size(kPictures)];

HBITMAP PictureOf(int id) {
    for (size_t i = 0; i < std::size(kPictures); ++i)
        if (kPictures[i].Id == id) return g_pictures[i];
    return nullptr;
}

// The buttons that change the edited table over the range.
struct TableButton {
    int Id;
    ColorTableOp Op;
};
// Command looks a pressed button up here, so a further operation needs just another row, plus one
// in kPictures for its bitmap.
const TableButton kTableButtons[] = {
    {IDC_CEDIT_SMOOTH, ColorTableSmooth},
    {IDC_CEDIT_RAMP, ColorTableRamp},
    {IDC_CEDIT_FLIP_X, ColorTableFlipX},
    {IDC_CEDIT_FLIP_Y, ColorTableFlipY},
    {IDC_CEDIT_CONTRAST_UP, ColorTableContrastUp},
    {IDC_CEDIT_CONTRAST_DOWN, ColorTableContrastDown},
};

// The histogram scale bar's position p shows the bars at 2^(6 - p).
const int kScaleTop = 6;
// Positions 0 to 8 give exponents 6 to -2, that is, bars from 64 times down to a quarter of their
// size.
const int kScaleBottom = 8;
const int kLastValue = 255;

// Backup is one block holding two sets of tables: first the set from when the dialog opened, for
// Cancel, then the set from before the last edit, for Undo.
float *OpeningCopy() { return ColorEdit.Backup; }
float *UndoCopy() { return ColorEdit.Backup + kTablesFloats; }

// A set holds alpha, red, green and blue one after the other, 256 floats each, so red starts at
// 256 and blue at 768.
void TablesCopyTo(float *set) {
    for (int c = 0; c < 4; ++c) std::memcpy(set + 256 * c, ColorEditTable(c), 256 * sizeof(float));
}
// Writes into the view's own arrays and leaves their addresses unchanged.
void TablesCopyFrom(const float *set) {
    for (int c = 0; c < 4; ++c) std::memcpy(ColorEditTable(c), set + 256 * c, 256 * sizeof(float));
}

// EmptyArray depends on the tables as they were, so it is dropped before an edit that may change
// the opacity. The pointer is cleared so that a repeated call frees nothing twice.
void EmptyArrayDiscard() {
    View *view = ColorEdit.EditView;
    std::free(view->EmptyArray);
    view->EmptyArray = nullptr;
}

float *EditedTable() { return ColorEditTable(ColorEditComponentIndex(ColorEdit.EditComponent)); }

// Draws at once instead of waiting for WM_PAINT, so the curve follows the mouse. The values a to b
// limit the work to the part that changed.
void RedrawGraph(HWND dialog, int a, int b) {
    HDC dc = GetDC(dialog);
    GraphDraw(dialog, dc, a, b);
    ReleaseDC(dialog, dc);
}
void RedrawRangeBar(HWND dialog) {
    HDC dc = GetDC(dialog);
    RangeBarDraw(dialog, dc);
    ReleaseDC(dialog, dc);
}

// The preview takes the tables' new colours and shows them.
void PreviewRecolour(HWND dialog) {
    View *view = ColorEdit.EditView;
    // The editor also works without a preview, for instance when none could be created.
    if (!ColorEdit.Preview) return;
    SlicePreviewSetColors(ColorEdit.Preview, view->AlphaTable, view->RedTable, view->GreenTable,
                          view->BlueTable);
    HDC dc = GetDC(dialog);
    PreviewDraw(dc);
    ReleaseDC(dialog, dc);
}

// After a change of the tables: the whole graph and the preview.
void ShowTables(HWND dialog) {
    RedrawGraph(dialog, 0, kLastValue);
    PreviewRecolour(dialog);
}

// The format must take exactly one int. The longest result, with eleven characters for the number,
// stays well within the buffer.
void SliceTextShow(HWND dialog, const char *format) {
    char text[32];
    std::snprintf(text, sizeof text, format, SlicePreviewSlice(ColorEdit.Preview));
    SetDlgItemText(dialog, IDC_CEDIT_SLICE_TEXT, text);
}

void ShowSlice(HWND dialog, int z, const char *format) {
    if (!ColorEdit.Preview) return;
    SlicePreviewSetSlice(ColorEdit.EditView, ColorEdit.Preview, z);
    // The scroll bar and the text use the slice read back from the preview, so they show the one
    // it really holds.
    SetScrollPos(GetDlgItem(dialog, IDC_CEDIT_SLICE_SCROLL), SB_CTL,
                 SlicePreviewSlice(ColorEdit.Preview), TRUE);
    SliceTextShow(dialog, format);
    // The picture is left to the next WM_PAINT, so several quick scroll steps can share one
    // repaint.
    InvalidateRect(dialog, &ColorEdit.PreviewRect, FALSE);
}

int HistogramMax(const Volume *volume) {
    int most = 0;
    if (volume && volume->Histogram)
        for (int k = 0; k <= kLastValue; ++k) most = std::max(most, volume->Histogram[k]);
    // At least 1, so the bars can be scaled by it even when the histogram is missing or empty.
    return most > 0 ? most : 1;
}

// Draws the rubber line, or takes it away when drawn again.
void RubberLineInvert(HWND dialog) {
    HDC dc = GetDC(dialog);
    const RECT &g = ColorEdit.GraphRect;
    int saved = SaveDC(dc);
    // A clip rectangle leaves out its right and bottom edges. The added 1 brings in the graph's
    // last column and row.
    IntersectClipRect(dc, g.left, g.top, g.right + 1, g.bottom + 1);
    // Exclusive-or with mid grey: drawn twice it leaves every pixel as it
    // was, and on the graph's grey it shows black, where a plain inversion
    // would give a grey one level off.
    SetROP2(dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    SelectObject(dc, pen);
    POINT a = GraphPixelOf(ColorEdit.LineStart), b = GraphPixelOf(ColorEdit.LineEnd);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    // Puts the old pen back first, because a pen still selected into a device context cannot be
    // deleted.
    RestoreDC(dc, saved);
    DeleteObject(pen);
    ReleaseDC(dialog, dc);
}

// Zooming in makes sense only when the selected range differs from the one the graph already
// shows.
void ZoomInUpdate(HWND dialog) {
    const ZoomRange &z = ColorEdit.Zoom[ColorEdit.ZoomDepth];
    EnableWindow(GetDlgItem(dialog, IDC_CEDIT_ZOOM_IN),
                 ColorEdit.RangeLo != z.Lo || ColorEdit.RangeHi != z.Hi);
}

// The end of a drag by a lost capture or by the dialog going away: the
// cursor is free again, no rubber line is left, and whatever drag is under
// way ends without its release's edit: what a
// freehand stroke wrote stays, a line not yet released writes nothing.
void DragAbandon(HWND dialog) {
    int mode = ColorEdit.DragMode;
    if (mode == DragNone) return;
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, which enters
    // this function again and must find no drag.
    ColorEdit.DragMode = DragNone;
    if (GetCapture() == dialog) ReleaseCapture();
    if (mode == DragLine) {
        ClipCursor(nullptr);
        RubberLineInvert(dialog);
    }
    // A stroke has already changed the table, but the preview is recoloured only when a drag ends.
    if (mode == DragFreehand) PreviewRecolour(dialog);
    if (mode == DragRangeStart || mode == DragRangeEnd) ZoomInUpdate(dialog);
}

void TableButtonPress(HWND dialog, ColorTableOp op) {
    EmptyArrayDiscard();
    // There is one level of undo, so each press replaces the set kept by the edit before. All four
    // tables are saved although the operation changes just one.
    TablesCopyTo(UndoCopy());
    ColorTableApply(op, EditedTable(), ColorEdit.RangeLo, ColorEdit.RangeHi);
    ShowTables(dialog);
}

void ZoomIn(HWND dialog) {
    const ZoomRange &z = ColorEdit.Zoom[ColorEdit.ZoomDepth];
    // Refuses when the stack is full, when the range is a single value and has no width, or when
    // it is already the range shown.
    if (ColorEdit.ZoomDepth >= kZoomStackSize - 1 || ColorEdit.RangeLo == ColorEdit.RangeHi ||
        (ColorEdit.RangeLo == z.Lo && ColorEdit.RangeHi == z.Hi))
        return;
    // Selecting 64 to 127 and zooming in stores that pair one level deeper. The level below stays
    // for ZoomOut.
    ColorEdit.Zoom[++ColorEdit.ZoomDepth] = {ColorEdit.RangeLo, ColorEdit.RangeHi};
    RedrawRangeBar(dialog);
    RedrawGraph(dialog, 0, kLastValue);
    EnableWindow(GetDlgItem(dialog, IDC_CEDIT_ZOOM_OUT), TRUE);
    EnableWindow(GetDlgItem(dialog, IDC_CEDIT_ZOOM_IN), FALSE);
}

void ZoomOut(HWND dialog) {
    if (ColorEdit.ZoomDepth == 0) return;
    // Only the shown range goes back. The selected range keeps its ends.
    --ColorEdit.ZoomDepth;
    RedrawRangeBar(dialog);
    RedrawGraph(dialog, 0, kLastValue);
    EnableWindow(GetDlgItem(dialog, IDC_CEDIT_ZOOM_IN), TRUE);
    if (ColorEdit.ZoomDepth == 0) EnableWindow(GetDlgItem(dialog, IDC_CEDIT_ZOOM_OUT), FALSE);
}

void Undo(HWND dialog) {
    EmptyArrayDiscard();
    // The undo set is copied, not exchanged, so a second Undo gives the same tables and nothing
    // can be redone.
    TablesCopyFrom(UndoCopy());
    ShowTables(dialog);
}

void EditComponentChoose(HWND dialog, int index) {
    ColorEdit.EditComponent = 1 << index;
    // A component chosen for editing is also made visible: index 2 gives bit 4, which is added to
    // the mask.
    ColorEdit.ShowMask |= ColorEdit.EditComponent;
    CheckRadioButton(dialog, IDC_CEDIT_EDIT_FIRST, IDC_CEDIT_EDIT_FIRST + 3,
                     IDC_CEDIT_EDIT_FIRST + index);
    CheckDlgButton(dialog, IDC_CEDIT_SHOW_FIRST + index, BST_CHECKED);
    RedrawGraph(dialog, 0, kLastValue);
}

// The edited component cannot be hidden: its box is checked again.
void ShowBoxClick(HWND dialog, int index) {
    int bit = 1 << index;
    int mask = ColorEdit.ShowMask;
    if (IsDlgButtonChecked(dialog, IDC_CEDIT_SHOW_FIRST + index) == BST_CHECKED)
        mask |= bit;
    else if (bit == ColorEdit.EditComponent)
        CheckDlgButton(dialog, IDC_CEDIT_SHOW_FIRST + index, BST_CHECKED);
    else
        mask &= ~bit;
    // Clicking the edited component's box changes nothing, so the graph is not redrawn.
    if (mask == ColorEdit.ShowMask) return;
    ColorEdit.ShowMask = mask;
    RedrawGraph(dialog, 0, kLastValue);
}

// The file dialogs of Load and Save: the view directory, colour map names.
bool AskFileName(HWND dialog, bool save, char *path, int size) {
    // The file dialog takes the buffer's text as its proposed name, so it has to be empty at the
    // start.
    path[0] = '\0';
    OPENFILENAME ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.hInstance = AppInstance;
    ofn.lpstrFilter = FileFilters[save ? FilterCmapSave : FilterCmapLoad];
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = static_cast<DWORD>(size);
    ofn.lpstrInitialDir = ViewDirGet();
    ofn.lpstrTitle = save ? "Save Color Table" : "Load Color Table";
    ofn.lpstrDefExt = "CMP";
    ofn.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY
                     : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // False covers both a cancelled dialog and one that failed.
    return save ? GetSaveFileName(&ofn) != 0 : GetOpenFileName(&ofn) != 0;
}

void LoadCommand(HWND dialog) {
    char path[256];
    if (!AskFileName(dialog, false, path, sizeof path)) return;
    // The graph and the preview are refreshed only when the loader reports success.
    if (ColorEditLoadFile(ColorEdit.EditView, path)) ShowTables(dialog);
}

void SaveCommand(HWND dialog) {
    char path[256];
    if (AskFileName(dialog, true, path, sizeof path)) ColorEditSaveFile(ColorEdit.EditView, path);
}

void TablesMenu(HWND dialog) {
    HMENU menu = ColorTablesCreatePopup();
    if (!menu) return;
    POINT at;
    GetCursorPos(&at);
    // The choice is not returned here. It arrives as a WM_COMMAND with a colour table id, which
    // Command passes to BuiltinTableChoose. That message carries only the id, so the menu can be
    // destroyed straight away.
    TrackPopupMenu(menu, 0, at.x, at.y, 0, dialog, nullptr);
    ColorTablesDestroyPopup(menu);
}

// A built-in table leaves the opacity, and so the render caches, alone;
// it takes no undo copy.
void BuiltinTableChoose(HWND dialog, int id) {
    View *view = ColorEdit.EditView;
    // Because no undo copy is taken, a later Undo goes back past this table to the state before
    // the last edit that saved one.
    ColorTablesLoad(id, view->RedTable, view->GreenTable, view->BlueTable);
    PreviewRecolour(dialog);
    RedrawGraph(dialog, 0, kLastValue);
}

void FreeEditor() {
    SlicePreviewFree(ColorEdit.Preview);
    ColorEdit.Preview = nullptr;
    std::free(ColorEdit.Backup);
    ColorEdit.Backup = nullptr;
    // Clearing the view makes the handlers ignore later messages, and WM_DESTROY then finds
    // nothing left to release.
    ColorEdit.EditView = nullptr;
    ColorEdit.EditVolume = nullptr;
    ColorEdit.EditorActive = false;
    PaletteUnfreeze();
}

void Finish(HWND dialog, int result) {
    // Comes first because ending a drag draws the line or the preview, which needs the state that
    // FreeEditor clears.
    DragAbandon(dialog);
    if (result == 0 && ColorEdit.Backup) {
        // The opacity may change back with the opening tables, so what was built from the edited
        // ones is dropped too.
        EmptyArrayDiscard();
        TablesCopyFrom(OpeningCopy());
        RedrawGraph(dialog, 0, kLastValue);
    }
    FreeEditor();
    EndDialog(dialog, result);
}

// On either early exit EditView stays null, so Paint draws nothing and FreeEditor is not needed.
BOOL Open(HWND dialog, View *view) {
    ColorEdit = ColorEditState{};
    if (!view || !view->Volume) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    ColorEdit.Backup = static_cast<float *>(std::malloc(2 * kTablesFloats * sizeof(float)));
    if (!ColorEdit.Backup) {
        ErrorBox("Unable to allocate memory for dialog", nullptr);
        EndDialog(dialog, 0);
        return TRUE;
    }
    ColorEdit.Zoom[0] = {0, kLastValue};
    ColorEdit.RangeHi = kLastValue;
    // The graph's frame and the bar's stay visible around the drawing.
    ColorEdit.GraphRect = DialogItemRect(dialog, IDC_CEDIT_GRAPH, 1);
    ColorEdit.RangeBarRect = DialogItemRect(dialog, IDC_CEDIT_RANGE_BAR, 1);
    ColorEdit.PreviewRect = DialogItemRect(dialog, IDC_CEDIT_PREVIEW, 1);
    HWND scale = GetDlgItem(dialog, IDC_CEDIT_HIST_SCALE);
    SetScrollRange(scale, SB_CTL, 0, kScaleBottom, FALSE);
    SetScrollPos(scale, SB_CTL, kScaleTop - ColorEdit.HistScale, TRUE);
    const RECT &p = ColorEdit.PreviewRect;
    ColorEdit.Preview = SlicePreviewCreate(p.right - p.left, p.bottom - p.top);
    EnableWindow(GetDlgItem(dialog, IDC_CEDIT_ZOOM_IN), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_CEDIT_ZOOM_OUT), FALSE);
    // Set before ShowSlice and the table copies below, which reach the volume and the tables
    // through it.
    ColorEdit.EditView = view;
    ColorEdit.EditComponent = CompAlpha;
    ColorEdit.ShowMask = CompAlpha | CompRed | CompGreen | CompBlue;
    CheckRadioButton(dialog, IDC_CEDIT_EDIT_FIRST, IDC_CEDIT_EDIT_FIRST + 3, IDC_CEDIT_EDIT_FIRST);
    for (int i = 0; i < 4; ++i) CheckDlgButton(dialog, IDC_CEDIT_SHOW_FIRST + i, BST_CHECKED);
    ColorEdit.EditVolume = view->Volume;
    ColorEdit.MaxSlice = std::max(view->Volume->Nz - 1, 0);
    SetScrollRange(GetDlgItem(dialog, IDC_CEDIT_SLICE_SCROLL), SB_CTL, 0, ColorEdit.MaxSlice,
                   FALSE);
    // Starts in the middle: 109 slices give a MaxSlice of 108 and open on slice 54.
    ShowSlice(dialog, ColorEdit.MaxSlice / 2, "Slice #%d");
    TablesCopyTo(OpeningCopy());
    // Both sets start out equal, so Undo before the first edit changes nothing.
    TablesCopyTo(UndoCopy());
    ColorEdit.HistMax = HistogramMax(ColorEdit.EditVolume);
    return TRUE;
}

void Paint(HWND dialog) {
    PAINTSTRUCT ps;
    // BeginPaint runs even without a view, since it validates the window. Otherwise WM_PAINT would
    // keep coming.
    HDC dc = BeginPaint(dialog, &ps);
    if (ColorEdit.EditView) {
        PreviewDraw(dc);
        GraphDraw(dialog, dc, 0, kLastValue);
        RangeBarDraw(dialog, dc);
    }
    EndPaint(dialog, &ps);
}

void Activate(HWND dialog, bool active) {
    if (!active) {
        PaletteUnfreeze();
        ColorEdit.EditorActive = false;
        return;
    }
    // The order matters: the palette is released, set from the preview's image and then frozen for
    // as long as the dialog is active. Losing activation releases it for the other windows.
    PaletteUnfreeze();
    if (ColorEdit.Preview && ColorEdit.Preview->Image) {
        HDC dc = GetDC(dialog);
        PaletteAnimate(dc, ColorEdit.Preview->Image);
        ReleaseDC(dialog, dc);
    }
    PaletteFreeze();
    ColorEdit.EditorActive = true;
}

bool OnRangeBar(POINT p) {
    const RECT &bar = ColorEdit.RangeBarRect;
    // Reaches 4 pixels past either end and 2 above, so the markers can be grabbed when they stand
    // at the limits of the bar.
    return p.y >= bar.top - 2 && p.y < bar.bottom && p.x >= bar.left - 4 && p.x <= bar.right + 4;
}

void LeftDown(HWND dialog, POINT p) {
    // Pressing a second mouse button during a drag must not start another one.
    if (ColorEdit.DragMode != DragNone || !ColorEdit.EditView) return;
    if (OnRangeBar(p)) {
        int start = RangeBarX(ColorEdit.RangeLo), end = RangeBarX(ColorEdit.RangeHi);
        // The start marker is grabbed on its left side and the end marker on its right, so both
        // stay reachable when they meet. With both at x = 100, a press at 96 to 100 takes the
        // start and one at 101 to 104 the end.
        if (p.x >= start - 4 && p.x <= start)
            ColorEdit.DragMode = DragRangeStart;
        else if (p.x >= end && p.x <= end + 4)
            ColorEdit.DragMode = DragRangeEnd;
        else
            return;
        SetCapture(dialog);
        return;
    }
    bool inside = false;
    GraphPoint at = GraphPointAt(p, &inside);
    if (!inside) return;
    EmptyArrayDiscard();
    ColorEdit.DragMode = DragFreehand;
    // Saved once at the press, so Undo takes back the whole stroke and not just its last piece.
    TablesCopyTo(UndoCopy());
    SetCapture(dialog);
    // The press writes nothing itself. Move draws from this point to the next.
    ColorEdit.LineStart = at;
}

void RightDown(HWND dialog, POINT p) {
    if (ColorEdit.DragMode != DragNone || !ColorEdit.EditView) return;
    bool inside = false;
    GraphPoint at = GraphPointAt(p, &inside);
    if (!inside) return;
    EmptyArrayDiscard();
    at.Value = std::floor(at.Value);
    // Both ends are equal at first, and a line of no length draws no pixels. The first Move can
    // therefore "erase" it without leaving a mark.
    ColorEdit.LineStart = ColorEdit.LineEnd = at;
    ColorEdit.DragMode = DragLine;
    // The pointer stays over the graph, one pixel beyond it allowed.
    RECT confine = ColorEdit.GraphRect;
    // ClipCursor expects screen coordinates. The count of 2 converts the rectangle as its two
    // corner points.
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT *>(&confine), 2);
    confine.right += 1;
    confine.bottom += 1;
    ClipCursor(&confine);
    TablesCopyTo(UndoCopy());
    SetCapture(dialog);
}

void Move(HWND dialog, POINT p) {
    switch (ColorEdit.DragMode) {
    case DragFreehand: {
        GraphPoint now = GraphPointAt(p, nullptr);
        int first = 0, last = 0;
        // Joins the previous point to the new one, so a fast mouse leaves no gaps, and reports
        // which values need redrawing.
        ColorTableStroke(EditedTable(), ColorEdit.RangeLo, ColorEdit.RangeHi, ColorEdit.LineStart,
                         now, &first, &last);
        RedrawGraph(dialog, first, last);
        ColorEdit.LineStart = now;
        break;
    }
    case DragLine: {
        // The old line has to be removed while LineEnd still holds the end it was drawn with.
        RubberLineInvert(dialog);
        GraphPoint now = GraphPointAt(p, nullptr);
        now.Value = std::floor(now.Value);
        ColorEdit.LineEnd = now;
        RubberLineInvert(dialog);
        break;
    }
    case DragRangeStart:
        // Each end is stopped by the other, so RangeLo never passes RangeHi. They may meet on one
        // value.
        ColorEdit.RangeLo = std::clamp(RangeBarValueAt(p.x), 0, ColorEdit.RangeHi);
        RedrawRangeBar(dialog);
        break;
    case DragRangeEnd:
        ColorEdit.RangeHi = std::clamp(RangeBarValueAt(p.x), ColorEdit.RangeLo, kLastValue);
        RedrawRangeBar(dialog);
        break;
    default: break;
    }
}

void LeftUp(HWND dialog) {
    int mode = ColorEdit.DragMode;
    if (mode != DragFreehand && mode != DragRangeStart && mode != DragRangeEnd) return;
    // Reset before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise make DragAbandon treat
    // this normal release as an abandoned drag.
    ColorEdit.DragMode = DragNone;
    ReleaseCapture();
    if (mode == DragFreehand)
        PreviewRecolour(dialog);
    else
        ZoomInUpdate(dialog);
}

void RightUp(HWND dialog, POINT p) {
    if (ColorEdit.DragMode != DragLine) return;
    ColorEdit.DragMode = DragNone;
    ClipCursor(nullptr);
    ReleaseCapture();
    // Takes the line away at its last drawn end, before LineEnd moves to the release point.
    RubberLineInvert(dialog);
    GraphPoint end = GraphPointAt(p, nullptr);
    end.Value = std::floor(end.Value);
    ColorEdit.LineEnd = end;
    int first = 0, last = 0;
    // Until this point the line was only drawn on the screen. The table is written here, on
    // release.
    if (ColorTableLine(EditedTable(), ColorEdit.RangeLo, ColorEdit.RangeHi, ColorEdit.LineStart,
                       end, &first, &last))
        RedrawGraph(dialog, first, last);
    PreviewRecolour(dialog);
}

int ScrollTarget(int request, int thumb, int now, int top, int bottom, int page) {
    int p = now;
    switch (request) {
    case SB_LINEUP: p = now - 1; break;
    case SB_LINEDOWN: p = now + 1; break;
    case SB_PAGEUP: p = now - page; break;
    case SB_PAGEDOWN: p = now + page; break;
    case SB_THUMBPOSITION: p = thumb; break;
    case SB_TOP: p = top; break;
    case SB_BOTTOM: p = bottom; break;
    default: break;
    }
    // Holds steps that overshoot: from 3, a page of 5 upwards gives -2 and ends at 0. Requests
    // without a case, such as thumb tracking, keep the current position.
    return std::clamp(p, top, bottom);
}

void Scroll(HWND dialog, HWND bar, int request, int thumb) {
    if (!ColorEdit.EditView) return;
    if (GetDlgCtrlID(bar) == IDC_CEDIT_HIST_SCALE) {
        int now = kScaleTop - ColorEdit.HistScale;
        int p = ScrollTarget(request, thumb, now, 0, kScaleBottom, 1);
        if (p == now) return;
        SetScrollPos(bar, SB_CTL, p, TRUE);
        // Moving the bar up enlarges the histogram: position 4 gives exponent 2, so the bars are
        // four times as high.
        ColorEdit.HistScale = kScaleTop - p;
        RedrawGraph(dialog, 0, kLastValue);
        return;
    }
    if (GetDlgCtrlID(bar) == IDC_CEDIT_SLICE_SCROLL && ColorEdit.Preview) {
        int now = SlicePreviewSlice(ColorEdit.Preview);
        // A page is about a fifth of the slices, 22 for a MaxSlice of 108. The added 1 keeps it
        // from being zero in a small volume.
        int z =
            ScrollTarget(request, thumb, now, 0, ColorEdit.MaxSlice, 1 + ColorEdit.MaxSlice / 5);
        if (z != now) ShowSlice(dialog, z, "Slice # %d");
    }
}

BOOL Command(HWND dialog, int id) {
    // Without an open editor the buttons do nothing, except that OK and Cancel can still close the
    // dialog.
    if (!ColorEdit.EditView) {
        if (id == IDOK || id == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    }
    for (const TableButton &b : kTableButtons)
        if (b.Id == id) {
            TableButtonPress(dialog, b.Op);
            return TRUE;
        }
    // Relies on four consecutive ids in the order alpha, red, green, blue. The show boxes below
    // follow the same rule.
    if (id >= IDC_CEDIT_EDIT_FIRST && id < IDC_CEDIT_EDIT_FIRST + 4) {
        EditComponentChoose(dialog, id - IDC_CEDIT_EDIT_FIRST);
        return TRUE;
    }
    if (id >= IDC_CEDIT_SHOW_FIRST && id < IDC_CEDIT_SHOW_FIRST + 4) {
        ShowBoxClick(dialog, id - IDC_CEDIT_SHOW_FIRST);
        return TRUE;
    }
    if (id >= IDM_COLORTABLE_FIRST && id < IDM_COLORTABLE_FIRST + COLOR_TABLE_COUNT) {
        BuiltinTableChoose(dialog, id);
        return TRUE;
    }
    switch (id) {
    case IDOK: Finish(dialog, 1); return TRUE;
    case IDCANCEL: Finish(dialog, 0); return TRUE;
    case IDC_CEDIT_ZOOM_IN: ZoomIn(dialog); return TRUE;
    case IDC_CEDIT_ZOOM_OUT: ZoomOut(dialog); return TRUE;
    case IDC_CEDIT_UNDO: Undo(dialog); return TRUE;
    case IDC_CEDIT_LOAD: LoadCommand(dialog); return TRUE;
    case IDC_CEDIT_SAVE: SaveCommand(dialog); return TRUE;
    case IDC_CEDIT_TABLES: TablesMenu(dialog); return TRUE;
    default: return FALSE;
    }
}

// The coordinates are signed: while the mouse is captured, it can be left of or above the dialog
// and give negative values.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

// Needs an open view and an index from 0 to 3. The order matches the component bits, so bit 1 << i
// belongs to table i.
float *ColorEditTable(int i) {
    View *view = ColorEdit.EditView;
    float *tables[4] = {view->AlphaTable, view->RedTable, view->GreenTable, view->BlueTable};
    return tables[i];
}

int ColorEditComponentIndex(int component) {
    for (int i = 0; i < 4; ++i)
        if (component == 1 << i) return i;
    // A value that is not one of the four single bits falls back to alpha.
    return 0;
}

void ColorEditLoadBitmaps(HINSTANCE instance) {
    for (size_t i = 0; i < std::size(kPictures); ++i)
        if (!g_pictures[i]) g_pictures[i] = LoadBitmap(instance, kPictures[i].Name);
}

void ColorEditFreeBitmaps() {
    for (HBITMAP &b : g_pictures) {
        if (b) DeleteObject(b);
        // Cleared so that the bitmaps can be loaded again later.
        b = nullptr;
    }
}

INT_PTR ColorEditDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dialog, reinterpret_cast<View *>(lParam));
    case WM_PAINT: Paint(dialog); return TRUE;
    case WM_ACTIVATE: Activate(dialog, LOWORD(wParam) != WA_INACTIVE); return FALSE;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *request = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (!request || request->CtlType != ODT_BUTTON) return FALSE;
        OwnerButtonBitmap(request, PictureOf(static_cast<int>(request->CtlID)));
        return TRUE;
    }
    case WM_LBUTTONDOWN: LeftDown(dialog, PointOf(lParam)); return TRUE;
    case WM_RBUTTONDOWN: RightDown(dialog, PointOf(lParam)); return TRUE;
    case WM_MOUSEMOVE: Move(dialog, PointOf(lParam)); return TRUE;
    case WM_LBUTTONUP: LeftUp(dialog); return TRUE;
    case WM_RBUTTONUP: RightUp(dialog, PointOf(lParam)); return TRUE;
    case WM_CAPTURECHANGED:
        // Capture passing to the dialog itself is no loss. Otherwise the button's release may
        // never arrive here, so the drag ends now.
        if (reinterpret_cast<HWND>(lParam) != dialog) DragAbandon(dialog);
        return TRUE;
    case WM_VSCROLL:
        Scroll(dialog, reinterpret_cast<HWND>(lParam), LOWORD(wParam),
               static_cast<short>(HIWORD(wParam)));
        return TRUE;
    case WM_COMMAND: return Command(dialog, LOWORD(wParam));
    // A dialog taken down without OK or Cancel keeps the edited tables and
    // gives back what it holds.
    case WM_DESTROY:
        // After OK or Cancel the view is already cleared, so nothing is released twice.
        if (ColorEdit.EditView) {
            DragAbandon(dialog);
            FreeEditor();
        }
        return FALSE;
    default: return FALSE;
    }
}

void EditColorTable(HWND window, View *view, int) {
    INT_PTR r = DialogRun(FrameWindow, DLG_COLOR_EDIT, ColorEditDlgProc,
                          reinterpret_cast<LPARAM>(view), "Edit Color Table");
    // The dialog could not be made, so no table has changed.
    if (r == -1) return;
    if (r != 0 && view->AutoRender) {
        ViewRenderOrBlink(window, 0);
        return;
    }
    // Without a new render the existing image is kept. It only has its palette set again, since
    // the editor had set the palette from its preview. An image not rendered yet or a closed
    // window has nothing to update.
    if (view->RenderFlags & ImageInvalid || !window || !IsWindow(window)) return;
    HDC dc = GetDC(window);
    PaletteAnimate(dc, view->Pixmap);
    ReleaseDC(window, dc);
}
