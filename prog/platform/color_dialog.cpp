// The colour chooser: a table of basic colours, the caller's 16 custom
// colours, and the current colour with its red, green and blue numbers,
// which can be typed and added to the custom colours.
#include <cstring>
#include <map>

#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/dialog_record.h"
#include "platform/resources.h"

namespace {

constexpr int kBasicColumns = 8;
constexpr int kBasicRows = 6;
constexpr int kBasicCount = kBasicColumns * kBasicRows;
constexpr int kCustomColumns = 8;
constexpr int kCustomCount = 16;

// Light, pure, strong, dark and deep shades of eight hues, then greys.
const COLORREF kBasicColors[kBasicCount] = {
    RGB(251, 182, 182), RGB(251, 217, 182), RGB(251, 245, 182), RGB(182, 251, 182),
    RGB(182, 251, 251), RGB(182, 211, 251), RGB(211, 182, 251), RGB(251, 182, 240),
    RGB(255, 0, 0),     RGB(255, 128, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),
    RGB(0, 255, 255),   RGB(0, 0, 255),     RGB(128, 0, 255),   RGB(255, 0, 255),
    RGB(236, 19, 19),   RGB(236, 127, 19),  RGB(236, 218, 19),  RGB(19, 236, 19),
    RGB(19, 236, 236),  RGB(19, 109, 236),  RGB(109, 19, 236),  RGB(236, 19, 200),
    RGB(170, 9, 9),     RGB(170, 89, 9),    RGB(170, 156, 9),   RGB(9, 170, 9),
    RGB(9, 170, 170),   RGB(9, 76, 170),    RGB(76, 9, 170),    RGB(170, 9, 143),
    RGB(102, 0, 0),     RGB(102, 51, 0),    RGB(102, 94, 0),    RGB(0, 102, 0),
    RGB(0, 102, 102),   RGB(0, 42, 102),    RGB(42, 0, 102),    RGB(102, 0, 85),
    RGB(0, 0, 0),       RGB(64, 64, 64),    RGB(96, 96, 96),    RGB(128, 128, 128),
    RGB(160, 160, 160), RGB(192, 192, 192), RGB(224, 224, 224), RGB(255, 255, 255),
};

// The state of one open chooser. It lives on ChooseColor's stack for the modal run and works on
// copies, so the caller's colours change only after OK.
struct ColorDialog {
    CHOOSECOLOR *cc;
    COLORREF colour = 0;
    COLORREF custom[kCustomCount];
    int selected = -1;  // swatch id, -1 when the colour was typed
    // The custom slot an added colour fills: the custom swatch last
    // clicked (typing numbers after it keeps it), else the next in turn.
    int customSlot = -1;
    // Moves on from the slot last filled, wrapping after the sixteenth.
    int nextCustom = 0;
    // Set while the code itself writes the number fields, so that the EN_CHANGE they send is not
    // taken for typing.
    bool settingNumbers = false;
};

std::map<HWND, ColorDialog *> g_dialogs;

bool IsBasicSwatch(int id) {
    return id >= CDLG_COLOR_BASIC_FIRST && id < CDLG_COLOR_BASIC_FIRST + kBasicCount;
}
bool IsCustomSwatch(int id) {
    return id >= CDLG_COLOR_CUSTOM_FIRST && id < CDLG_COLOR_CUSTOM_FIRST + kCustomCount;
}

// An id outside the basic range is used as a custom index unchecked, so callers must pass an id
// from one of the two swatch ranges.
COLORREF SwatchColour(const ColorDialog *d, int id) {
    if (IsBasicSwatch(id)) return kBasicColors[id - CDLG_COLOR_BASIC_FIRST];
    return d->custom[id - CDLG_COLOR_CUSTOM_FIRST];
}

// The swatches fill the area that a hidden placeholder of the template
// marks out, in rows of `columns`.
void MakeSwatches(HWND dlg, int areaId, int firstId, int count, int columns) {
    HWND area = GetDlgItem(dlg, areaId);
    if (!area) return;
    RECT r;
    GetWindowRect(area, &r);
    POINT topLeft = {r.left, r.top};
    // GetWindowRect answers in screen coordinates, while child windows are placed in the dialog's
    // client coordinates.
    ScreenToClient(dlg, &topLeft);
    ShowWindow(area, SW_HIDE);
    // Rounds up so that a partly filled last row still gets its height: 48 swatches in 8 columns
    // make (48 + 7) / 8 = 6 rows.
    int rows = (count + columns - 1) / columns;
    int cellW = (r.right - r.left) / columns, cellH = (r.bottom - r.top) / rows;
    for (int i = 0; i < count; i++) {
        // Index 10 in 8 columns lands in column 2 of row 1, both counted from zero.
        int x = topLeft.x + (i % columns) * cellW, y = topLeft.y + (i / columns) * cellH;
        // Only the first swatch of a table is a tab stop; the arrows would
        // be the way between them, as in any group.
        DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0);
        // For a child window the menu argument carries the control id, by which clicks and drawing
        // requests are later matched to a colour.
        CreateWindowEx(0, "BUTTON", "", style, x, y, cellW, cellH, dlg,
                       (HMENU)(INT_PTR)(firstId + i), nullptr, nullptr);
    }
}

