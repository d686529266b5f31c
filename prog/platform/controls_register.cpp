// Registration of the control classes and the small calls every control
// shares: notifications, fonts and colours.
#include <cctype>

#include "platform/controls_internal.h"

namespace {

void RegisterOne(const char *name, WNDPROC proc, UINT style, const char *cursor, int background,
                 int extra) {
    WNDCLASS existing;
    // A name that is already registered is left as it is, which lets ControlsRegisterClasses run
    // before each dialog.
    if (GetClassInfo(nullptr, name, &existing)) return;
    WNDCLASS wc = {};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hCursor = LoadCursor(nullptr, cursor);
    // A class brush may be a system colour index plus one, so that index 0 does not read as no
    // brush; -1 here means none.
    wc.hbrBackground = background >= 0 ? (HBRUSH)(uintptr_t)(background + 1) : nullptr;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

}  // namespace

void ControlsRegisterClasses() {
    // Controls erase their own background (their parents may colour it), so
    // none of them has a class brush.
    RegisterOne("BUTTON", ButtonProc, 0, IDC_ARROW, -1, CONTROL_EXTRA_BYTES);
    RegisterOne("STATIC", StaticProc, 0, IDC_ARROW, -1, CONTROL_EXTRA_BYTES);
    // Only classes with CS_DBLCLKS get double-click messages; for the others a quick second press
    // arrives as an ordinary button-down.
    RegisterOne("EDIT", EditProc, CS_DBLCLKS, IDC_IBEAM, -1, CONTROL_EXTRA_BYTES);
    RegisterOne("LISTBOX", ListBoxProc, CS_DBLCLKS, IDC_ARROW, -1, CONTROL_EXTRA_BYTES);
    RegisterOne("COMBOBOX", ComboBoxProc, 0, IDC_ARROW, -1, CONTROL_EXTRA_BYTES);
    RegisterOne(COMBO_LIST_CLASS, ComboListProc, 0, IDC_ARROW, -1, CONTROL_EXTRA_BYTES);
    RegisterOne("SCROLLBAR", ScrollBarProc, 0, IDC_ARROW, -1, CONTROL_EXTRA_BYTES);
    // A double click in a dialog's body reaches its procedure as one, for
    // the dialogs that take it as OK.
    RegisterOne(DIALOG_CLASS, DialogClassProc, CS_DBLCLKS, IDC_ARROW, COLOR_BTNFACE,
                DLGWINDOWEXTRA);
}

void ControlNotify(HWND control, int code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    // The call returns after the parent has handled the notification, and the parent may have
    // destroyed the control by then, so a caller must not use its state record unchecked
    // afterwards. The cast keeps the low 16 bits: LBN_ERRSPACE (-2) arrives as 0xFFFE.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), (WORD)code), (LPARAM)control);
}

HFONT ControlFontOr(HFONT font) {
    return font ? font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int ControlFontLineHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFontOr(font));
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The floor of 1 lets callers divide by the height.
    return tm.tmHeight > 0 ? (int)tm.tmHeight : 1;
}

LRESULT ControlCaptionMessage(HWND hwnd, HFONT *font, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Only the handle is kept, so the font must outlive its use by the control.
    case WM_SETFONT:
        *font = (HFONT)wParam;
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return (LRESULT)*font;
    case WM_SETTEXT: {
        // The new text is stored before the repaint is asked for.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT ControlDragEnd(UINT msg, bool *tracking) {
    bool wasTracking = *tracking;
    *tracking = false;
    // ReleaseCapture sends WM_CAPTURECHANGED back to the control at once, so the flag is cleared
    // first and the nested call finds the drag already over. A release without a drag leaves the
    // capture alone.
    if (msg == WM_LBUTTONUP && wasTracking) ReleaseCapture();
    return 0;
}

HBRUSH ControlColourBrush(HWND control, HDC dc, UINT ctlColourMsg, int sysColour) {
    // These defaults go in before the parent is asked, so that colours it sets in the DC win. The
    // caller must not delete the brush it gets, which belongs to the parent or the system.
    SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(sysColour));
    HWND parent = GetParent(control);
    HBRUSH answer =
        parent ? (HBRUSH)SendMessage(parent, ctlColourMsg, (WPARAM)dc, (LPARAM)control) : nullptr;
    return answer ? answer : GetSysColorBrush(sysColour);
}

int TextMnemonic(const char *text) {
    if (!text) return 0;
    for (const char *p = text; *p; ++p) {
        if (*p != '&') continue;
        // A doubled '&' is a literal one and both are skipped: "Save && E&xit" answers 'x'. A lone
        // '&' at the end answers 0.
        if (p[1] == '&') {
            ++p;
            continue;
        }
        return p[1] ? std::tolower((unsigned char)p[1]) : 0;
    }
    return 0;
}

std::vector<HWND> ControlGroupOf(HWND control) {
    std::vector<HWND> group;
    HWND parent = GetParent(control);
    // Without a parent the group is empty and lacks even the control itself.
    if (!parent) return group;
    HWND start = control;
    // With siblings A, B, C, D, where A and D have WS_GROUP, asking for C walks back to A and then
    // collects A, B and C. If no earlier sibling has the style, the group starts at the first one.
    while (!(GetWindowLong(start, GWL_STYLE) & WS_GROUP)) {
        HWND prev = GetWindow(start, GW_HWNDPREV);
        if (!prev) break;
        start = prev;
    }
    for (HWND h = start; h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The start usually has WS_GROUP itself, so it is exempt from the test that ends the
        // group.
        if (h != start && (GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
        group.push_back(h);
    }
    return group;
}
