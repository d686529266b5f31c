// The one plain look every control and menu is drawn in: grey faces with
// white and dark-grey edges, sunken white fields, black text.
#include "platform/controls_internal.h"

namespace {

// LineTo stops one pixel short of its end point, so the pixel at (x1, y1) stays undrawn and
// callers pass an end one step beyond the last pixel they want. The old pen goes back into the DC
// before the new one is deleted, since a selected pen must not be deleted.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Top and left edges in `lt`, bottom and right in `rb`, one pixel inside r.
void Edge(HDC dc, const RECT &r, COLORREF lt, COLORREF rb) {
    // Each line leaves its end pixel to the next one. The last line runs on to left - 1 and so
    // repaints the bottom left corner: in a 10 by 10 rectangle at 0,0 the pixel (0, 9) is first
    // `lt` and ends as `rb`, as does the top right corner.
    Line(dc, r.left, r.bottom - 1, r.left, r.top, lt);
    Line(dc, r.left, r.top, r.right - 1, r.top, lt);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, rb);
    Line(dc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, rb);
}

}  // namespace

void DrawFill(HDC dc, const RECT &r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void DrawButtonFace(HDC dc, const RECT &outer, bool pressed, bool defaultFrame) {
    RECT r = outer;
    if (IsRectEmpty(&r)) return;
    // The default frame takes the outermost pixel, and the face and its edges move in by one to
    // make room.
    if (defaultFrame) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    DrawFill(dc, r, GetSysColor(COLOR_BTNFACE));
    // A pressed face gets a single flat shadow line in place of the two raised edges.
    if (pressed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    }
    Edge(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    InflateRect(&r, -1, -1);
    Edge(dc, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

RECT DrawSunkenBorder(HDC dc, const RECT &outer) {
    RECT r = outer;
    Edge(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    InflateRect(&r, -1, -1);
    Edge(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    InflateRect(&r, -1, -1);
    // The inside is not filled here; a 100 by 20 border answers a 96 by 16 rectangle for the
    // caller to paint.
    return r;
}

void DrawEtchedFrame(HDC dc, const RECT &outer) {
    RECT r = outer;
    // The frame gives up its last column and row so that the light lines, shifted by one, still
    // end within `outer`: for a width of 10 the shadow spans columns 0 to 8 and the light 1 to 9.
    r.right -= 1;
    r.bottom -= 1;
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    OffsetRect(&r, 1, 1);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = SelectObject(dc, pen);
    // Only the outer light lines, so the shadow frame stays whole inside.
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    MoveToEx(dc, r.right - 1, r.top, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left - 1, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawControlText(HDC dc, const char *text, RECT r, UINT format, bool greyed) {
    if (!text || !*text) return;
    // Text must not paint its background, or the grey copy below would wipe out the light copy
    // under it. Text that is not greyed takes whatever colour the DC already has.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    if (greyed) {
        COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        RECT shadow = r;
        OffsetRect(&shadow, 1, 1);
        DrawText(dc, text, -1, &shadow, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawText(dc, text, -1, &r, format);
        SetTextColor(dc, oldColour);
    } else {
        DrawText(dc, text, -1, &r, format);
    }
    SetBkMode(dc, oldMode);
}

void DrawArrowGlyph(HDC dc, const RECT &r, int direction, COLORREF colour) {
    int w = r.right - r.left, h = r.bottom - r.top;
    // A third of the shorter side, at least 2. In a 16 by 16 rectangle at 0,0 the size is 5, and
    // the up arrow fills rows 6 to 10 with widths 1, 3, 5, 7 and 9.
    int size = (w < h ? w : h) / 3;
    if (size < 2) size = 2;
    int cx = r.left + w / 2, cy = r.top + h / 2;
    HBRUSH b = CreateSolidBrush(colour);
    // Rows of a triangle, one line per row: exact on every depth.
    for (int i = 0; i < size; ++i) {
        RECT line;
        switch (direction) {
        case 0: SetRect(&line, cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1); break;
        case 1: SetRect(&line, cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i + 1); break;
        case 2: SetRect(&line, cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1); break;
        // Right is also what an unknown direction draws.
        default:
            SetRect(&line, cx + size / 2 - i, cy - i, cx + size / 2 - i + 1, cy + i + 1);
            break;
        }
        FillRect(dc, &line, b);
    }
    DeleteObject(b);
}

void DrawCheckGlyph(HDC dc, const RECT &r, COLORREF colour) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    HBRUSH b = CreateSolidBrush(colour);
    // A tick three pixels thick: down-right for 3 columns, then up-right for 4.
    for (int i = 0; i < 7; ++i) {
        int x = cx - 3 + i;
        int y = i < 3 ? cy - 1 + i : cy + 1 - (i - 2);
        RECT col = {x, y, x + 1, y + 3};
        FillRect(dc, &col, b);
    }
    DeleteObject(b);
}
