// The font chooser: an installed family, one of four styles (the text
// drawing makes bold and italic itself where a family has no such file)
// and a size in whole points, shown in a sample as it would be drawn.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/dialog_record.h"
#include "platform/font_list.h"
#include "platform/font_match.h"
#include "platform/message_box.h"
#include "platform/resources.h"

namespace {

// The message in ReadSize spells out these limits, and the edit field accepts three characters;
// both must follow a change here.
constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 400;
constexpr int kDefaultPoints = 10;
// The size list is filled in this order, so a list index is also an index into this array.
const int kUsualSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// In list order; index bit 0 is italic, bit 1 bold.
const char *const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};

// Lives on ChooseFont's stack while the modal dialog runs. family indexes families, which must not
// be empty, and style indexes kStyles.
struct FontDialog {
    CHOOSEFONT *cf;
    std::vector<std::string> families;
    int family = 0;
    int style = 0;
    int points = kDefaultPoints;
    int dpi = 96;
    // True while ShowSize writes the edit field, so that the resulting EN_CHANGE is not taken for
    // typing.
    bool settingSize = false;
};

std::map<HWND, FontDialog *> g_dialogs;

int ScreenDpi() {
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc) ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

// Rounded to the nearest whole number, halves away from zero; both are
// small positive numbers, so nothing overflows.
int ScaleRounded(int value, int numerator, int denominator) {
    return (value * numerator + denominator / 2) / denominator;
}

// At 96 dpi, 10 points give (960 + 36) / 72 = 13 pixels. PointsOfLogFont goes back with (936 + 48)
// / 96 = 10 points.
int PixelsForPoints(int points, int dpi) { return ScaleRounded(points, dpi, 72); }

// The em height of a logical font in points. A positive or zero height
// names the cell (or the default), so the font is made and measured.
int PointsOfLogFont(const LOGFONT &lf, int dpi) {
    int em = 0;
    if (lf.lfHeight < 0) {
        // A negative height is the em height itself. Capping it before the negation keeps extreme
        // values from overflowing here or in the scaling.
        em = lf.lfHeight < -100000 ? 100000 : (int)-lf.lfHeight;
    } else {
        HDC dc = GetDC(nullptr);
        HFONT font = CreateFontIndirect(&lf);
        if (dc && font) {
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRIC tm;
            // The cell height less the internal leading is the em height.
            if (GetTextMetrics(dc, &tm)) em = (int)(tm.tmHeight - tm.tmInternalLeading);
            // The font must be out of the device context before it is deleted.
            SelectObject(dc, old);
        }
        if (font) DeleteObject(font);
        if (dc) ReleaseDC(nullptr, dc);
    }
    // Reached with zero when the font could not be made or measured.
    if (em <= 0) return kDefaultPoints;
    return std::clamp(ScaleRounded(em, 72, dpi), kMinPoints, kMaxPoints);
}

int FindFamily(const std::vector<std::string> &families, const char *name) {
    for (size_t i = 0; i < families.size(); i++)
        if (strcasecmp(families[i].c_str(), name) == 0) return (int)i;
    return -1;
}

// The listed family for a face name: itself, or what it is matched to
// when it is not installed under that name ("Arial" and the like).
int FamilyOfLogFont(const std::vector<std::string> &families, const LOGFONT &lf) {
    int i = FindFamily(families, lf.lfFaceName);
    if (i >= 0) return i;
    FontMatch match;
    if (FontMatchLogical(lf, &match)) i = FindFamily(families, match.family.c_str());
    // With no match the first family is used, which relies on the list not being empty.
    return i >= 0 ? i : 0;
}

// Used for both the sample and the final answer, so the two agree. Fields the dialog does not
// offer, such as underline, are kept from base.
LOGFONT ChosenLogFont(const FontDialog *d, const LOGFONT *base) {
    LOGFONT lf = base ? *base : LOGFONT{};
    // Negative, so that the height means the em and not the cell. The zero width lets the font
    // keep its natural proportions.
    lf.lfHeight = -PixelsForPoints(d->points, d->dpi);
    lf.lfWidth = 0;
    lf.lfWeight = (d->style & 2) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (d->style & 1) ? 1 : 0;
    memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    const std::string &face = d->families[(size_t)d->family];
    // A long name is cut one byte short of the array, leaving a nul from the memset.
    memcpy(lf.lfFaceName, face.data(), std::min(face.size(), sizeof lf.lfFaceName - 1));
    return lf;
}

