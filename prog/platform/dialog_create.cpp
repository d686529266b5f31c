// Making a dialog from its template: the font and the dialog units it
// gives, the window, its menu, every control of whatever registered class
// the template names (each gets WM_SETFONT), then WM_INITDIALOG and the
// first focus.
#include <strings.h>

#include <map>
#include <memory>
#include <string>

#include "platform/dialog_internal.h"
#include "platform/menus.h"
#include "platform/resources.h"

namespace {

// Builds a dialog window from a template and keeps one record per live dialog, owned by this map.
// DialogCreate fills a record, measures its font and parks it in g_creating; DialogStateBind moves
// it into the map during CreateWindowEx, as soon as the window's first message arrives. Font
// measurement must come first, since every position and size is converted from dialog units
// through baseX and baseY. Messages sent during creation can destroy the dialog and its record, so
// the record is looked up again after them. DialogStateDrop releases the font, the menu and the
// record together.
std::map<HWND, std::unique_ptr<DialogState>> g_dialogs;
// The record of the dialog being created, until its window has a handle.
DialogState *g_creating = nullptr;

// a * b / c rounded half away from zero, in 64 bits.
int MulDivInt(int a, int b, int c) {
    // Half the divisor is added with the sign of the product, as integer division truncates toward
    // zero: 350 / 4 gives 352 / 4 = 88, and -350 / 4 gives -88.
    if (c == 0) return 0;
    long long p = (long long)a * b;
    return (int)((p + (p >= 0 ? c / 2 : -(c / 2))) / c);
}

// Sets the two base units that all later conversions depend on. Both are forced to at least 1, so
// a failed measurement cannot collapse every control to zero size.
void MeasureFont(DialogState *st) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, st->font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE sz = {0, 0};
    GetTextExtentPoint32(dc, kLetters, 52, &sz);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The mean width of the letters, rounded.
    st->baseX = ((int)sz.cx / 26 + 1) / 2;
    st->baseY = (int)tm.tmHeight;
    if (st->baseX <= 0) st->baseX = 1;
    if (st->baseY <= 0) st->baseY = 1;
}

void MakeFont(DialogState *st, const DialogTemplate *tpl) {
    if ((tpl->style & DS_SETFONT) && tpl->fontFace && tpl->fontPointSize > 0) {
        LOGFONT lf = {};
        // Points at the screen's 96 pixels per inch; negative: character height.
        lf.lfHeight = -MulDivInt(tpl->fontPointSize, 96, 72);
        lf.lfWeight = tpl->fontWeight ? tpl->fontWeight : FW_NORMAL;
        lf.lfItalic = tpl->fontItalic;
        lf.lfCharSet = tpl->fontCharSet;
        std::string face = tpl->fontFace;
        // The structure was zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
        // stays terminated even when cut.
        face.copy(lf.lfFaceName, LF_FACESIZE - 1);
        st->font = CreateFontIndirect(&lf);
        // Only a font created here is marked as owned; the stock font used as a fallback must not
        // be deleted with the dialog.
        st->ownsFont = st->font != nullptr;
    }
    if (!st->font) st->font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    MeasureFont(st);
}

// A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY. With a base of 7
// by 16, a 50 by 14 button becomes 88 by 28 pixels.
int UnitsX(const DialogState *st, int v) { return MulDivInt(v, st->baseX, 4); }
int UnitsY(const DialogState *st, int v) { return MulDivInt(v, st->baseY, 8); }

