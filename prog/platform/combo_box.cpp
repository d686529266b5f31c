// The "COMBOBOX" class as a drop-down list: a face showing the selected
// text (empty for "no selection") with an arrow button, and a list that
// drops below it while the user chooses. A choice the user makes sends
// CBN_SELCHANGE; CB_SETCURSEL sends nothing. The editable kinds
// (CBS_SIMPLE, CBS_DROPDOWN) behave as drop-down lists here.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls_internal.h"
#include "platform/list_items.h"

namespace {

// Starts the drop-down from the queue, so that CB_SHOWDROPDOWN returns first.
constexpr UINT kDropNow = 0x03B1;

// Created at WM_NCCREATE and deleted at WM_NCDESTROY, so it lives exactly as long as the combo
// box's window. Notifications and dispatched messages run other code that may destroy the window;
// a pointer held across them must be fetched again.
struct ComboState {
    std::vector<ListItem> items;
    int sel = -1;
    bool focus = false;
    bool dropped = false;
    // Asks the modal loop to end. Lost focus and CB_SHOWDROPDOWN set it, DropDownTrack tests it
    // before waiting for a message, and DropDownOpen clears it.
    bool closeRequested = false;
    HFONT font = nullptr;
    int listHeight = 0;  // pixels of the dropped list, from the template's height
    HWND popup = nullptr;
    int hot = -1;  // the item under the pointer in the dropped list
    // Index of the first item shown in the dropped list.
    int top = 0;
};

// Holds the combo box's handle rather than its state, so the list looks the state up on each use
// and finds none once the combo box is gone.
struct PopupState {
    HWND combo;
};

int ItemHeight(const ComboState *st) { return ControlFontLineHeight(st->font); }

int FaceHeight(const ComboState *st) { return ItemHeight(st) + 6; }

// Changes only the height, keeping position and width, because the face is always one text line
// plus 6 pixels whatever height was asked for.
void FitFace(HWND hwnd, ComboState *st) {
    RECT r;
    GetWindowRect(hwnd, &r);
    int h = FaceHeight(st);
    if (r.bottom - r.top != h)
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, h,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window is tested because the parent may have destroyed the combo box while handling an
// earlier notification.
void Notify(HWND hwnd, int code) {
    if (IsWindow(hwnd)) ControlNotify(hwnd, code);
}

void PaintFace(HWND hwnd, ComboState *st, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    bool enabled = IsWindowEnabled(hwnd) != 0;
    RECT inside = DrawSunkenBorder(dc, client);
    HBRUSH bg =
        ControlColourBrush(hwnd, dc, WM_CTLCOLORLISTBOX, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    FillRect(dc, &inside, bg);
    int arrowWidth = GetSystemMetrics(SM_CXVSCROLL);
    RECT button = inside;
    // In a box narrower than the arrow the button stops at the left edge, leaving the text no
    // room.
    button.left = std::max(inside.left, inside.right - arrowWidth);
    DrawButtonFace(dc, button, st->dropped, false);
    DrawArrowGlyph(dc, button, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT text = inside;
    text.right = button.left;
    InflateRect(&text, -1, -1);
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOr(st->font));
    SetBkMode(dc, TRANSPARENT);
    // While the list is open the highlight belongs to its hot row, so the face is drawn
    // highlighted only when closed.
    if (st->focus && !st->dropped) {
        FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    if (st->sel >= 0 && st->sel < (int)st->items.size()) {
        RECT t = text;
        t.left += 2;
        DrawText(dc, st->items[(size_t)st->sel].text.c_str(), -1, &t,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (st->focus && !st->dropped) DrawFocusRect(dc, &text);
    SelectObject(dc, oldFont);
}

// Counts whole rows: a list height of 100 with 16-pixel items gives 6, cut to 4 when there are
// only 4 items. At least one row remains, so an empty combo box still drops a blank list.
int VisibleRows(const ComboState *st) {
    int rows = std::max(1, st->listHeight / ItemHeight(st));
    return std::min(rows, std::max(1, (int)st->items.size()));
}

void PaintList(HWND popup, ComboState *st, HDC dc) {
    RECT client;
    GetClientRect(popup, &client);
    DrawFill(dc, client, GetSysColor(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOr(st->font));
    SetBkMode(dc, TRANSPARENT);
    int h = ItemHeight(st);
    for (int i = st->top; i < (int)st->items.size(); ++i) {
        int y = (i - st->top) * h;
        // Rows below the visible part are skipped, so the cost depends on the rows shown and not
        // on the number of items.
        if (y >= client.bottom) break;
        RECT row = {client.left, y, client.right, y + h};
        bool hot = i == st->hot;
        if (hot) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::string &s = st->items[(size_t)i].text;
        TextOut(dc, row.left + 2, y, s.c_str(), (int)s.size());
    }
    SelectObject(dc, oldFont);
}

// Moves the highlight and scrolls by the least that keeps it visible. Callers may pass any number,
// since it is clamped to the items: with 5 rows and `top` at 0, item 7 gives top = 7 - 5 + 1 = 3,
// showing items 3 to 7. An empty list changes nothing.
void SetHot(ComboState *st, int hot) {
    int n = (int)st->items.size();
    if (n == 0) return;
    hot = std::clamp(hot, 0, n - 1);
    int rows = VisibleRows(st);
    if (hot < st->top) st->top = hot;
    if (hot >= st->top + rows) st->top = hot - rows + 1;
    st->hot = hot;
    // DropDownOpen calls this before the popup exists, when only the numbers are wanted.
    if (st->popup) {
        if (GetWindowLong(st->popup, GWL_STYLE) & WS_VSCROLL)
            SetScrollPos(st->popup, SB_VERT, st->top, TRUE);
        InvalidateRect(st->popup, nullptr, FALSE);
    }
}

// The client area in screen coordinates, without border or scroll bar, so it can be compared with
// a message's `pt`.
RECT ListScreenRect(HWND popup) {
    RECT r;
    GetClientRect(popup, &r);
    POINT p = {0, 0};
    ClientToScreen(popup, &p);
    OffsetRect(&r, p.x, p.y);
    return r;
}

// Runs the dropped list until the user chooses or leaves it; answers the
// chosen item, or -1.
// The dropped list while it is open: its popup, its geometry in rows of
// itemHeight pixels, and how the modal loop stands.
struct DropDown {
    HWND Popup = nullptr;
    int Count = 0, Rows = 0, ItemHeight = 0;
    bool Scroll = false;
    bool Running = true;
    int Chosen = -1;
};

// Opens the list below the face (above it when the screen ends below),
// owned by the combo box's top-level window, with the mouse captured by the
// combo box. False when the popup cannot be made.
bool DropDownOpen(HWND hwnd, ComboState *st, DropDown *d) {
    RECT face;
    GetWindowRect(hwnd, &face);
    d->Count = (int)st->items.size();
    d->Rows = VisibleRows(st);
    d->ItemHeight = ItemHeight(st);
    d->Scroll = d->Count > d->Rows;
    DWORD style = WS_POPUP | WS_BORDER | (d->Scroll ? WS_VSCROLL : 0);
    // Only the height is taken from the adjusted rectangle; the width stays that of the face, so
    // the two edges line up and the border is drawn inside.
    RECT want = {0, 0, face.right - face.left, d->Rows * d->ItemHeight};
    AdjustWindowRectEx(&want, style, FALSE, WS_EX_TOPMOST);
    int width = face.right - face.left, height = want.bottom - want.top;
    int y = face.bottom;
    // The list goes above only if it fits there whole. On a screen 768 high, a face from 740 to
    // 760 with a list of 100 puts it at 740 - 100 = 640.
    if (y + height > GetSystemMetrics(SM_CYSCREEN) && face.top - height >= 0) y = face.top - height;
    HWND owner = hwnd;
    for (HWND p = GetParent(owner); p; p = GetParent(owner)) owner = p;
    // The highlight starts on the selected item, or on the first when there is none. From `top` =
    // 0, SetHot scrolls just far enough: item 9 with 5 rows becomes the last visible one, with
    // `top` at 5.
    st->hot = st->sel >= 0 ? st->sel : 0;
    st->top = 0;
    SetHot(st, st->hot);
    // ComboListProc stores this record at WM_NCCREATE and deletes it at WM_NCDESTROY.
    PopupState *ps = new PopupState{hwnd};
    HWND popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, COMBO_LIST_CLASS, "", style,
                                face.left, y, width, height, owner, nullptr, nullptr, ps);
    if (!popup) {
        delete ps;
        return false;
    }
    d->Popup = popup;
    st->popup = popup;
    st->dropped = true;
    st->closeRequested = false;
    if (d->Scroll) {
        // The range ends at the last useful first row: 20 items in 5 rows scroll from 0 to 15.
        SetScrollRange(popup, SB_VERT, 0, d->Count - d->Rows, FALSE);
        SetScrollPos(popup, SB_VERT, st->top, FALSE);
    }
    // Shown without activation so that the focus, and with it the keys, stays with the combo box;
    // losing the focus would ask the list to close.
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(popup);
    UpdateWindow(hwnd);
    // DropDownTrack takes the capture leaving the combo box as a sign to close, so it must be held
    // before the loop starts.
    SetCapture(hwnd);
    return true;
}

// A press or a release: on the list it picks (a release chooses), on the
// list's scroll bar it scrolls, elsewhere a press closes the list.
void DropDownMouse(HWND hwnd, ComboState *st, DropDown *d, const MSG &msg, const RECT &list) {
    // With `top` at 3, the list starting at 200 and 16-pixel rows, a pointer at 235 is on row 3 +
    // 35 / 16 = 5.
    auto row = [&] { return st->top + (msg.pt.y - list.top) / d->ItemHeight; };
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        if (PtInRect(&list, msg.pt)) SetHot(st, row());
        break;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        RECT popupRect;
        GetWindowRect(d->Popup, &popupRect);
        if (PtInRect(&list, msg.pt)) {
            SetHot(st, row());
        } else if (PtInRect(&popupRect, msg.pt) && d->Scroll) {
            RECT barRect;
            WindowScrollBarRect(d->Popup, SB_VERT, &barRect);
            // The bar's rectangle is relative to the popup's window and is moved to the screen,
            // where the pointer's position is given.
            OffsetRect(&barRect, popupRect.left, popupRect.top);
            ScrollTrack(d->Popup, d->Popup, nullptr, SB_VERT, barRect, true, msg.pt);
            // Tracking the scroll bar can leave the capture elsewhere; without taking it back, the
            // loop would close the list on its next message.
            if (IsWindow(hwnd)) SetCapture(hwnd);
        } else {
            d->Running = false;  // a press outside the list closes it
        }
        break;
    }
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        // A release outside the list keeps it open.
        if (PtInRect(&list, msg.pt)) {
            d->Chosen = row();
            d->Running = false;
        }
        break;
    }
}

// Arrows, pages, Home and End move the highlight; Enter chooses it; Esc,
// F4, Tab and Alt+Up close the list.
void DropDownKey(ComboState *st, DropDown *d, const MSG &msg) {
    switch (msg.wParam) {
    case VK_UP:
        if (msg.message == WM_SYSKEYDOWN)
            d->Running = false;
        else
            SetHot(st, st->hot - 1);
        break;
    case VK_DOWN: SetHot(st, st->hot + 1); break;
    // A page moves one row less than is visible, so that one row stays in sight: 5 rows move the
    // highlight by 4. SetHot stops it at either end.
    case VK_PRIOR: SetHot(st, st->hot - (d->Rows - 1)); break;
    case VK_NEXT: SetHot(st, st->hot + (d->Rows - 1)); break;
    case VK_HOME: SetHot(st, 0); break;
    case VK_END: SetHot(st, d->Count - 1); break;
    case VK_RETURN:
        d->Chosen = st->hot;
        d->Running = false;
        break;
    case VK_ESCAPE:
    case VK_F4:
    case VK_TAB: d->Running = false; break;
    default: break;
    }
}

// The list's modal loop: every message goes through here until the list
// closes, the combo box goes, or something else takes the mouse.
void DropDownTrack(HWND hwnd, DropDown *d) {
    MSG msg;
    while (d->Running && IsWindow(hwnd) && IsWindow(d->Popup)) {
        // Fetched anew on each round, and again after the wait, since handlers run in between may
        // replace or remove the state.
        ComboState *st = ControlStateOf<ComboState>(hwnd);
        if (st->closeRequested || !TrackNextMessage(&msg) || !IsWindow(hwnd)) break;
        st = ControlStateOf<ComboState>(hwnd);
        // Someone took the mouse away (a box opened): leave the list.
        if (GetCapture() != hwnd && msg.message != WM_PAINT) break;
        RECT list = ListScreenRect(d->Popup);
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP: DropDownMouse(hwnd, st, d, msg, list); break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: DropDownKey(st, d, msg); break;
        // These are swallowed. A typed character, for one, would otherwise reach ComboBoxProc and
        // change the selection beneath the open list.
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: break;
        // Painting, timers and the rest go to their windows as usual, so the program stays alive
        // while the list is open.
        default: DispatchMessage(&msg); break;
        }
    }
}

// Opens, tracks and closes the list, returning the chosen index or -1. It sends no notification
// and leaves `sel` alone; DropDown does both.
int RunDropDown(HWND hwnd, ComboState *st) {
    DropDown d;
    if (!DropDownOpen(hwnd, st, &d)) return -1;
    DropDownTrack(hwnd, &d);
    // Released only if still held here, so a window that has taken the mouse meanwhile keeps it.
    if (IsWindow(hwnd) && GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(d.Popup)) DestroyWindow(d.Popup);
    // The combo box may have gone during the loop; then there is no state to reset and no choice
    // to report.
    st = ControlStateOf<ComboState>(hwnd);
    if (!st) return -1;
    st->popup = nullptr;
    st->dropped = false;
    st->hot = -1;
    InvalidateRect(hwnd, nullptr, FALSE);
    // An empty list still shows one blank row, and a release or Enter there gives item 0 with a
    // count of 0, which must not become a selection.
    return d.Chosen < d.Count ? d.Chosen : -1;
}

// One complete use of the list with its notifications: CBN_DROPDOWN, CBN_CLOSEUP, then
// CBN_SELENDCANCEL, or CBN_SELENDOK followed by CBN_SELCHANGE if the item differs. Moving the
// focus and each notification can run code that destroys the combo box, so the state is fetched
// again after them and the function stops when there is none.
void DropDown(HWND hwnd, ComboState *st) {
    if (st->dropped) return;
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!(st = ControlStateOf<ComboState>(hwnd))) return;
    Notify(hwnd, CBN_DROPDOWN);
    if (!(st = ControlStateOf<ComboState>(hwnd))) return;
    // Read after CBN_DROPDOWN, because the parent may fill the list or change the selection while
    // handling it.
    int old = st->sel;
    int chosen = RunDropDown(hwnd, st);
    if (!(st = ControlStateOf<ComboState>(hwnd))) return;
    Notify(hwnd, CBN_CLOSEUP);
    if (!(st = ControlStateOf<ComboState>(hwnd))) return;
    if (chosen < 0) {
        Notify(hwnd, CBN_SELENDCANCEL);
        return;
    }
    // Stored before the notifications, so a parent that asks for the selection while handling them
    // gets the new item.
    st->sel = chosen;
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, CBN_SELENDOK);
    if (chosen != old) Notify(hwnd, CBN_SELCHANGE);
}

// A choice made on the closed face. The index is clamped, and an unchanged selection sends
// nothing: Down on the last of 4 items asks for 4, becomes 3 and stops there.
void UserSelect(HWND hwnd, ComboState *st, int index) {
    int n = (int)st->items.size();
    if (n == 0) return;
    index = std::clamp(index, 0, n - 1);
    if (index == st->sel) return;
    st->sel = index;
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, CBN_SELCHANGE);
}