// Null unless the caller set the flag; the contents of lpLogFont are then not used as a starting
// point.
const LOGFONT *InitialLogFont(const CHOOSEFONT *cf) {
    return (cf->Flags & CF_INITTOLOGFONTSTRUCT) ? cf->lpLogFont : nullptr;
}

void ShowSize(HWND dlg, FontDialog *d) {
    d->settingSize = true;
    SetDlgItemInt(dlg, CDLG_FONT_SIZE, (UINT)d->points, FALSE);
    d->settingSize = false;
    // A size outside the usual ones, such as 13, leaves -1, which clears the list's selection.
    int at = -1;
    for (size_t i = 0; i < sizeof kUsualSizes / sizeof kUsualSizes[0]; i++)
        if (kUsualSizes[i] == d->points) at = (int)i;
    SendDlgItemMessage(dlg, CDLG_FONT_SIZES, LB_SETCURSEL, (WPARAM)at, 0);
}

void RedrawSample(HWND dlg) {
    if (HWND sample = GetDlgItem(dlg, CDLG_FONT_SAMPLE)) InvalidateRect(sample, nullptr, TRUE);
}

// The size as typed; false (after telling the user) when it is no size.
bool ReadSize(HWND dlg, FontDialog *d, bool complain) {
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dlg, CDLG_FONT_SIZE, &ok, FALSE);
    // points changes only for a valid number, so while the field is empty or holds 0 or 401 the
    // sample keeps the last good size.
    if (ok && v >= (UINT)kMinPoints && v <= (UINT)kMaxPoints) {
        d->points = (int)v;
        return true;
    }
    if (complain) {
        MessageBox(dlg, "The size must be a whole number of points from 1 to 400.", "Font",
                   MB_OK | MB_ICONWARNING);
        SetFocus(GetDlgItem(dlg, CDLG_FONT_SIZE));
    }
    return false;
}