// Returns the outer window rectangle, frame and menu bar included, for a client area of the
// template's size. The order matters: the template's place, then centring, then the screen limits,
// and for a child its parent's coordinates replace all of these.
RECT PlaceDialog(const DialogState *st, const DialogTemplate *tpl, HWND owner, bool hasMenu) {
    DWORD style = tpl->style & ~WS_VISIBLE;
    RECT r = {0, 0, UnitsX(st, tpl->cx), UnitsY(st, tpl->cy)};
    AdjustWindowRectEx(&r, style, hasMenu, tpl->exStyle);
    int w = r.right - r.left, h = r.bottom - r.top;
    // The template's place is the client area's, measured from the owner's
    // client area (the screen for DS_ABSALIGN or without an owner).
    POINT origin = {0, 0};
    if (owner && !(tpl->style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
    // AdjustWindowRectEx moves left and top outward from zero, so adding them puts the client
    // area, not the frame, at the template's place.
    int x = origin.x + UnitsX(st, tpl->x) + r.left;
    int y = origin.y + UnitsY(st, tpl->y) + r.top;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (tpl->style & DS_CENTER) {
        RECT around = {0, 0, sw, sh};
        if (owner) GetWindowRect(owner, &around);
        // Centres on the owner's window, or on the screen without one: an owner from 100 to 900
        // and a width of 300 give (1000 - 300) / 2 = 350.
        x = (around.left + around.right - w) / 2;
        y = (around.top + around.bottom - h) / 2;
    }
    if (!(style & WS_CHILD)) {
        // The right and bottom limits are applied before the left and top ones, so a dialog larger
        // than the screen keeps its top left corner, and with it the caption, in view.
        if (x + w > sw) x = sw - w;
        if (y + h > sh) y = sh - h;
        if (x < 0) x = 0;
        if (y < 0) y = 0;
    } else {
        // A child dialog sits in its parent's client coordinates.
        x = UnitsX(st, tpl->x);
        y = UnitsY(st, tpl->y);
    }
    return RECT{x, y, x + w, y + h};
}

bool ClassExists(const char *name) {
    WNDCLASS wc;
    return name && GetClassInfo(nullptr, name, &wc);
}

bool IsImageStatic(const DialogItemTemplate &item) {
    if (strcasecmp(item.className, "STATIC") != 0) return false;
    UINT type = item.style & SS_TYPEMASK;
    return type == SS_ICON || type == SS_BITMAP;
}

// Creates one control; false when it could not be made.
bool CreateItem(HWND dialog, DialogState *st, const DialogItemTemplate &item) {
    if (!item.className || !ClassExists(item.className)) return false;
    bool image = IsImageStatic(item);
    // For an image static the template text names a resource, so it is not passed on as the window
    // text.
    const char *text = (!image && item.text.text) ? item.text.text : "";
    int x = UnitsX(st, item.x), y = UnitsY(st, item.y);
    int cx = UnitsX(st, item.cx), cy = UnitsY(st, item.cy);
    HWND ctl = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className, text,
                              item.style | WS_CHILD, x, y, cx, cy, dialog, (HMENU)(intptr_t)item.id,
                              st->instance, nullptr);
    if (!ctl) return false;
    // The final FALSE asks for no redraw, as the dialog is still hidden.
    SendMessage(ctl, WM_SETFONT, (WPARAM)st->font, FALSE);
    if (image) {
        const char *name = item.text.text ? item.text.text : MAKEINTRESOURCE(item.text.number);
        bool icon = (item.style & SS_TYPEMASK) == SS_ICON;
        HGDIOBJ picture =
            icon ? (HGDIOBJ)LoadIcon(st->instance, name) : (HGDIOBJ)LoadBitmap(st->instance, name);
        if (picture) {
            SendMessage(ctl, STM_TAKEIMAGE, icon ? IMAGE_ICON : IMAGE_BITMAP, (LPARAM)picture);
            // An icon static without a size of its own takes the picture's.
            if (cx == 0 || cy == 0) {
                // The icon metrics are the starting size; a bitmap replaces them with its own
                // dimensions when GetObject succeeds.
                int w = GetSystemMetrics(SM_CXICON), h = GetSystemMetrics(SM_CYICON);
                if (!icon) {
                    BITMAP bm;
                    if (GetObject((HBITMAP)picture, sizeof bm, &bm)) {
                        w = bm.bmWidth;
                        h = bm.bmHeight;
                    }
                }
                SetWindowPos(ctl, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
    // The first default push button with a nonzero id wins. It already has the default look, so it
    // is also recorded as the one drawn that way.
    if (st->defId == 0 && strcasecmp(item.className, "BUTTON") == 0 &&
        (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        st->defId = item.id;
        st->lookDefault = ctl;
    }
    return true;
}

}  // namespace

DialogState *DialogStateOf(HWND dialog) {
    auto it = g_dialogs.find(dialog);
    return it == g_dialogs.end() ? nullptr : it->second.get();
}

// Binds the record being created to its window at the window's first
// message, and drops it at the last.
DialogState *DialogStateBind(HWND dialog, UINT msg) {
    DialogState *st = DialogStateOf(dialog);
    if (!st && g_creating &&
        (msg == WM_NCCREATE || msg == WM_GETMINMAXINFO || msg == WM_NCCALCSIZE)) {
        st = g_creating;
        // The map takes ownership here, and clearing g_creating tells DialogCreate that the record
        // is no longer its to free. It also keeps a dialog created from within a handler from
        // picking up this record.
        g_dialogs[dialog].reset(st);
        g_creating = nullptr;
    }
    return st;
}

void DialogStateDrop(HWND dialog) {
    auto it = g_dialogs.find(dialog);
    if (it == g_dialogs.end()) return;
    // The pointer is valid only until the erase below, so the font and menu are released first.
    DialogState *st = it->second.get();
    // Destroyed without EndDialog: the windows its loop disabled must not
    // stay disabled.
    for (HWND h : st->disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    if (st->ownsFont) DeleteObject(st->font);
    if (st->menu) DestroyMenu(st->menu);
    g_dialogs.erase(it);
}

HWND DialogCreate(HINSTANCE instance, const DialogTemplate *tpl, HWND owner, DLGPROC proc,
                  LPARAM param, bool modal) {
    if (!tpl) return nullptr;
    ControlsRegisterClasses();
    MenusInstall();
    const char *cls = tpl->className ? tpl->className : DIALOG_CLASS;
    if (!ClassExists(cls)) return nullptr;
    if (owner && !IsWindow(owner)) owner = nullptr;
    // WS_VISIBLE is held back so that the dialog appears only once its controls exist and
    // WM_INITDIALOG has run.
    DWORD style = tpl->style & ~WS_VISIBLE;
    // A child dialog is placed directly in its owner; any other is owned by the top-level window
    // that contains it.
    HWND parent = (style & WS_CHILD) ? owner : WindowTopLevelHandle(owner);

    auto state = std::make_unique<DialogState>();
    DialogState *st = state.get();
    st->proc = proc;
    st->instance = instance;
    st->modal = modal;
    MakeFont(st, tpl);

    HMENU menu = nullptr;
    if (tpl->menu.text || tpl->menu.number)
        menu =
            LoadMenu(instance, tpl->menu.text ? tpl->menu.text : MAKEINTRESOURCE(tpl->menu.number));
    RECT place = PlaceDialog(st, tpl, parent, menu != nullptr);

    // The unique_ptr gives up the record here; from now on either the map or the orphan branch
    // below frees it.
    g_creating = state.release();
    HWND dialog = CreateWindowEx(tpl->exStyle, cls, tpl->caption ? tpl->caption : "", style,
                                 place.left, place.top, place.right - place.left,
                                 place.bottom - place.top, parent, menu, instance, nullptr);
    if (g_creating) {
        // The window never reached its first message: nobody holds the record.
        DialogState *orphan = g_creating;
        g_creating = nullptr;
        if (orphan->ownsFont) DeleteObject(orphan->font);
        delete orphan;
        if (dialog) DestroyWindow(dialog);
        if (menu) DestroyMenu(menu);
        return nullptr;
    }
    // The record does not hold the menu yet, so until st->menu is set each failure path has to
    // destroy it here.
    if (!dialog) {
        if (menu) DestroyMenu(menu);
        return nullptr;
    }
    st = DialogStateOf(dialog);
    if (!st) {
        if (menu) DestroyMenu(menu);
        return nullptr;
    }
    st->menu = menu;
    if (menu && !GetMenu(dialog)) SetMenu(dialog, menu);
    SetWindowLongPtr(dialog, DWLP_DLGPROC, (LONG_PTR)proc);
    SendMessage(dialog, WM_SETFONT, (WPARAM)st->font, FALSE);

    for (int i = 0; i < tpl->itemCount; ++i) {
        // Creating a control or sending it messages can run code that destroys the dialog, so both
        // the window and its record are checked afresh for each item.
        if (!IsWindow(dialog)) return nullptr;
        st = DialogStateOf(dialog);
        // DS_NOFAILCREATE keeps the dialog and merely skips a control that could not be made;
        // without it, one failure undoes everything.
        if (!CreateItem(dialog, st, tpl->items[i]) && !(tpl->style & DS_NOFAILCREATE)) {
            DestroyWindow(dialog);
            return nullptr;
        }
    }
    if (!IsWindow(dialog)) return nullptr;
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer asks for the focus to go to `first`; zero means the procedure has placed it
    // itself.
    LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, (WPARAM)first, param);
    if (!IsWindow(dialog)) return nullptr;
    st = DialogStateOf(dialog);
    if (setFocus && first && IsWindow(first)) DialogSetFocus(dialog, first);
    HWND focus = GetFocus();
    if (st && focus && IsChild(dialog, focus)) st->focus = focus;
    // An EndDialog during WM_INITDIALOG has set `ended`, and such a dialog is never shown.
    if ((tpl->style & WS_VISIBLE) && st && !st->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return dialog;
}

BOOL MapDialogRect(HWND dialog, RECT *r) {
    DialogState *st = DialogStateOf(dialog);
    if (!st || !r) return FALSE;
    // Each edge is converted on its own, so a rectangle's pixel width can differ by one from
    // converting its width directly.
    r->left = UnitsX(st, r->left);
    r->right = UnitsX(st, r->right);
    r->top = UnitsY(st, r->top);
    r->bottom = UnitsY(st, r->bottom);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // A temporary record lets MeasureFont do the work. Its font is a stock object, so nothing
    // needs releasing; the low word is the width and the high word the height.
    DialogState st;
    st.font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    MeasureFont(&st);
    return MAKELONG(st.baseX, st.baseY);
}