int Insert(HWND hwnd, ComboState *st, int index, const char *text) {
    // The position returned is the helper's answer, which may differ from the one asked for, and
    // the selection is passed along with the items.
    index = ListItemsInsert(st->items, index, text, &st->sel);
    InvalidateRect(hwnd, nullptr, FALSE);
    return index;
}

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ComboState *st = ControlStateOf<ComboState>(hwnd);
    // Covers messages that come before the state is stored and after it is removed, so the cases
    // below can use `st` freely.
    if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
    int n = st ? (int)st->items.size() : 0;
    int index = (int)wParam;
    switch (msg) {
    case WM_NCCREATE:
        ControlSetState(hwnd, new ComboState);
        // The scroll styles are meant for the dropped list, which takes a bar
        // whenever its items overflow; on the face they would draw a bar
        // beside it.
        SetWindowLong(hwnd, GWL_STYLE,
                      GetWindowLong(hwnd, GWL_STYLE) & ~(LONG)(WS_VSCROLL | WS_HSCROLL));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        // An open list is owned by the top-level window, so it would not go away with the combo
        // box alone.
        if (st->popup && IsWindow(st->popup)) DestroyWindow(st->popup);
        // Cleared before the delete, so later messages find no state instead of a freed one.
        ControlSetState(hwnd, nullptr);
        delete st;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
        // The template's height is that of the face and the dropped list.
        const CREATESTRUCT *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
        // A template height of 120 with 16-pixel lines gives a face of 22 and a list of 98. The
        // list never gets less than two rows.
        st->listHeight = std::max(2 * ItemHeight(st), (cs ? cs->cy : 0) - FaceHeight(st));
        FitFace(hwnd, st);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return ControlPaint(hwnd, [&](HDC dc) { PaintFace(hwnd, st, dc); });
    case WM_SETFONT: {
        // The total is taken with the old font and divided again with the new one. From 98 + 22 =
        // 120, a 20-pixel line gives a face of 26 and a list of 94.
        int total = st->listHeight + FaceHeight(st);
        st->font = (HFONT)wParam;
        st->listHeight = std::max(2 * ItemHeight(st), total - FaceHeight(st));
        FitFace(hwnd, st);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // A dialog would otherwise use the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        st->focus = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focus = false;
        // Only a request, since the list's loop is still running further up the stack and does the
        // closing itself.
        if (st->dropped) st->closeRequested = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: DropDown(hwnd, st); return 0;
    case kDropNow: DropDown(hwnd, st); return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP:
        // With nothing selected, Up picks the first item; Down does so as well, since -1 + 1 is 0.
        case VK_LEFT: UserSelect(hwnd, st, st->sel < 0 ? 0 : st->sel - 1); return 0;
        case VK_DOWN:
        case VK_RIGHT: UserSelect(hwnd, st, st->sel + 1); return 0;
        case VK_HOME: UserSelect(hwnd, st, 0); return 0;
        case VK_END: UserSelect(hwnd, st, n - 1); return 0;
        case VK_F4: DropDown(hwnd, st); return 0;
        default: break;
        }
        break;
    case WM_SYSKEYDOWN:
        // Alt with either arrow opens the list; once it is open, DropDownKey gets these keys, and
        // Alt+Up closes it.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            DropDown(hwnd, st);
            return 0;
        }
        break;
    case WM_CHAR: {
        int i = ListItemsFindTyped(st->items, st->sel, wParam);
        if (i >= 0) UserSelect(hwnd, st, i);
        return 0;
    }
    case CB_ADDSTRING: {
        const char *text = reinterpret_cast<const char *>(lParam);
        // Only CBS_SORT looks for a sorted place; otherwise the item goes to the end.
        // CB_INSERTSTRING ignores the style and uses the caller's index.
        int at =
            (GetWindowLong(hwnd, GWL_STYLE) & CBS_SORT) ? ListItemsSortedIndex(st->items, text) : n;
        return Insert(hwnd, st, at, text);
    }
    case CB_INSERTSTRING:
        // An index equal to the count is allowed and adds at the end.
        if (index > n) return CB_ERR;
        return Insert(hwnd, st, index, reinterpret_cast<const char *>(lParam));
    case CB_DELETESTRING:
        if (index < 0 || index >= n) return CB_ERR;
        ListItemsErase(st->items, index, &st->sel);
        InvalidateRect(hwnd, nullptr, FALSE);
        // Answers the number of items left, not the index removed.
        return (LRESULT)st->items.size();
    case CB_RESETCONTENT:
        st->items.clear();
        st->sel = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT: return n;
    case CB_GETLBTEXT: return ListItemsCopyText(st->items, index, reinterpret_cast<char *>(lParam));
    case CB_GETLBTEXTLEN: return ListItemsCopyText(st->items, index, nullptr);
    case CB_GETCURSEL: return st->sel;
    case CB_SETCURSEL:
        // An index outside the items, -1 included, clears the selection and answers CB_ERR, so
        // that answer also follows a deliberate clearing.
        st->sel = (index >= 0 && index < n) ? index : -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        return st->sel < 0 ? CB_ERR : st->sel;
    case CB_GETITEMDATA:
        if (index < 0 || index >= n) return CB_ERR;
        return (LRESULT)st->items[(size_t)index].data;
    case CB_SETITEMDATA:
        if (index < 0 || index >= n) return CB_ERR;
        st->items[(size_t)index].data = (ULONG_PTR)lParam;
        return CB_OKAY;
    case CB_FINDSTRING:
        return ListItemsFind(st->items, index, reinterpret_cast<const char *>(lParam), false);
    case CB_FINDSTRINGEXACT:
        return ListItemsFind(st->items, index, reinterpret_cast<const char *>(lParam), true);
    case CB_SELECTSTRING: {
        int i = ListItemsFind(st->items, index, reinterpret_cast<const char *>(lParam), false);
        // Without a match the selection stays as it was. A match sends no CBN_SELCHANGE, as the
        // program made the choice and not the user.
        if (i >= 0) {
            st->sel = i;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return i;
    }
    case CB_SHOWDROPDOWN:
        // Opening is posted and closing is flagged, so neither happens before this message
        // returns. A request for the state already in force does nothing.
        if (wParam && !st->dropped)
            PostMessage(hwnd, kDropNow, 0, 0);
        else if (!wParam && st->dropped)
            st->closeRequested = true;
        return TRUE;
    case CB_GETDROPPEDSTATE: return st->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT *out = reinterpret_cast<RECT *>(lParam);
        if (!out) return CB_ERR;
        GetWindowRect(hwnd, out);
        // Reckoned from the face and the stored list height, so it gives the same answer whether
        // the list is open or not, even when the list drops above.
        out->bottom += st->listHeight;
        return CB_OKAY;
    }
    case WM_GETTEXT: {
        char *out = reinterpret_cast<char *>(lParam);
        if (!out || wParam == 0) return 0;
        std::string s = st->sel >= 0 ? st->items[(size_t)st->sel].text : std::string();
        // `wParam` counts the closing zero: "Green" with room for 4 copies "Gre", and 3 is
        // returned.
        size_t k = std::min(s.size(), (size_t)wParam - 1);
        s.copy(out, k);
        out[k] = 0;
        return (LRESULT)k;
    }
    case WM_GETTEXTLENGTH:
        return st->sel >= 0 ? (LRESULT)st->items[(size_t)st->sel].text.size() : 0;
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The dropped list's window only paints and scrolls. Choosing is done by the combo box's modal
// loop, which holds the mouse, and both work on the same ComboState.
LRESULT ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    PopupState *ps = ControlStateOf<PopupState>(hwnd);
    switch (msg) {
    case WM_NCCREATE: {
        const CREATESTRUCT *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
        ControlSetState(hwnd, cs ? cs->lpCreateParams : nullptr);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
        ControlSetState(hwnd, nullptr);
        delete ps;
        ScrollForget(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // A click must not activate the popup, since the combo box would lose the focus and ask the
    // list to close.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
        return ControlPaint(hwnd, [&](HDC dc) {
            if (ComboState *st = ps ? ControlStateOf<ComboState>(ps->combo) : nullptr)
                PaintList(hwnd, st, dc);
        });
    case WM_VSCROLL: {
        ComboState *st = ps ? ControlStateOf<ComboState>(ps->combo) : nullptr;
        if (!st) return 0;
        int rows = VisibleRows(st), top;
        // With 20 items and 5 rows the last first row is 15; when all items fit it is 0.
        int maxTop = std::max(0, (int)st->items.size() - rows);
        if (!ListScrollRequestTop(wParam, st->top, rows, maxTop, &top)) return 0;
        // Scrolling moves only the view; the highlighted item stays the same and may leave the
        // visible rows until SetHot next runs.
        st->top = std::clamp(top, 0, maxTop);
        SetScrollPos(hwnd, SB_VERT, st->top, TRUE);
        InvalidateRect(hwnd, nullptr, FALSE);
        // Paints at once instead of waiting for the queue to run empty, so the rows keep up with
        // the scroll bar.
        UpdateWindow(hwnd);
        return 0;
    }
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
