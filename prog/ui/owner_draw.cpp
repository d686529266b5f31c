/*
 * Paints owner-drawn buttons and raised or sunken frames, and turns keys into scroll messages and
 * scroll requests into positions from 0 to 100. The icon and bitmap button variants pass through
 * OwnerButtonDraw, which lays down face, picture, text, bevel, focus, greying and outline in that
 * order, later parts over earlier ones. Solid areas go through Fill, whose rectangles leave out
 * their right and bottom edges. Nothing is kept between calls.
 */
#include "ui/owner_draw.h"

#include <cstring>

namespace {

const COLORREF kFace = RGB(192, 192, 192);
const COLORREF kShadow = RGB(128, 128, 128);

// A filled run of pixels: [left, right) x [top, bottom).
void Fill(HDC dc, int left, int top, int right, int bottom, int stockBrush) {
    // Very small buttons and frames give reversed or empty runs, which draw nothing.
    if (right <= left || bottom <= top) return;
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, (HBRUSH)GetStockObject(stockBrush));
}

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y, int w, int h, int sourceX) {
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, w, h, memory, sourceX, 0, SRCCOPY);
    // The caller's bitmap is taken out again before the memory DC goes, so that it can be selected
    // into another DC later.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void DrawButtonText(const DRAWITEMSTRUCT *request, int w, bool pressed) {
    char text[32];
    int n = GetWindowText(request->hwndItem, text, sizeof text);
    if (n <= 0) return;
    const RECT &rc = request->rcItem;
    // The picture starts at 4 and is w wide, so with w = 16 it ends at 20 and the text starts at
    // 24. Pressed, the whole box moves one pixel right and down, as the picture does.
    RECT box = pressed ? RECT{rc.left + w + 9, rc.top + 1, rc.right, rc.bottom}
                       : RECT{rc.left + w + 8, rc.top, rc.right - 1, rc.bottom - 1};
    HDC dc = request->hDC;
    COLORREF oldBk = SetBkColor(dc, kFace);
    int oldMode = SetBkMode(dc, OPAQUE);
    DrawText(dc, text, n, &box, DT_SINGLELINE | DT_VCENTER);
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBk);
}

void DrawBevel(HDC dc, const RECT &rc, bool pressed) {
    // One pixel in from the edge, which DrawOutline fills later. The runs overlap in the corners,
    // so their order decides the corner pixels.
    int l = rc.left + 1, t = rc.top + 1, r = rc.right - 1, b = rc.bottom - 1;
    if (pressed) {
        Fill(dc, l, t, l + 2, b, GRAY_BRUSH);
        Fill(dc, l, t, r, t + 2, GRAY_BRUSH);
        Fill(dc, l, b - 1, r, b, WHITE_BRUSH);
        Fill(dc, r - 1, t, r, b, WHITE_BRUSH);
    } else {
        Fill(dc, l, b - 2, r, b, GRAY_BRUSH);
        Fill(dc, r - 2, t, r, b, GRAY_BRUSH);
        Fill(dc, l, t, r - 1, t + 1, WHITE_BRUSH);
        Fill(dc, l, t, l + 1, b - 1, WHITE_BRUSH);
    }
}

// Greys every pixel where the 0x55/0xAA checkerboard has a 0 bit, keeping
// the rest: a pixel of the pattern's row y, column x is grey when x + y is
// even (pattern origin at the device origin, most significant bit first).
void GreyOut(HDC dc, const RECT &rc) {
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            if (((x + y) & 1) == 0) SetPixel(dc, x, y, kShadow);
}

void DrawOutline(HDC dc, const RECT &rc) {
    int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    // The four corner pixels are left out and keep what was drawn there, which rounds the button.
    Fill(dc, L + 1, T, R - 1, T + 1, BLACK_BRUSH);
    Fill(dc, L + 1, B - 1, R - 1, B, BLACK_BRUSH);
    Fill(dc, L, T + 1, L + 1, B - 1, BLACK_BRUSH);
    Fill(dc, R - 1, T + 1, R, B - 1, BLACK_BRUSH);
}

}  // namespace

void OwnerButtonDraw(const DRAWITEMSTRUCT *request, void *image, int kind, int sourceX) {
    if (!request || !request->hDC) return;
    HDC dc = request->hDC;
    const RECT &rc = request->rcItem;
    bool pressed = (request->itemState & ODS_SELECTED) != 0;
    int w = kind == OwnerButtonKindIcon ? 32 : 16;
    int h = w;
    Fill(dc, rc.left, rc.top, rc.right, rc.bottom, LTGRAY_BRUSH);
    // A button smaller than its picture gets neither picture nor text, but still its bevel and
    // outline.
    if (rc.right - rc.left >= w && rc.bottom - rc.top >= h) {
        // A 40-pixel-wide button centres a 16-pixel picture at 12, or 13 when pressed.
        int x = kind == OwnerButtonKindBitmapText ? 4 : (rc.right - rc.left - w) / 2;
        int y = (rc.bottom - rc.top - h) / 2;
        if (pressed) {
            x += 1;
            y += 1;
        }
        x += rc.left;
        y += rc.top;
        if (kind == OwnerButtonKindIcon) {
            if (image) DrawIcon(dc, x, y, (HICON)image);
        } else {
            if (image) DrawBitmapAt(dc, (HBITMAP)image, x, y, w, h, sourceX);
            if (kind == OwnerButtonKindBitmapText) DrawButtonText(request, w, pressed);
        }
    }
    DrawBevel(dc, rc, pressed);
    if (request->itemState & ODS_FOCUS) {
        RECT focus = rc;
        InflateRect(&focus, -3, -3);
        if (pressed) OffsetRect(&focus, 1, 1);
        DrawFocusRect(dc, &focus);
    }
    // Greyed before the outline, so that the outline stays solid black.
    if (request->itemState & ODS_DISABLED) GreyOut(dc, rc);
    DrawOutline(dc, rc);
}