void ShowNumbers(HWND dlg, ColorDialog *d) {
    d->settingNumbers = true;
    SetDlgItemInt(dlg, CDLG_COLOR_RED, GetRValue(d->colour), FALSE);
    SetDlgItemInt(dlg, CDLG_COLOR_GREEN, GetGValue(d->colour), FALSE);
    SetDlgItemInt(dlg, CDLG_COLOR_BLUE, GetBValue(d->colour), FALSE);
    d->settingNumbers = false;
}

void Redraw(HWND dlg, int id) {
    if (HWND item = GetDlgItem(dlg, id)) InvalidateRect(item, nullptr, TRUE);
}

// Moves the ring from the old swatch to the new one; -1 leaves no swatch ringed. The sample is
// redrawn in either case, so `colour` must be set before the dialog next paints.
void Select(HWND dlg, ColorDialog *d, int id) {
    int old = d->selected;
    d->selected = id;
    if (old >= 0) Redraw(dlg, old);
    if (id >= 0) Redraw(dlg, id);
    Redraw(dlg, CDLG_COLOR_SAMPLE);
}

// Basic colours are searched first, so a colour in both tables rings the basic swatch: white finds
// the last grey even when unused custom slots are white too.
int FindSwatch(const ColorDialog *d, COLORREF c) {
    for (int i = 0; i < kBasicCount; i++)
        if (kBasicColors[i] == c) return CDLG_COLOR_BASIC_FIRST + i;
    for (int i = 0; i < kCustomCount; i++)
        if (d->custom[i] == c) return CDLG_COLOR_CUSTOM_FIRST + i;
    return -1;
}

// A number above 255 is taken as 255 and shown so.
int ReadNumber(HWND dlg, ColorDialog *d, int id) {
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dlg, id, &ok, FALSE);
    // An empty field counts as 0 and is left empty, so the user can clear it and type a new
    // number.
    if (!ok) return 0;
    if (v > 255) {
        // Without the flag, writing 255 would send EN_CHANGE and enter NumbersChanged again from
        // within itself.
        d->settingNumbers = true;
        SetDlgItemInt(dlg, id, 255, FALSE);
        d->settingNumbers = false;
        return 255;
    }
    return (int)v;
}

// Rebuilds the colour from all three fields whichever one changed, then drops the ring, even if
// the typed colour equals a swatch. `customSlot` is left alone, so the colour can still be added
// to the slot clicked before.
void NumbersChanged(HWND dlg, ColorDialog *d) {
    int r = ReadNumber(dlg, d, CDLG_COLOR_RED);
    int g = ReadNumber(dlg, d, CDLG_COLOR_GREEN);
    int b = ReadNumber(dlg, d, CDLG_COLOR_BLUE);
    d->colour = RGB(r, g, b);
    Select(dlg, d, -1);
}

void AddCustom(HWND dlg, ColorDialog *d) {
    int slot = d->customSlot >= 0 ? d->customSlot : d->nextCustom;
    d->custom[slot] = d->colour;
    // Used up by this one addition; a second press fills the following slot. After slot 15 is
    // filled, `nextCustom` is (15 + 1) % 16 = 0.
    d->customSlot = -1;
    d->nextCustom = (slot + 1) % kCustomCount;
    Select(dlg, d, CDLG_COLOR_CUSTOM_FIRST + slot);
}