void DrawSample(HWND dlg, const FontDialog *d, const DRAWITEMSTRUCT *di) {
    HDC dc = di->hDC;
    RECT r = di->rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
    // Built from the current choices at each paint, so RedrawSample only has to invalidate the
    // control.
    LOGFONT lf = ChosenLogFont(d, InitialLogFont(d->cf));
    HFONT font = CreateFontIndirect(&lf);
    if (!font) return;
    int saved = SaveDC(dc);
    // Keeps large glyphs from painting over the one-pixel frame.
    IntersectClipRect(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    char text[64] = "";
    GetWindowText(di->hwndItem, text, sizeof text);
    DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Restoring the saved state also selects the old font back, which must happen before the
    // deletion.
    RestoreDC(dc, saved);
    DeleteObject(font);
    (void)dlg;
}

// Entries go in array order and their list positions are later used as indexes into families,
// kStyles and kUsualSizes, so these list boxes must not sort.
void InitDialog(HWND dlg, FontDialog *d) {
    for (const std::string &f : d->families)
        SendDlgItemMessage(dlg, CDLG_FONT_FACE, LB_ADDSTRING, 0, (LPARAM)f.c_str());
    for (const char *s : kStyles)
        SendDlgItemMessage(dlg, CDLG_FONT_STYLE, LB_ADDSTRING, 0, (LPARAM)s);
    for (int size : kUsualSizes) {
        std::string s = std::to_string(size);
        SendDlgItemMessage(dlg, CDLG_FONT_SIZES, LB_ADDSTRING, 0, (LPARAM)s.c_str());
    }
    SendDlgItemMessage(dlg, CDLG_FONT_SIZE, EM_LIMITTEXT, 3, 0);
    SendDlgItemMessage(dlg, CDLG_FONT_FACE, LB_SETCURSEL, (WPARAM)d->family, 0);
    SendDlgItemMessage(dlg, CDLG_FONT_STYLE, LB_SETCURSEL, (WPARAM)d->style, 0);
    ShowSize(dlg, d);
}

INT_PTR FontDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    FontDialog *d = DialogRecordFor(g_dialogs, dlg, msg, lp);
    // A message for which no record is found is left unhandled.
    if (!d) return FALSE;
    switch (msg) {
    case WM_INITDIALOG: InitDialog(dlg, d); return TRUE;
    case WM_DRAWITEM: DrawSample(dlg, d, reinterpret_cast<const DRAWITEMSTRUCT *>(lp)); return TRUE;
    case WM_COMMAND: break;
    default: return FALSE;
    }
    int id = LOWORD(wp), code = HIWORD(wp);
    switch (id) {
    case IDOK:
        // The field is read once more because points may still be an earlier size if the typed
        // text is invalid. In that case the dialog stays open.
        if (ReadSize(dlg, d, true)) EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case CDLG_FONT_FACE:
    case CDLG_FONT_STYLE:
        if (code == LBN_SELCHANGE) {
            LRESULT sel = SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0);
            // A negative answer means nothing is selected, and the earlier choice stands.
            if (sel >= 0) (id == CDLG_FONT_FACE ? d->family : d->style) = (int)sel;
            RedrawSample(dlg);
        }
        return TRUE;
    case CDLG_FONT_SIZES:
        if (code == LBN_SELCHANGE) {
            LRESULT sel = SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0);
            if (sel >= 0 && sel < (LRESULT)(sizeof kUsualSizes / sizeof kUsualSizes[0])) {
                d->points = kUsualSizes[sel];
                ShowSize(dlg, d);
                RedrawSample(dlg);
            }
        }
        return TRUE;
    case CDLG_FONT_SIZE:
        // No complaint while typing, since half-entered text is normal. Only the list selection is
        // updated here; calling ShowSize would rewrite the field under the user's hands.
        if (code == EN_CHANGE && !d->settingSize && ReadSize(dlg, d, false)) {
            int at = -1;
            for (size_t i = 0; i < sizeof kUsualSizes / sizeof kUsualSizes[0]; i++)
                if (kUsualSizes[i] == d->points) at = (int)i;
            SendDlgItemMessage(dlg, CDLG_FONT_SIZES, LB_SETCURSEL, (WPARAM)at, 0);
            RedrawSample(dlg);
        }
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// FALSE stands for cancelling as well as for bad arguments, a missing template or no fonts. The
// caller's structures are written only after OK.
BOOL ChooseFont(CHOOSEFONT *cf) {
    if (!cf || cf->lStructSize != sizeof(CHOOSEFONT) || !cf->lpLogFont) return FALSE;
    const DialogTemplate *tpl = ResourceFindDialog(nullptr, CDLG_FONT_DIALOG_TEMPLATE);
    if (!tpl) return FALSE;
    FontDialog d;
    d.cf = cf;
    d.families = FontListFamilies();
    // An empty list would leave family indexing nothing in ChosenLogFont.
    if (d.families.empty()) return FALSE;
    d.dpi = ScreenDpi();
    if (const LOGFONT *lf = InitialLogFont(cf)) {
        d.family = FamilyOfLogFont(d.families, *lf);
        // Weights from 600 up count as bold: italic with weight 700 gives 1 | 2 = 3, "Bold
        // Italic".
        d.style = (lf->lfItalic ? 1 : 0) | (lf->lfWeight >= 600 ? 2 : 0);
        d.points = PointsOfLogFont(*lf, d.dpi);
    } else {
        // A zeroed LOGFONT goes through the same matching to find a starting family; style and
        // size keep their defaults, Regular and 10 points.
        d.family = FamilyOfLogFont(d.families, LOGFONT{});
    }
    INT_PTR r = DialogBoxIndirectParam(nullptr, tpl, cf->hwndOwner, FontDialogProc, (LPARAM)&d);
    if (r != IDOK) return FALSE;
    *cf->lpLogFont = ChosenLogFont(&d, InitialLogFont(cf));
    // Counted in tenths of a point, so 12 points are stored as 120.
    cf->iPointSize = d.points * 10;
    return TRUE;
}