void OwnerButtonIcon(const DRAWITEMSTRUCT *request, HICON icon) {
    OwnerButtonDraw(request, (void *)icon, OwnerButtonKindIcon, 0);
}

void OwnerButtonBitmap(const DRAWITEMSTRUCT *request, HBITMAP bitmap) {
    OwnerButtonDraw(request, (void *)bitmap, OwnerButtonKindBitmap, 0);
}

void OwnerButtonBitmapText(const DRAWITEMSTRUCT *request, HBITMAP bitmap) {
    OwnerButtonDraw(request, (void *)bitmap, OwnerButtonKindBitmapText, 0);
}

// Left and right move by a page, up and down by a line; keys not listed send nothing.
void KeyToScroll(HWND target, UINT virtualKey) {
    int request;
    switch (virtualKey) {
    case VK_PRIOR:
    case VK_LEFT: request = SB_PAGEUP; break;
    case VK_NEXT:
    case VK_RIGHT: request = SB_PAGEDOWN; break;
    case VK_END: request = SB_BOTTOM; break;
    case VK_HOME: request = SB_TOP; break;
    case VK_UP: request = SB_LINEUP; break;
    case VK_DOWN: request = SB_LINEDOWN; break;
    default: return;
    }
    SendMessage(target, WM_VSCROLL, MAKEWPARAM(request, 0), 0);
}

int ScrollPos100(int position, int request, int thumbPosition) {
    int p = position;
    switch (request) {
    case SB_LINEUP: p = position - 1; break;
    case SB_LINEDOWN: p = position + 1; break;
    case SB_PAGEUP: p = position - 10; break;
    case SB_PAGEDOWN: p = position + 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return thumbPosition;
    case SB_TOP: return 0;
    case SB_BOTTOM: return 100;
    default: return position;
    }
    // Line and page steps stop at the ends: a page down from 95 gives 105, held to 100. Thumb
    // requests have already returned their position as given.
    if (p < 0) p = 0;
    if (p > 100) p = 100;
    return p;
}

// The parts are drawn in this order, later ones over earlier ones, and the
// face last.
void DrawFrame3D(HDC dc, const RECT *rect, int sunken, int darkFace) {
    int L = rect->left, T = rect->top, R = rect->right, B = rect->bottom;
    if (sunken) {
        Fill(dc, L, T, R - 1, T + 1, DKGRAY_BRUSH);
        Fill(dc, L, T, L + 2, B - 1, DKGRAY_BRUSH);
        Fill(dc, L, T + 1, R - 1, T + 2, LTGRAY_BRUSH);
        Fill(dc, L + 1, B - 2, R, B, WHITE_BRUSH);
        Fill(dc, R - 2, T + 1, R, B, WHITE_BRUSH);
        Fill(dc, L + 1, T + 1, R - 2, B - 2, darkFace ? BLACK_BRUSH : LTGRAY_BRUSH);
    } else {
        Fill(dc, L, T, L + 2, B - 1, WHITE_BRUSH);
        Fill(dc, L, T, R - 1, T + 2, WHITE_BRUSH);
        Fill(dc, L + 1, B - 2, R, B - 1, LTGRAY_BRUSH);
        Fill(dc, L + 1, B - 1, R, B, DKGRAY_BRUSH);
        Fill(dc, R - 2, T + 1, R, B, DKGRAY_BRUSH);
        // Covers the inner column of the two-pixel dark run, so one dark column is left at the
        // right; the face is light grey here whatever darkFace says.
        Fill(dc, L + 2, T + 2, R - 1, B - 1, LTGRAY_BRUSH);
    }
}

void ClipInsideFrame3D(HDC dc, const RECT *rect, int sunken) {
    // These insets match the face DrawFrame3D fills and have to change with it: on a square from 0
    // to 8 a raised face spans 2 to 7, a sunken one 1 to 6.
    int d0 = sunken ? 1 : 2, d1 = sunken ? 2 : 1;
    HRGN rgn = CreateRectRgn(rect->left + d0, rect->top + d0, rect->right - d1, rect->bottom - d1);
    // The DC keeps a copy of the region, so it can be deleted at once.
    SelectClipRgn(dc, rgn);
    DeleteObject(rgn);
}

void DrawKnob(HDC dc, int x, int y, int sunken) {
    RECT r = {x - 4, y - 4, x + 4, y + 4};
    DrawFrame3D(dc, &r, sunken, 1);
}

void InvertSquare(HDC dc, int x, int y) {
    // The same eight-by-eight pixels as DrawKnob covers; a second call at the same position
    // restores them.
    RECT r = {x - 4, y - 4, x + 4, y + 4};
    InvertRect(dc, &r);
}
