// Pens, brushes, stock objects, and the life of every graphics object.
#include <cstring>
#include <new>

#include "platform/gdi_internal.h"

namespace {

// StockTable's array has this size and StockObject checks against it, so a stock index above
// DEFAULT_GUI_FONT would need a larger count.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

// The final argument marks the object as stock, which makes DeleteObject answer TRUE without
// freeing it.
HGDIOBJ MakeStockPen(int style, COLORREF c) {
    return GdiAdd(GdiKindPen, new PenRec{style, 1, c}, true);
}

HGDIOBJ MakeStockBrush(BrushKind kind, COLORREF c) {
    BrushRec *b = new BrushRec();
    b->kind = kind;
    b->colour = c;
    return GdiAdd(GdiKindBrush, b, true);
}

HGDIOBJ MakeStockFont(const char *face, int height, int weight, int pitchAndFamily) {
    FontRec *f = new FontRec();
    std::memset(&f->lf, 0, sizeof f->lf);
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
    // The structure was zeroed above and one character is held back, so even a name that is cut
    // short ends in a null.
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    f->face = nullptr;
    return GdiAdd(GdiKindFont, f, true);
}

// Filled on the first call. The flag is set before the filling starts, so a nested call would get
// the partly filled table instead of recursing. Indices that no line fills stay null.
HGDIOBJ *StockTable() {
    static HGDIOBJ table[kStockCount];
    static bool made = false;
    if (!made) {
        made = true;
        table[WHITE_BRUSH] = MakeStockBrush(BrushSolid, RGB(255, 255, 255));
        table[LTGRAY_BRUSH] = MakeStockBrush(BrushSolid, RGB(192, 192, 192));
        table[GRAY_BRUSH] = MakeStockBrush(BrushSolid, RGB(128, 128, 128));
        table[DKGRAY_BRUSH] = MakeStockBrush(BrushSolid, RGB(64, 64, 64));
        table[BLACK_BRUSH] = MakeStockBrush(BrushSolid, RGB(0, 0, 0));
        table[NULL_BRUSH] = MakeStockBrush(BrushNull, 0);
        table[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
        table[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
        table[NULL_PEN] = MakeStockPen(PS_NULL, 0);
        // Cell heights of 16 pixels for the system faces, 8 points (11
        // pixels of character height at 96 per inch) for the dialog face.
        table[OEM_FIXED_FONT] = MakeStockFont("Courier", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        table[ANSI_FIXED_FONT] = MakeStockFont("Courier", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        // A negative height asks for character height, a positive one for cell height. Here 8
        // points x 96 / 72 = 10.67, rounded to 11.
        table[ANSI_VAR_FONT] =
            MakeStockFont("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        table[SYSTEM_FONT] = MakeStockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        table[DEVICE_DEFAULT_FONT] =
            MakeStockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        table[DEFAULT_PALETTE] = reinterpret_cast<HGDIOBJ>(DefaultPalette());
        table[SYSTEM_FIXED_FONT] = MakeStockFont("Courier", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        table[DEFAULT_GUI_FONT] =
            MakeStockFont("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    }
    return table;
}

}  // namespace

// Answers null both for an index outside the table and for a gap within it.
HGDIOBJ StockObject(int which) {
    if (which < 0 || which >= kStockCount) return nullptr;
    return StockTable()[which];
}

HGDIOBJ GetStockObject(int which) { return StockObject(which); }

// One bitmap shared by the memory DCs that have none of their own, which is why SelectObject
// exempts it from the one-DC rule. It has no index in the stock table, so it is kept here.
HBITMAP StockBitmap() {
    static HBITMAP bitmap = nullptr;
    if (!bitmap) {
        BitmapRec *b = new BitmapRec{SurfaceCreate(1, 1, 1)};
        bitmap = reinterpret_cast<HBITMAP>(GdiAdd(GdiKindBitmap, b, true));
    }
    return bitmap;
}

// Each brush is made on first request and then reused, so an index keeps the same handle. Being
// stock, it survives a DeleteObject call by the program.
HBRUSH SysColorBrushByIndex(int index) {
    static HBRUSH brushes[COLOR_COUNT];
    if (index < 0 || index >= COLOR_COUNT) return nullptr;
    if (!brushes[index])
        brushes[index] = reinterpret_cast<HBRUSH>(MakeStockBrush(BrushSolid, GetSysColor(index)));
    return brushes[index];
}

HBRUSH GetSysColorBrush(int index) { return SysColorBrushByIndex(index); }

HBRUSH BrushFromHandleOrColour(HBRUSH brush) {
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    // COLOR_WINDOW + 1 is 6 and gives the brush of index 5. Real handles carry a generation of at
    // least 1 above bit 20, so they are far larger than COLOR_COUNT and pass through unchanged, as
    // does null.
    if (v >= 1 && v <= COLOR_COUNT) return SysColorBrushByIndex((int)v - 1);
    return brush;
}

// Odd arguments are adjusted, not refused: an unknown style becomes solid and a width of 0 or less
// becomes 1, which keeps PenRec's width at 1 or more. A dashed pen of width 3 comes out solid,
// while a null pen stays null at any width.
HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
    if (width < 1) width = 1;
    // Wide pens are always solid.
    if (width > 1 && style != PS_NULL) style = PS_SOLID;
    PenRec *p = new (std::nothrow) PenRec{style, width, colour};
    if (!p) return nullptr;
    return reinterpret_cast<HPEN>(GdiAdd(GdiKindPen, p));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    BrushRec *b = new (std::nothrow) BrushRec();
    if (!b) return nullptr;
    b->kind = BrushSolid;
    b->colour = colour;
    return reinterpret_cast<HBRUSH>(GdiAdd(GdiKindBrush, b));
}

// Copies the pixels into the brush, so the bitmap may be changed or deleted afterwards. Of a
// bitmap larger than 8 x 8 only the top-left corner is used.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BitmapRec *bm = BitmapOf(bitmap);
    if (!bm || !bm->surface) return nullptr;
    BrushRec *b = new (std::nothrow) BrushRec();
    if (!b) return nullptr;
    const Surface *s = bm->surface;
    b->kind = BrushPattern;
    b->monoPattern = s->bitsPerPixel == 1;
    for (int i = 0; i < 64; ++i) {
        // Row-major position: i = 19 is x = 3, y = 2.
        int x = i & 7, y = i >> 3;
        // A bitmap smaller than 8 x 8 repeats.
        uint32_t v = (s->width && s->height) ? SurfaceGetPixel(s, x % s->width, y % s->height) : 0;
        // Both forms are stored whatever the depth, and monoPattern records which one applies. The
        // mono form leaves its two colours open until the brush is used with a DC.
        b->mono[i] = (uint8_t)(v & 1);
        b->colours[i] = PixelToColour(s, v);
    }
    return reinterpret_cast<HBRUSH>(GdiAdd(GdiKindBrush, b));
}

DWORD GetObjectType(HGDIOBJ obj) {
    switch (GdiKindOf(obj)) {
    case GdiKindPen: return OBJ_PEN;
    case GdiKindBrush: return OBJ_BRUSH;
    case GdiKindDc: {
        DcRec *dc = DcOf(reinterpret_cast<HDC>(obj));
        return dc && dc->memory ? OBJ_MEMDC : OBJ_DC;
    }
    case GdiKindPalette: return OBJ_PAL;
    case GdiKindFont: return OBJ_FONT;
    case GdiKindBitmap: return OBJ_BITMAP;
    case GdiKindRegion: return OBJ_REGION;
    default: return 0;
    }
}

// Frees the record of an object that no DC state holds. DCs are refused because they go through
// DeleteDC, which also releases what they have selected.
BOOL DeleteObject(HGDIOBJ obj) {
    GdiKind kind = GdiKindOf(obj);
    if (kind == GdiKindNone || kind == GdiKindDc || kind == GdiKindIcon) return FALSE;
    if (GdiIsStock(obj)) return TRUE;  // stock objects live for the whole run
    // Saved states count too, so an object replaced after SaveDC remains undeletable until that
    // state is restored or dropped.
    if (GdiSelections(obj) > 0) return FALSE;
    // Fetched before the handle is forgotten, since a lookup afterwards finds nothing.
    void *record = GdiLookup(obj, kind);
    GdiForget(obj);
    switch (kind) {
    case GdiKindPen: delete static_cast<PenRec *>(record); break;
    case GdiKindBrush: delete static_cast<BrushRec *>(record); break;
    case GdiKindPalette: PaletteFreeRecord(static_cast<PaletteRec *>(record)); break;
    case GdiKindFont: {
        FontRec *f = static_cast<FontRec *>(record);
        FontFaceRelease(f->face);
        delete f;
        break;
    }
    case GdiKindBitmap: {
        BitmapRec *b = static_cast<BitmapRec *>(record);
        // The bitmap owns its surface. Memory DCs keep a plain pointer to it, so the selection
        // check above has to come first.
        SurfaceFree(b->surface);
        delete b;
        break;
    }
    case GdiKindRegion: delete static_cast<RegionRec *>(record); break;
    default: break;
    }
    return TRUE;
}

// A null buffer asks for the size needed; a buffer that is too small gets 0 and is not written to.
// For a palette the answer is only its number of entries, as a WORD.
int GetObject(HGDIOBJ obj, int size, void *out) {
    switch (GdiKindOf(obj)) {
    case GdiKindBitmap: {
        if (!out) return (int)sizeof(BITMAP);
        if (size < (int)sizeof(BITMAP)) return 0;
        const Surface *s = BitmapOf(reinterpret_cast<HBITMAP>(obj))->surface;
        BITMAP bm;
        bm.bmType = 0;
        bm.bmWidth = s->width;
        bm.bmHeight = s->height;
        int bits = s->bitsPerPixel;
        // Rows are reported in whole 16-bit words: 10 monochrome pixels take (10 + 15) / 16 = 1
        // word, or 2 bytes, and 3 pixels at 8 bits take 2 words, or 4 bytes.
        bm.bmWidthBytes = ((s->width * bits + 15) / 16) * 2;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = (WORD)bits;
        // The caller gets the dimensions only, with no pointer to the pixels.
        bm.bmBits = nullptr;
        std::memcpy(out, &bm, sizeof bm);
        return (int)sizeof bm;
    }
    case GdiKindFont: {
        if (!out) return (int)sizeof(LOGFONT);
        if (size < (int)sizeof(LOGFONT)) return 0;
        std::memcpy(out, &FontOf(reinterpret_cast<HFONT>(obj))->lf, sizeof(LOGFONT));
        return (int)sizeof(LOGFONT);
    }
    case GdiKindPalette: {
        if (!out) return (int)sizeof(WORD);
        if (size < (int)sizeof(WORD)) return 0;
        WORD n = (WORD)PaletteOf(reinterpret_cast<HPALETTE>(obj))->entries.size();
        std::memcpy(out, &n, sizeof n);
        return (int)sizeof n;
    }
    default: return 0;
    }
}
