// The "STATIC" class: texts (left, centred, right, with or without word
// wrap), black, grey and white rectangles and frames, etched lines, icons,
// bitmaps and owner-drawn statics. Without SS_NOTIFY a static is
// transparent to the mouse, so the dialog beneath gets the clicks. A frame
// draws only its frame and leaves what is inside to the dialog.
#include "platform/controls_internal.h"

namespace {

// One of these lives per window: StaticProc creates it at WM_NCCREATE and deletes it at
// WM_NCDESTROY. image holds either an icon or a bitmap handle, and imageType decides how it is
// drawn, returned and destroyed, so the two must change together.
struct StaticState {
    HFONT font = nullptr;
    HGDIOBJ image = nullptr;
    UINT imageType = IMAGE_ICON;
    // True only for an image handed over with STM_TAKEIMAGE. One set with STM_SETICON or
    // STM_SETIMAGE stays the caller's, and FreeImage merely forgets it.
    bool ownsImage = false;
};

UINT TypeOf(HWND hwnd) { return (UINT)GetWindowLong(hwnd, GWL_STYLE) & SS_TYPEMASK; }

// Etched lines count as frames too. Paint uses this to keep the SS_SUNKEN edge off these types.
bool IsFrame(UINT type) {
    return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME ||
           type == SS_ETCHEDFRAME || type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT;
}

bool IsText(UINT type) {
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
           type == SS_LEFTNOWORDWRAP;
}

// Picks the destroy call from imageType, so it must run before a new type is stored. With a
// borrowed image or none it just clears the fields, and a second call does nothing.
void FreeImage(StaticState *st) {
    if (st->ownsImage && st->image) {
        if (st->imageType == IMAGE_ICON)
            DestroyIcon((HICON)st->image);
        else
            DeleteObject((HBITMAP)st->image);
    }
    st->image = nullptr;
    st->ownsImage = false;
}

void DrawTextStatic(HWND hwnd, StaticState *st, HDC dc, const RECT &client, UINT type,
                    DWORD style) {
    HBRUSH bg = ControlColourBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    // The fill comes before the empty-text return, so that clearing the caption also wipes the old
    // text from the screen.
    FillRect(dc, &client, bg);
    int n = GetWindowTextLength(hwnd);
    if (n <= 0) return;
    // The extra character is room for the terminator that GetWindowText writes: a 5-character
    // caption needs 6 bytes, and the resize below cuts the string back to 5.
    std::string text((size_t)n + 1, '\0');
    GetWindowText(hwnd, &text[0], n + 1);
    text.resize((size_t)n);
    UINT format = 0;
    if (type == SS_CENTER) format |= DT_CENTER;
    if (type == SS_RIGHT) format |= DT_RIGHT;
    if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
        format |= DT_SINGLELINE;
    else
        format |= DT_WORDBREAK;
    // DT_VCENTER works only together with DT_SINGLELINE, so vertical centring turns off word wrap
    // even for SS_LEFT, SS_CENTER and SS_RIGHT.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOr(st->font));
    // The background is already filled, so the glyphs are drawn without their own background
    // boxes.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT r = client;
    if (IsWindowEnabled(hwnd)) {
        DrawText(dc, text.c_str(), -1, &r, format);
    } else {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawText(dc, text.c_str(), -1, &r, format);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void DrawImage(StaticState *st, HDC dc, const RECT &client, DWORD style) {
    if (!st->image) return;
    if (st->imageType == IMAGE_ICON) {
        int x = 0, y = 0;
        if (style & SS_CENTERIMAGE) {
            ICONINFO ii;
            if (GetIconInfo((HICON)st->image, &ii)) {
                BITMAP bm;
                GetObject(ii.hbmColor, sizeof bm, &bm);
                // The client area starts at 0, so right and bottom are its size. A 32-pixel icon
                // in a 100-pixel width goes to x = 34; in a 20-pixel width x is -6, which cuts
                // both sides equally.
                x = (client.right - bm.bmWidth) / 2;
                y = (client.bottom - bm.bmHeight) / 2;
                // GetIconInfo makes new bitmaps that belong to the caller; without these deletes
                // each repaint of a centred icon would leak them.
                DeleteObject(ii.hbmColor);
                DeleteObject(ii.hbmMask);
            }
        }
        DrawIcon(dc, x, y, (HICON)st->image);
        return;
    }
    BITMAP bm;
    if (!GetObject((HBITMAP)st->image, sizeof bm, &bm)) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, (HBITMAP)st->image);
    BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before the DC goes, since a bitmap still selected into
    // a DC cannot be selected elsewhere or properly deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
}

void Paint(HWND hwnd, StaticState *st, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    UINT type = TypeOf(hwnd);
    switch (type) {
    case SS_BLACKRECT: DrawFill(dc, client, GetSysColor(COLOR_WINDOWFRAME)); break;
    case SS_GRAYRECT: DrawFill(dc, client, GetSysColor(COLOR_BTNSHADOW)); break;
    case SS_WHITERECT: DrawFill(dc, client, GetSysColor(COLOR_BTNHIGHLIGHT)); break;
    case SS_BLACKFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
    case SS_ETCHEDFRAME: DrawEtchedFrame(dc, client); break;
    // An etched line is two pixels thick, a shadow row with a highlight row beneath it. A taller
    // control leaves the rest of its client area unpainted.
    case SS_ETCHEDHORZ: {
        RECT a = {client.left, client.top, client.right, client.top + 1};
        RECT b = {client.left, client.top + 1, client.right, client.top + 2};
        DrawFill(dc, a, GetSysColor(COLOR_BTNSHADOW));
        DrawFill(dc, b, GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    }
    case SS_ETCHEDVERT: {
        RECT a = {client.left, client.top, client.left + 1, client.bottom};
        RECT b = {client.left + 1, client.top, client.left + 2, client.bottom};
        DrawFill(dc, a, GetSysColor(COLOR_BTNSHADOW));
        DrawFill(dc, b, GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    }
    case SS_ICON:
    case SS_BITMAP: {
        HBRUSH bg = ControlColourBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
        FillRect(dc, &client, bg);
        DrawImage(st, dc, client, style);
        break;
    }
    case SS_OWNERDRAW: {
        // The control paints nothing itself here, and WM_ERASEBKGND erases nothing, so the
        // parent's WM_DRAWITEM handler has to cover the whole of rcItem, background included.
        DRAWITEMSTRUCT di = {};
        di.CtlType = ODT_STATIC;
        di.CtlID = (UINT)GetDlgCtrlID(hwnd);
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        di.hwndItem = hwnd;
        di.hDC = dc;
        di.rcItem = client;
        HWND parent = GetParent(hwnd);
        if (parent) SendMessage(parent, WM_DRAWITEM, di.CtlID, (LPARAM)&di);
        break;
    }
    // Type values outside the known set, such as 0x0011, draw no content.
    default:
        if (IsText(type)) DrawTextStatic(hwnd, st, dc, client, type, style);
        break;
    }
    // Drawn last, so the one-pixel edge lies on top of the content instead of being covered by its
    // background fill.
    if ((style & SS_SUNKEN) && !IsFrame(type)) {
        RECT r = client;
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    }
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    StaticState *st = ControlStateOf<StaticState>(hwnd);
    // Messages can arrive before the state is attached or after it is detached. They end here, so
    // the cases below, apart from WM_NCCREATE, may use st without a check.
    if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        ControlSetState(hwnd, new StaticState);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        FreeImage(st);
        // Detached before the delete, so a later message finds null and takes the early return
        // above instead of reading freed memory.
        ControlSetState(hwnd, nullptr);
        delete st;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
        // The style is read afresh on each message, so switching SS_NOTIFY at run time takes
        // effect at once.
        if (!(GetWindowLong(hwnd, GWL_STYLE) & SS_NOTIFY)) return HTTRANSPARENT;
        return HTCLIENT;
    case WM_LBUTTONDOWN:
        // A button message sent straight to the window skips the hit test, hence the second look
        // at SS_NOTIFY.
        if (GetWindowLong(hwnd, GWL_STYLE) & SS_NOTIFY) ControlNotify(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (GetWindowLong(hwnd, GWL_STYLE) & SS_NOTIFY) ControlNotify(hwnd, STN_DBLCLK);
        return 0;
    case WM_ERASEBKGND: return 1;  // Paint fills what it owns, frames nothing inside
    case WM_PAINT: return ControlPaint(hwnd, [&](HDC dc) { Paint(hwnd, st, dc); });
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETTEXT:
    case WM_ENABLE: return ControlCaptionMessage(hwnd, &st->font, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_GETICON: return st->imageType == IMAGE_ICON ? (LRESULT)st->image : 0;
    // wParam names the wanted image type; a mismatch gives 0, so a caller never receives a bitmap
    // where it asked for an icon.
    case STM_GETIMAGE: return st->imageType == (UINT)wParam ? (LRESULT)st->image : 0;
    case STM_SETICON:
    case STM_SETIMAGE:
    case STM_TAKEIMAGE: {
        // The caller gets back only an image it still owns. One owned by the control is destroyed
        // on the next line, so null is returned rather than a dead handle.
        HGDIOBJ old = st->ownsImage ? nullptr : st->image;
        FreeImage(st);
        // STM_SETICON carries the icon in wParam; the other two messages carry the type in wParam
        // and the handle in lParam.
        st->image = msg == STM_SETICON ? (HGDIOBJ)wParam : (HGDIOBJ)lParam;
        st->imageType = msg == STM_SETICON ? IMAGE_ICON : (UINT)wParam;
        st->ownsImage = msg == STM_TAKEIMAGE;
        InvalidateRect(hwnd, nullptr, TRUE);
        return (LRESULT)old;
    }
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
