// The "LISTBOX" class: a single-selection list of texts, unsorted or
// sorted (LBS_SORT), with tab stops (LBS_USETABSTOPS), a vertical scroll bar
// (WS_VSCROLL) and item data. The user's changes of the selection send
// LBN_SELCHANGE and double clicks LBN_DBLCLK (with LBS_NOTIFY); the
// program's own LB_SETCURSEL sends nothing.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/controls_internal.h"
#include "platform/list_items.h"

namespace {

// One per window, made in WM_NCCREATE and deleted in WM_NCDESTROY. Notifications run the program's
// code, which may change or destroy it, so code that goes on after one has to check the window
// first.
struct ListState {
    std::vector<ListItem> items;
    // Index of the selected item, -1 for none; inserting and erasing move it with its item.
    int sel = -1;
    // Index of the item drawn in the first row. It may lie out of range for a while, until
    // UpdateScroll clamps it.
    int top = 0;
    int itemHeight = 0;         // 0: from the font
    std::vector<int> tabStops;  // pixels; empty: every eight average characters
    bool focus = false;
    // True from a button press in the list until the drag ends; only then do mouse moves select.
    bool tracking = false;
    bool noRedraw = false;  // WM_SETREDRAW FALSE: changes are not shown until it is TRUE again
    // Set by WM_SETFONT and not deleted with the state, so it stays the sender's.
    HFONT font = nullptr;
};

DWORD StyleOf(HWND hwnd) { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }

int ItemHeight(const ListState *st) {
    if (st->itemHeight > 0) return st->itemHeight;
    return ControlFontLineHeight(st->font);
}

// Counts whole rows only, so a row cut off at the bottom does not count as visible. A list lower
// than one row still counts as showing one, which lets EnsureVisible put the wanted item itself at
// the top.
int VisibleCount(HWND hwnd, const ListState *st) {
    RECT r;
    GetClientRect(hwnd, &r);
    int n = (r.bottom - r.top) / ItemHeight(st);
    return n > 0 ? n : 1;
}

// The top at which the last item fills the last whole row: 12 items with 5 visible give 7. It is 0
// when everything fits, which also keeps the bounds of the clamp in UpdateScroll in order.
int MaxTop(HWND hwnd, const ListState *st) {
    return std::max(0, (int)st->items.size() - VisibleCount(hwnd, st));
}

// Has to run after whatever alters the item count, the row height or the window size, since each
// of them moves MaxTop. The clamp is done even without a scroll bar, because painting and hit
// testing start from top.
void UpdateScroll(HWND hwnd, ListState *st) {
    st->top = std::clamp(st->top, 0, MaxTop(hwnd, st));
    if (!(StyleOf(hwnd) & WS_VSCROLL)) return;
    SetScrollRange(hwnd, SB_VERT, 0, MaxTop(hwnd, st), FALSE);
    SetScrollPos(hwnd, SB_VERT, st->top, TRUE);
}

// With drawing off the clamp of top is put off as well; WM_SETREDRAW calls this again when it
// turns drawing on, which makes up for both.
void Changed(HWND hwnd, ListState *st) {
    if (st->noRedraw) return;
    UpdateScroll(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Repaint(HWND hwnd, ListState *st) {
    if (!st->noRedraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// Moves top by the least that shows the item: with top 0 and 5 rows visible, index 7 gives top 3.
// It neither updates the scroll bar nor repaints, so callers follow it with Changed.
void EnsureVisible(HWND hwnd, ListState *st, int index) {
    if (index < 0) return;
    int visible = VisibleCount(hwnd, st);
    if (index < st->top) st->top = index;
    if (index >= st->top + visible) st->top = index - visible + 1;
}

void Notify(HWND hwnd, int code) {
    if (StyleOf(hwnd) & LBS_NOTIFY) ControlNotify(hwnd, code);
}

// Tab stops in dialog units become pixels with the dialog's base units.
int DialogUnitsToPixelsX(HWND hwnd, int units) {
    RECT r = {0, 0, units, 0};
    // The parent's own font decides the size of a unit if it is a dialog; otherwise the system's
    // base units do, four horizontal units to one average character.
    HWND parent = GetParent(hwnd);
    if (parent && MapDialogRect(parent, &r)) return r.right;
    return units * LOWORD(GetDialogBaseUnits()) / 4;
}

int NextTabStop(HWND hwnd, const ListState *st, int x) {
    // No stop or a single one means evenly spaced columns. The result lies strictly beyond x: with
    // a spacing of 40, x 39 gives 40 and x 40 gives 80.
    if (st->tabStops.size() == 1 || st->tabStops.empty()) {
        int every = st->tabStops.empty() ? DialogUnitsToPixelsX(hwnd, 32) : st->tabStops[0];
        // Keeps a zero spacing out of the division below.
        if (every <= 0) return x + 1;
        return (x / every + 1) * every;
    }
    for (int stop : st->tabStops)
        if (stop > x) return stop;
    // Past the last stop a tab still advances, by one pixel.
    return x + 1;
}

// Tab positions count from x, where the text begins, not from the window's edge. The widths are
// measured with the font selected into dc, so Paint has to select it before calling this.
void DrawItemText(HWND hwnd, const ListState *st, HDC dc, int x, int y, const std::string &text) {
    if (!(StyleOf(hwnd) & LBS_USETABSTOPS)) {
        TextOut(dc, x, y, text.c_str(), (int)text.size());
        return;
    }
    size_t start = 0;
    int pos = 0;
    while (true) {
        size_t tab = text.find('\t', start);
        size_t end = tab == std::string::npos ? text.size() : tab;
        TextOut(dc, x + pos, y, text.c_str() + start, (int)(end - start));
        if (tab == std::string::npos) break;
        SIZE sz = {0, 0};
        // An empty piece, as between two tabs in a row, keeps width 0, and the second tab goes on
        // from the stop the first one reached.
        if (end > start) GetTextExtentPoint32(dc, text.c_str() + start, (int)(end - start), &sz);
        pos = NextTabStop(hwnd, st, pos + (int)sz.cx);
        start = tab + 1;
    }
}

void Paint(HWND hwnd, ListState *st, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH bg = ControlColourBrush(hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    // The whole client area is filled here because WM_ERASEBKGND answers 1 without drawing.
    FillRect(dc, &client, bg);
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOr(st->font));
    SetBkMode(dc, TRANSPARENT);
    // Read after the brush was asked for, so that a text colour set on dc during that call is used
    // for the plain rows.
    COLORREF normal = GetTextColor(dc);
    int h = ItemHeight(st);
    bool enabled = IsWindowEnabled(hwnd) != 0;
    for (int i = st->top; i < (int)st->items.size(); ++i) {
        int y = (i - st->top) * h;
        // Stops at the first row wholly below the window, so a partly visible last row is still
        // drawn.
        if (y >= client.bottom) break;
        RECT row = {client.left, y, client.right, y + h};
        bool selected = i == st->sel;
        if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, !enabled   ? GetSysColor(COLOR_GRAYTEXT)
                         : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                    : normal);
        DrawItemText(hwnd, st, dc, row.left + 2, y, st->items[(size_t)i].text);
        if (selected && st->focus) DrawFocusRect(dc, &row);
    }
    SelectObject(dc, oldFont);
}

// The result can be -1 or past the last item, so callers check it. With top 3 and rows of 16
// pixels, y 20 gives 4 and y -5 gives 2; plain division would turn -5 into row 0 and miss that the
// mouse is above the list.
int ItemAt(HWND hwnd, ListState *st, int y) {
    int index = st->top + (y < 0 ? -1 : y / ItemHeight(st));
    (void)hwnd;
    return index;
}

// A selection the user made.
void UserSelect(HWND hwnd, ListState *st, int index) {
    if (st->items.empty()) return;
    index = std::clamp(index, 0, (int)st->items.size() - 1);
    // Done even if the selection stays the same, so a key or click brings an item that was
    // scrolled away back into view.
    EnsureVisible(hwnd, st, index);
    Changed(hwnd, st);
    if (index == st->sel) return;
    // Stored before the notification, as the program may ask for LB_GETCURSEL while handling it.
    // Notify comes last because st may be gone when it returns.
    st->sel = index;
    Repaint(hwnd, st);
    Notify(hwnd, LBN_SELCHANGE);
}

int Insert(HWND hwnd, ListState *st, int index, const char *text) {
    index = ListItemsInsert(st->items, index, text, &st->sel);
    Changed(hwnd, st);
    return index;
}

// UserSelect clamps the index, so the keys need no checks at the ends. Paging moves one row less
// than a page, which keeps one row in common: with 10 visible, VK_NEXT goes from 3 to 12.
void KeyDown(HWND hwnd, ListState *st, WPARAM key) {
    int n = (int)st->items.size();
    if (n == 0) return;
    int cur = st->sel < 0 ? -1 : st->sel;
    int page = VisibleCount(hwnd, st);
    switch (key) {
    case VK_UP: UserSelect(hwnd, st, cur < 0 ? 0 : cur - 1); break;
    case VK_DOWN: UserSelect(hwnd, st, cur + 1); break;
    case VK_PRIOR: UserSelect(hwnd, st, (cur < 0 ? 0 : cur) - (page - 1)); break;
    case VK_NEXT: UserSelect(hwnd, st, (cur < 0 ? 0 : cur) + (page - 1)); break;
    case VK_HOME: UserSelect(hwnd, st, 0); break;
    case VK_END: UserSelect(hwnd, st, n - 1); break;
    default: break;
    }
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListState *st = ControlStateOf<ListState>(hwnd);
    // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get the
    // default handling.
    if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
    int n = st ? (int)st->items.size() : 0;
    // Only meaningful for the messages that pass an item index in wParam.
    int index = (int)wParam;
    switch (msg) {
    case WM_NCCREATE:
        ControlSetState(hwnd, new ListState);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        // Detached before it is deleted, so that a later message finds null instead of a freed
        // state.
        ControlSetState(hwnd, nullptr);
        delete st;
        ScrollForget(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE: UpdateScroll(hwnd, st); return 0;
    case WM_SIZE: Changed(hwnd, st); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return ControlPaint(hwnd, [&](HDC dc) { Paint(hwnd, st, dc); });
    case WM_SETFONT:
        st->font = (HFONT)wParam;
        // The row height follows the font unless LB_SETITEMHEIGHT fixed it, so the scroll range
        // may change even if no repaint is asked for.
        UpdateScroll(hwnd, st);
        if (lParam) Repaint(hwnd, st);
        return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_SETREDRAW:
        st->noRedraw = wParam == 0;
        if (wParam) Changed(hwnd, st);
        return 0;
    case WM_ENABLE: Repaint(hwnd, st); return 0;
    // Asks the dialog to leave the arrow keys and typed characters to the list.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        st->focus = true;
        Repaint(hwnd, st);
        Notify(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focus = false;
        Repaint(hwnd, st);
        Notify(hwnd, LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus sends LBN_SETFOCUS through WM_SETFOCUS, and the program may destroy the list or
        // change its items in answer; hence the state is fetched anew and its size read again
        // instead of using n.
        st = ControlStateOf<ListState>(hwnd);
        if (!st) return 0;
        int i = ItemAt(hwnd, st, GET_Y_LPARAM(lParam));
        if (i >= 0 && i < (int)st->items.size()) UserSelect(hwnd, st, i);
        if (!IsWindow(hwnd)) return 0;
        st->tracking = true;
        // With the mouse captured, moves outside the window still arrive, and a drag above the top
        // edge scrolls up one row for each move.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (st->tracking && (wParam & MK_LBUTTON)) {
            int i = ItemAt(hwnd, st, GET_Y_LPARAM(lParam));
            if (i >= 0 && i < n) UserSelect(hwnd, st, i);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE: return ControlDragEnd(msg, &st->tracking);
    case WM_LBUTTONDBLCLK: {
        int i = ItemAt(hwnd, st, GET_Y_LPARAM(lParam));
        if (i >= 0 && i < n) {
            // A double click on another item sends LBN_SELCHANGE first; the window is then
            // checked, as the program may have destroyed it.
            UserSelect(hwnd, st, i);
            if (IsWindow(hwnd)) Notify(hwnd, LBN_DBLCLK);
        }
        return 0;
    }
    case WM_KEYDOWN: KeyDown(hwnd, st, wParam); return 0;
    case WM_CHAR: {
        // The search starts after the selection and wraps round, so typing the same letter again
        // steps through the items that begin with it.
        int i = ListItemsFindTyped(st->items, st->sel, wParam);
        if (i >= 0) UserSelect(hwnd, st, i);
        return 0;
    }
    case WM_VSCROLL: {
        int top;
        if (!ListScrollRequestTop(wParam, st->top, VisibleCount(hwnd, st), MaxTop(hwnd, st), &top))
            return 0;
        // Still unclamped; Changed brings it into range, or WM_SETREDRAW does later if drawing is
        // off.
        st->top = top;
        Changed(hwnd, st);
        return 0;
    }
    case LB_ADDSTRING: {
        const char *text = reinterpret_cast<const char *>(lParam);
        int at = (StyleOf(hwnd) & LBS_SORT) ? ListItemsSortedIndex(st->items, text) : n;
        return Insert(hwnd, st, at, text);
    }
    case LB_INSERTSTRING:
        // A negative index passes and appends. LBS_SORT is not looked at here: the item goes where
        // the program puts it.
        if (index > n) return LB_ERR;
        return Insert(hwnd, st, index, reinterpret_cast<const char *>(lParam));
    case LB_DELETESTRING:
        if (index < 0 || index >= n) return LB_ERR;
        ListItemsErase(st->items, index, &st->sel);
        Changed(hwnd, st);
        // The size is read again, since n still counts the erased item.
        return (LRESULT)st->items.size();
    case LB_RESETCONTENT:
        st->items.clear();
        st->sel = -1;
        st->top = 0;
        Changed(hwnd, st);
        return 0;
    case LB_GETCOUNT: return n;
    // The -1 for a bad index is also the value of LB_ERR.
    case LB_GETTEXT: return ListItemsCopyText(st->items, index, reinterpret_cast<char *>(lParam));
    case LB_GETTEXTLEN: return ListItemsCopyText(st->items, index, nullptr);
    case LB_GETCURSEL: return st->sel;
    case LB_SETCURSEL:
        // An index out of range clears the selection as well as failing. An index of -1 clears it
        // on purpose, and also answers LB_ERR.
        if (index < -1 || index >= n) {
            st->sel = -1;
            Repaint(hwnd, st);
            return LB_ERR;
        }
        st->sel = index;
        EnsureVisible(hwnd, st, index);
        Changed(hwnd, st);
        return index < 0 ? LB_ERR : index;
    case LB_GETITEMDATA:
        if (index < 0 || index >= n) return LB_ERR;
        return (LRESULT)st->items[(size_t)index].data;
    case LB_SETITEMDATA:
        if (index < 0 || index >= n) return LB_ERR;
        st->items[(size_t)index].data = (ULONG_PTR)lParam;
        return 0;
    case LB_GETTOPINDEX: return st->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list too. An index beyond MaxTop is no error; Changed
        // pulls it back.
        if (index < 0 || index >= std::max(n, 1)) return LB_ERR;
        st->top = index;
        Changed(hwnd, st);
        return 0;
    case LB_FINDSTRING:
        return ListItemsFind(st->items, index, reinterpret_cast<const char *>(lParam), false);
    case LB_FINDSTRINGEXACT:
        return ListItemsFind(st->items, index, reinterpret_cast<const char *>(lParam), true);
    case LB_SELECTSTRING: {
        int i = ListItemsFind(st->items, index, reinterpret_cast<const char *>(lParam), false);
        if (i >= 0) {
            // Set directly instead of through UserSelect, so the program's own choice sends no
            // LBN_SELCHANGE. When nothing matches, the old selection stays.
            st->sel = i;
            EnsureVisible(hwnd, st, i);
            Changed(hwnd, st);
        }
        return i;
    }
    case LB_SETTABSTOPS: {
        st->tabStops.clear();
        const int *stops = reinterpret_cast<const int *>(lParam);
        // wParam is the number of stops. They are turned into pixels once, here; a count of 0 or a
        // null array brings back the default spacing.
        for (int i = 0; stops && i < (int)wParam; ++i)
            st->tabStops.push_back(DialogUnitsToPixelsX(hwnd, stops[i]));
        Repaint(hwnd, st);
        return TRUE;
    }
    case LB_GETITEMHEIGHT: return ItemHeight(st);
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
        // From now on the font no longer decides the row height, which is the same for all rows.
        st->itemHeight = LOWORD(lParam);
        Changed(hwnd, st);
        return 0;
    case LB_GETITEMRECT: {
        RECT *out = reinterpret_cast<RECT *>(lParam);
        if (!out || index < 0 || index >= n) return LB_ERR;
        RECT client;
        GetClientRect(hwnd, &client);
        int h = ItemHeight(st);
        // Rows scrolled out above get negative positions: with top 3 and rows of 16 pixels, item 1
        // spans -32 to -16.
        SetRect(out, client.left, (index - st->top) * h, client.right, (index - st->top + 1) * h);
        return 0;
    }
    case LB_ITEMFROMPOINT: {
        int i = ItemAt(hwnd, st, GET_Y_LPARAM(lParam));
        bool outside = i < 0 || i >= n;
        // A point off the items answers the nearest item, with 1 in the high word. An empty list
        // gives index 0 and that same mark.
        i = std::clamp(i, 0, std::max(0, n - 1));
        return MAKELONG(i, outside ? 1 : 0);
    }
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