// Paints from the outside in: background, optional ring in the two outer pixels, grey outline two
// pixels in, then the colour itself. The sample shares this code but shows the current colour and
// never gets a ring.
void DrawSwatch(const ColorDialog *d, const DRAWITEMSTRUCT *di) {
    HDC dc = di->hDC;
    RECT cell = di->rcItem;
    FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
    COLORREF c = di->CtlID == CDLG_COLOR_SAMPLE ? d->colour : SwatchColour(d, (int)di->CtlID);
    RECT outline = {cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2};
    if (di->CtlID != CDLG_COLOR_SAMPLE && (int)di->CtlID == d->selected) {
        // The chosen swatch stands out with a double black ring.
        RECT ring = {cell.left, cell.top, cell.right, cell.bottom};
        FrameRect(dc, &ring, (HBRUSH)GetStockObject(BLACK_BRUSH));
        RECT inner = {ring.left + 1, ring.top + 1, ring.right - 1, ring.bottom - 1};
        FrameRect(dc, &inner, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }
    FrameRect(dc, &outline, (HBRUSH)GetStockObject(GRAY_BRUSH));
    RECT face = {outline.left + 1, outline.top + 1, outline.right - 1, outline.bottom - 1};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &face, brush);
    DeleteObject(brush);
    if (di->itemState & ODS_FOCUS) {
        RECT focus = {cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
        DrawFocusRect(dc, &focus);
    }
}

void InitDialog(HWND dlg, ColorDialog *d) {
    MakeSwatches(dlg, CDLG_COLOR_BASIC_AREA, CDLG_COLOR_BASIC_FIRST, kBasicCount, kBasicColumns);
    MakeSwatches(dlg, CDLG_COLOR_CUSTOM_AREA, CDLG_COLOR_CUSTOM_FIRST, kCustomCount,
                 kCustomColumns);
    // Three digits allow up to 999, which ReadNumber then brings down to 255.
    for (int id : {CDLG_COLOR_RED, CDLG_COLOR_GREEN, CDLG_COLOR_BLUE})
        SendDlgItemMessage(dlg, id, EM_LIMITTEXT, 3, 0);
    ShowNumbers(dlg, d);
    d->selected = FindSwatch(d, d->colour);
}

INT_PTR ColorDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    // Messages that come while no record is known for the dialog are left to the default handling.
    ColorDialog *d = DialogRecordFor(g_dialogs, dlg, msg, lp);
    if (!d) return FALSE;
    switch (msg) {
    case WM_INITDIALOG: InitDialog(dlg, d); return TRUE;
    case WM_DRAWITEM: DrawSwatch(d, reinterpret_cast<const DRAWITEMSTRUCT *>(lp)); return TRUE;
    case WM_COMMAND: break;
    default: return FALSE;
    }
    int id = LOWORD(wp), code = HIWORD(wp);
    if (IsBasicSwatch(id) || IsCustomSwatch(id)) {
        if (code == BN_CLICKED) {
            d->colour = SwatchColour(d, id);
            // A click on a basic swatch forgets the custom slot, so adding then uses the next slot
            // in turn.
            d->customSlot = IsCustomSwatch(id) ? id - CDLG_COLOR_CUSTOM_FIRST : -1;
            // The fields are filled under the flag; otherwise their EN_CHANGE would reach
            // NumbersChanged and clear the selection.
            ShowNumbers(dlg, d);
            Select(dlg, d, id);
        }
        return TRUE;
    }
    switch (id) {
    case IDOK: EndDialog(dlg, IDOK); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case CDLG_COLOR_ADD_CUSTOM:
        if (code == BN_CLICKED) AddCustom(dlg, d);
        return TRUE;
    case CDLG_COLOR_RED:
    case CDLG_COLOR_GREEN:
    case CDLG_COLOR_BLUE:
        if (code == EN_CHANGE && !d->settingNumbers) NumbersChanged(dlg, d);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

BOOL ChooseColor(CHOOSECOLOR *cc) {
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLOR)) return FALSE;
    const DialogTemplate *tpl = ResourceFindDialog(nullptr, CDLG_COLOR_DIALOG_TEMPLATE);
    if (!tpl) return FALSE;
    // A local is enough because the dialog call is modal and returns only once the dialog has
    // ended.
    ColorDialog d;
    d.cc = cc;
    // Only plain colours are chosen: a palette reference's flag byte is dropped.
    d.colour = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0x00FFFFFFu) : RGB(0, 0, 0);
    // Without a caller's array the custom slots start white, and additions last only as long as
    // the dialog.
    for (int i = 0; i < kCustomCount; i++)
        d.custom[i] = cc->lpCustColors ? (cc->lpCustColors[i] & 0x00FFFFFFu) : RGB(255, 255, 255);
    INT_PTR r = DialogBoxIndirectParam(nullptr, tpl, cc->hwndOwner, ColorDialogProc, (LPARAM)&d);
    // Cancelling, or a dialog that could not run, leaves the caller's structure and custom colours
    // as they were.
    if (r != IDOK) return FALSE;
    cc->rgbResult = d.colour;
    if (cc->lpCustColors) memcpy(cc->lpCustColors, d.custom, sizeof d.custom);
    return TRUE;
}
