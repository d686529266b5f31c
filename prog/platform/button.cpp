// The "BUTTON" class: push and default push buttons, check boxes (plain,
// automatic, three-state), radio buttons (plain and automatic groups),
// group boxes and owner-drawn buttons. BN_CLICKED goes to the parent only
// when the user clicks (mouse or space bar) or BM_CLICK asks for it.
#include <string>

#include "platform/controls_internal.h"

namespace {

// Created in WM_NCCREATE and deleted in WM_NCDESTROY. The type, caption and enabled state are not
// kept here; they are read from the window whenever they are needed.
struct ButtonState {
    UINT check = BST_UNCHECKED;
    // While the mouse holds the button this follows the pointer in and out of the client area, so
    // at release it also tells whether the click counts.
    bool pressed = false;   // drawn held down
    bool tracking = false;  // the mouse holds the button
    // Set when the space bar goes down here; without it a key release is no click. Losing the
    // focus clears it.
    bool spaceDown = false;
    bool focus = false;
    HFONT font = nullptr;
    // Not owned: BM_SETIMAGE hands the previous handle back to its caller, and destroying the
    // button leaves the image alone.
    HGDIOBJ image = nullptr;  // BM_SETIMAGE: a bitmap or an icon
    UINT imageType = IMAGE_BITMAP;
};

// Side of the box of check boxes and radio buttons.
constexpr int kBoxSize = 13;

UINT TypeOf(HWND hwnd) { return (UINT)GetWindowLong(hwnd, GWL_STYLE) & BS_TYPEMASK; }

bool IsCheck(UINT type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}
bool IsRadio(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// GetWindowText writes a closing nul, so the buffer is one longer than the text and is cut back
// afterwards: "OK" reads into 3 bytes and ends with size 2.
std::string TextOf(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    std::string s((size_t)n + 1, '\0');
    GetWindowText(hwnd, &s[0], n + 1);
    s.resize((size_t)n);
    return s;
}

// The parent does the drawing. The record lives on this stack, so it is valid only until
// SendMessage returns; without a parent nothing is drawn.
void DrawOwner(HWND hwnd, ButtonState *st, HDC dc, UINT action) {
    DRAWITEMSTRUCT di = {};
    di.CtlType = ODT_BUTTON;
    di.CtlID = (UINT)GetDlgCtrlID(hwnd);
    di.itemAction = action;
    di.itemState = (st->pressed ? ODS_SELECTED : 0) | (st->focus ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    di.hwndItem = hwnd;
    di.hDC = dc;
    GetClientRect(hwnd, &di.rcItem);
    HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, WM_DRAWITEM, di.CtlID, (LPARAM)&di);
}

// An image replaces the caption altogether, even when its size cannot be read. It is centred in r;
// format and enabled matter only to text.
void DrawImageOrText(HWND hwnd, ButtonState *st, HDC dc, RECT r, UINT format, bool enabled) {
    if (st->image && st->imageType == IMAGE_ICON) {
        ICONINFO ii;
        // GetIconInfo makes new bitmaps that the caller must delete, or each repaint would leak
        // two. The icon itself stays.
        if (GetIconInfo((HICON)st->image, &ii)) {
            BITMAP bm;
            GetObject(ii.hbmColor, sizeof bm, &bm);
            DrawIcon(dc, (r.left + r.right - bm.bmWidth) / 2, (r.top + r.bottom - bm.bmHeight) / 2,
                     (HICON)st->image);
            DeleteObject(ii.hbmColor);
            DeleteObject(ii.hbmMask);
        }
        return;
    }
    if (st->image && st->imageType == IMAGE_BITMAP) {
        BITMAP bm;
        if (GetObject((HBITMAP)st->image, sizeof bm, &bm)) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, (HBITMAP)st->image);
            // Centres the bitmap: with r from 3 to 77 and a width of 16, the left edge is (3 + 77
            // - 16) / 2 = 32. A bitmap larger than r spills evenly over both sides.
            BitBlt(dc, (r.left + r.right - bm.bmWidth) / 2, (r.top + r.bottom - bm.bmHeight) / 2,
                   bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            // The bitmap must leave the memory DC before that DC goes, so that its owner can
            // select or delete it later.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        return;
    }
    std::string text = TextOf(hwnd);
    DrawControlText(dc, text.c_str(), r, format, !enabled);
}

void DrawPush(HWND hwnd, ButtonState *st, HDC dc, const RECT &client) {
    bool enabled = IsWindowEnabled(hwnd) != 0;
    bool isDefault = TypeOf(hwnd) == BS_DEFPUSHBUTTON;
    DrawButtonFace(dc, client, st->pressed, isDefault);
    RECT r = client;
    InflateRect(&r, -3, -3);
    // Only the contents shift when pressed; the focus rectangle below is taken from client and
    // stays where it is.
    if (st->pressed) OffsetRect(&r, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawImageOrText(hwnd, st, dc, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    if (st->focus) {
        RECT f = client;
        InflateRect(&f, -4, -4);
        DrawFocusRect(dc, &f);
    }
}

// Draws the background, the box with its mark, the label beside it and last the focus rectangle.
// Draw must have selected the font already, since the label is measured here.
void DrawCheckOrRadio(HWND hwnd, ButtonState *st, HDC dc, const RECT &client, bool radio) {
    bool enabled = IsWindowEnabled(hwnd) != 0;
    HBRUSH bg = ControlColourBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    FillRect(dc, &client, bg);
    bool boxRight = (GetWindowLong(hwnd, GWL_STYLE) & BS_LEFTTEXT) != 0;
    // Centres the box vertically: a client height of 20 gives (20 - 13) / 2 = 3, so the box covers
    // rows 3 up to 16.
    int top = (client.top + client.bottom - kBoxSize) / 2;
    RECT box;
    if (boxRight)
        SetRect(&box, client.right - kBoxSize, top, client.right, top + kBoxSize);
    else
        SetRect(&box, client.left, top, client.left + kBoxSize, top + kBoxSize);
    // A pressed or disabled box loses its window colour, which is how a held button shows before
    // its check changes.
    COLORREF face = GetSysColor(st->pressed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    COLORREF mark = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (radio) {
        HBRUSH fill = CreateSolidBrush(face);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (st->check == BST_CHECKED) {
            HBRUSH dot = CreateSolidBrush(mark);
            SelectObject(dc, dot);
            SelectObject(dc, GetStockObject(NULL_PEN));
            // An inset of 4 on each side of the 13 pixel box leaves a 5 pixel dot; the null pen
            // keeps an outline from being added.
            Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
            // Puts the fill brush back first, because a brush should not be deleted while it is
            // selected. The same holds for the pen and fill below.
            SelectObject(dc, fill);
            DeleteObject(dot);
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(fill);
        DeleteObject(pen);
    } else {
        RECT inside = DrawSunkenBorder(dc, box);
        // The third state has a grey ground and a grey mark, whether or not the button is pressed
        // or enabled.
        DrawFill(dc, inside, st->check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNFACE) : face);
        if (st->check != BST_UNCHECKED)
            DrawCheckGlyph(dc, inside,
                           st->check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNSHADOW) : mark);
    }
    RECT text = client;
    if (boxRight)
        text.right = box.left - 4;
    else
        text.left = box.right + 4;
    UINT format = DT_VCENTER | DT_SINGLELINE | (boxRight ? DT_RIGHT : DT_LEFT);
    DrawImageOrText(hwnd, st, dc, text, format, enabled);
    if (st->focus) {
        std::string s = TextOf(hwnd);
        RECT calc = text;
        // DT_CALCRECT only measures: it resizes calc to the text and draws nothing.
        DrawText(dc, s.c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE);
        int h = calc.bottom - calc.top, w = calc.right - calc.left;
        RECT f;
        // Leaves one pixel around the centred text. With text from 0 to 20 and h = 14 the letters
        // cover 3 to 17 and the rectangle 2 to 18.
        f.top = (text.top + text.bottom - h) / 2 - 1;
        f.bottom = f.top + h + 2;
        f.left = boxRight ? text.right - w - 1 : text.left - 1;
        f.right = f.left + w + 2;
        if (!s.empty()) DrawFocusRect(dc, &f);
    }
}

void DrawGroupBox(HWND hwnd, ButtonState *, HDC dc, const RECT &client) {
    // Only the frame and the caption: the controls inside are siblings that
    // may be drawn before the group box.
    std::string text = TextOf(hwnd);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    RECT frame = client;
    // The top edge runs through the middle of the caption: a 16 pixel font puts it 8 pixels down.
    frame.top += tm.tmHeight / 2;
    DrawEtchedFrame(dc, frame);
    if (text.empty()) return;
    RECT calc = {0, 0, 0, 0};
    DrawText(dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    // Leaves 2 pixels on either side of the caption. If client.left is 0 and the text is 40 wide,
    // the label spans 8 to 52 and the text 10 to 50.
    RECT label = {client.left + 8, client.top, client.left + 8 + (calc.right - calc.left) + 4,
                  client.top + tm.tmHeight};
    HBRUSH bg = ControlColourBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    // Filling the label cuts a gap in the frame line, so it has to come after the frame and before
    // the text.
    FillRect(dc, &label, bg);
    label.left += 2;
    DrawControlText(dc, text.c_str(), label, DT_LEFT | DT_SINGLELINE, !IsWindowEnabled(hwnd));
}

// Both WM_PAINT and the immediate redraws come through here. The action matters only to
// owner-drawn buttons, whose parent gets it in WM_DRAWITEM.
void Draw(HWND hwnd, ButtonState *st, HDC dc, UINT action) {
    RECT client;
    GetClientRect(hwnd, &client);
    UINT type = TypeOf(hwnd);
    if (type == BS_OWNERDRAW) {
        DrawOwner(hwnd, st, dc, action);
        return;
    }
    // Selected before any drawing because the helpers measure text with it, and put back at the
    // end because the DC is the caller's.
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOr(st->font));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (type == BS_GROUPBOX)
        DrawGroupBox(hwnd, st, dc, client);
    else if (IsCheck(type))
        DrawCheckOrRadio(hwnd, st, dc, client, false);
    else if (IsRadio(type))
        DrawCheckOrRadio(hwnd, st, dc, client, true);
    else
        DrawPush(hwnd, st, dc, client);
    SelectObject(dc, oldFont);
}

// Draws at once (a press, a focus change), as the user expects to see it
// before the click's command runs.
void Redraw(HWND hwnd, ButtonState *st, UINT action) {
    // The state has already been changed by the caller, so a hidden button shows it at its next
    // paint.
    if (!IsWindowVisible(hwnd)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    Draw(hwnd, st, dc, action);
    ReleaseDC(hwnd, dc);
}

void SetPressed(HWND hwnd, ButtonState *st, bool pressed) {
    // Mouse moves and key repeats arrive in streams; only a real change, such as the pointer
    // crossing the edge, redraws.
    if (st->pressed == pressed) return;
    st->pressed = pressed;
    Redraw(hwnd, st, ODA_SELECT);
}

// Tells the parent nothing, so BM_SETCHECK can change the mark without causing a BN_CLICKED.
void SetCheck(HWND hwnd, ButtonState *st, UINT check) {
    if (st->check == check) return;
    st->check = check;
    Redraw(hwnd, st, ODA_DRAWENTIRE);
}

// What a click does before the parent hears of it.
void Click(HWND hwnd) {
    ButtonState *st = ControlStateOf<ButtonState>(hwnd);
    if (!st) return;
    switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        SetCheck(hwnd, st, st->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    // Cycles unchecked, checked, indeterminate and back: 0, 1, 2, then (2 + 1) % 3 = 0.
    case BS_AUTO3STATE: SetCheck(hwnd, st, (st->check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
        for (HWND other : ControlGroupOf(hwnd)) {
            if (other == hwnd) continue;
            char cls[16];
            GetClassName(other, cls, sizeof cls);
            // The type bits mean something else in other window classes, so the class name must
            // match too before the message is sent.
            if ((GetWindowLong(other, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                std::string(cls) == "BUTTON")
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        SetCheck(hwnd, st, BST_CHECKED);
        break;
    // Plain check boxes and radio buttons keep their mark here; the parent changes it with
    // BM_SETCHECK if it wants to.
    default: break;
    }
    // Comes after the check has changed, so a parent that asks with BM_GETCHECK sees the new
    // value. The parent may destroy the button in its handler, so st must not be used after this.
    ControlNotify(hwnd, BN_CLICKED);
}

// Tells the dialog manager how to treat the button. A group box answers as static, and only push
// and owner-drawn types say whether they are the default.
LRESULT DlgCode(HWND hwnd) {
    UINT type = TypeOf(hwnd);
    if (type == BS_GROUPBOX) return DLGC_STATIC;
    if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ButtonState *st = ControlStateOf<ButtonState>(hwnd);
    // Before WM_NCCREATE and after WM_NCDESTROY there is no state, and the cases below use st
    // without testing it.
    if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        ControlSetState(hwnd, new ButtonState);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        // Detached before the delete, so a later message finds no state rather than a freed one.
        ControlSetState(hwnd, nullptr);
        delete st;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Claims the erase without doing it, which avoids flicker; the drawing code fills the areas it
    // needs.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return ControlPaint(hwnd, [&](HDC dc) { Draw(hwnd, st, dc, ODA_DRAWENTIRE); });
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETTEXT:
    case WM_ENABLE: return ControlCaptionMessage(hwnd, &st->font, msg, wParam, lParam);
    case WM_GETDLGCODE: return DlgCode(hwnd);
    case WM_NCHITTEST:
        // A group box frames other controls; clicks inside it belong to them.
        if (TypeOf(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
        st->focus = true;
        Redraw(hwnd, st, ODA_FOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focus = false;
        st->spaceDown = false;
        // During a mouse hold the pressed look belongs to the mouse messages, which end it
        // themselves.
        if (!st->tracking) st->pressed = false;
        Redraw(hwnd, st, ODA_FOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click; treating it as a press lets both
    // count.
    case WM_LBUTTONDBLCLK:
        if (TypeOf(hwnd) == BS_GROUPBOX) return 0;
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus runs other handlers, which may destroy this button, so the state is looked up
        // again before use.
        st = ControlStateOf<ButtonState>(hwnd);
        if (!st) return 0;
        st->tracking = true;
        // With the capture, moves and the release still arrive here when the pointer has left the
        // button.
        SetCapture(hwnd);
        SetPressed(hwnd, st, true);
        return 0;
    case WM_MOUSEMOVE:
        if (st->tracking) {
            RECT client;
            GetClientRect(hwnd, &client);
            // Captured moves can lie left of or above the client area; these macros keep the sign,
            // so a low word of 0xFFFB is -5.
            POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetPressed(hwnd, st, PtInRect(&client, p) != 0);
        }
        return 0;
    case WM_LBUTTONUP:
        if (st->tracking) {
            bool inside = st->pressed;
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; that case
            // then finds nothing to cancel. The pressed state was saved first, and st is fetched
            // again because handlers have run.
            st->tracking = false;
            ReleaseCapture();
            st = ControlStateOf<ButtonState>(hwnd);
            if (!st) return 0;
            SetPressed(hwnd, st, false);
            // Releasing outside the button ends the hold without a click. The button is already
            // drawn up when the parent's command runs.
            if (inside) Click(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // Losing the capture abandons the press without a click.
        if (st->tracking) {
            st->tracking = false;
            SetPressed(hwnd, st, false);
        }
        if (msg == WM_CANCELMODE && GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && TypeOf(hwnd) != BS_GROUPBOX) {
            st->spaceDown = true;
            SetPressed(hwnd, st, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        // The click comes on release, and only if the press came here too, so a space pressed in
        // another window and released here does nothing.
        if (wParam == VK_SPACE && st->spaceDown) {
            st->spaceDown = false;
            SetPressed(hwnd, st, false);
            Click(hwnd);
            return 0;
        }
        break;
    case WM_CHAR:
        // The key messages have dealt with the space bar, so its character stops here.
        if (wParam == ' ') return 0;
        break;
    case BM_GETCHECK: return st->check;
    case BM_SETCHECK: {
        UINT type = TypeOf(hwnd);
        // Types without a mark ignore this. A wParam of 2 means indeterminate to a three-state box
        // but plain checked to the others.
        if (IsCheck(type) || IsRadio(type))
            SetCheck(hwnd, st,
                     (type == BS_3STATE || type == BS_AUTO3STATE)
                         ? (UINT)wParam % 3
                         : (wParam ? BST_CHECKED : BST_UNCHECKED));
        return 0;
    }
    case BM_GETSTATE:
        return st->check | (st->pressed ? BST_PUSHED : 0) | (st->focus ? BST_FOCUS : 0);
    // Changes the look only; it neither clicks nor takes the capture.
    case BM_SETSTATE: SetPressed(hwnd, st, wParam != 0); return 0;
    case BM_SETSTYLE: {
        // The dialog manager moves the default look between push buttons;
        // any other kind keeps its type.
        LONG style = GetWindowLong(hwnd, GWL_STYLE);
        UINT type = (UINT)wParam & BS_TYPEMASK;
        bool pushes = (TypeOf(hwnd) == BS_PUSHBUTTON || TypeOf(hwnd) == BS_DEFPUSHBUTTON) &&
                      (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
        // Replaces the type bits and keeps every other style bit, such as visibility.
        if (pushes) SetWindowLong(hwnd, GWL_STYLE, (LONG)(((DWORD)style & ~BS_TYPEMASK) | type));
        if (lParam) Redraw(hwnd, st, ODA_DRAWENTIRE);
        return 0;
    }
    case BM_CLICK:
        // Clicks without showing a press, and works even if the button lacks the focus.
        if (IsWindowEnabled(hwnd) && TypeOf(hwnd) != BS_GROUPBOX) Click(hwnd);
        return 0;
    case BM_GETIMAGE: return (LRESULT)st->image;
    case BM_SETIMAGE: {
        // The old image goes back to the caller, who must dispose of it if it is no longer wanted.
        HGDIOBJ old = st->image;
        st->image = (HGDIOBJ)lParam;
        st->imageType = (UINT)wParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return (LRESULT)old;
    }
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
