// The records behind graphics handles, the handle table, and the raster
// core that every drawing call goes through. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_GDI_INTERNAL_H
#define TESMAR_PLATFORM_GDI_INTERNAL_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dc_internal.h"
#include "platform/gdi.h"
#include "platform/region.h"
#include "platform/surface.h"

struct FontFace;

enum GdiKind : uint8_t {
    GdiKindNone = 0,
    GdiKindPen,
    GdiKindBrush,
    GdiKindDc,
    GdiKindPalette,
    GdiKindFont,
    GdiKindBitmap,
    GdiKindRegion,
    GdiKindIcon,
};

struct PenRec {
    int style;
    int width;  // >= 1
    COLORREF colour;
};

enum BrushKind { BrushSolid, BrushPattern, BrushNull };

struct BrushRec {
    BrushKind kind;
    COLORREF colour;
    // Pattern brushes: 8 x 8, row-major from the top-left.
    bool monoPattern;
    uint8_t mono[64];      // 0 takes the text colour, 1 the background colour
    COLORREF colours[64];  // colour patterns
};

struct BitmapRec {
    Surface *surface;
};

struct PaletteRec {
    std::vector<PALETTEENTRY> entries;
    // System palette index of each entry while realised on the 8-bit screen.
    std::vector<int> systemIndex;
    bool realised = false;
};

struct FontRec {
    LOGFONT lf;
    FontFace *face;  // made on first use
};

struct RegionRec {
    Region region;
};

struct IconRec {
    Surface *mask;    // monochrome, 1 keeps the destination
    Surface *colour;  // any depth
    int hotX, hotY;
    bool isIcon;
};

struct DcState {
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    HPALETTE palette;
    bool paletteBackground;  // SelectPalette's forceBackground
    HBITMAP bitmap;          // memory DCs only
    COLORREF textColour;
    COLORREF bkColour;
    int bkMode;
    int rop2;
    int stretchMode;
    UINT textAlign;
    POINT viewportOrg;
    POINT windowOrg;
    POINT current;
    std::optional<Region> clip;  // device coordinates
};

struct DcRec {
    Surface *surface;  // for memory DCs, the selected bitmap's
    bool memory;
    POINT origin;                   // device (0,0) on the surface
    std::optional<Region> visible;  // surface coordinates
    DcState state;
    std::vector<DcState> saved;
    HWND window;
    bool hasFacts;
    DcDeviceFacts facts;
    // The effective clip in surface coordinates, rebuilt when stale.
    bool clipStale;
    Region effectiveClip;
};

// ---- handle table: generation-checked, so a deleted handle finds nothing.
HGDIOBJ GdiAdd(GdiKind kind, void *record, bool stock = false);
void *GdiLookup(const void *handle, GdiKind kind);
GdiKind GdiKindOf(const void *handle);
bool GdiIsStock(const void *handle);
// Forgets the handle; the caller frees the record.
void GdiForget(const void *handle);
// How many DC states (current and saved) hold the object.
int GdiSelections(const void *handle);
void GdiAddSelection(const void *handle, int delta);

inline PenRec *PenOf(HPEN h) { return static_cast<PenRec *>(GdiLookup(h, GdiKindPen)); }
inline BrushRec *BrushOf(HBRUSH h) { return static_cast<BrushRec *>(GdiLookup(h, GdiKindBrush)); }
inline DcRec *DcOf(HDC h) { return static_cast<DcRec *>(GdiLookup(h, GdiKindDc)); }
inline PaletteRec *PaletteOf(HPALETTE h) {
    return static_cast<PaletteRec *>(GdiLookup(h, GdiKindPalette));
}
inline FontRec *FontOf(HFONT h) { return static_cast<FontRec *>(GdiLookup(h, GdiKindFont)); }
inline BitmapRec *BitmapOf(HBITMAP h) {
    return static_cast<BitmapRec *>(GdiLookup(h, GdiKindBitmap));
}
inline RegionRec *RegionOf(HRGN h) { return static_cast<RegionRec *>(GdiLookup(h, GdiKindRegion)); }
inline IconRec *IconOf(HICON h) { return static_cast<IconRec *>(GdiLookup(h, GdiKindIcon)); }

// ---- stock objects (gdi_objects.cpp)
HGDIOBJ StockObject(int which);
HBITMAP StockBitmap();  // the 1 x 1 monochrome bitmap of a fresh memory DC
HBRUSH SysColorBrushByIndex(int index);
// FillRect and class backgrounds accept COLOR_* + 1 in place of a brush.
HBRUSH BrushFromHandleOrColour(HBRUSH brush);

// ---- colours and device pixels (gdi_colour.cpp)
// A device pixel: 0/1 on monochrome, a system index on 8 bits, 0x00RRGGBB on 32.
uint32_t PixelMask(const Surface *s);
uint32_t DcColourToPixel(DcRec *dc, COLORREF c);
COLORREF PixelToColour(const Surface *s, uint32_t pixel);
// The colour a COLORREF stands for in the DC (PALETTEINDEX resolved).
COLORREF DcResolveColour(DcRec *dc, COLORREF c);
// The device pixel of logical palette entry i in the DC's palette.
uint32_t DcPaletteIndexPixel(DcRec *dc, int i);
uint32_t ColourToPixelFor(const Surface *s, COLORREF rgb);
// For DIB colours on the 8-bit screen: nearest among the static entries and
// the DC's realised palette.
uint32_t DcDibColourToPixel(DcRec *dc, COLORREF rgb);

// ---- the raster core (gdi_raster.cpp)
uint32_t RopApply(uint8_t rop3, uint32_t p, uint32_t s, uint32_t d);
uint8_t Rop2ToRop3(int rop2);
// The operation byte of a ternary raster-op code (PATCOPY, SRCCOPY ...),
// the form RopApply takes.
inline uint8_t Rop3Of(DWORD rop) { return (uint8_t)(rop >> 16); }

// Where a figure's pattern bits come from.
struct PaintSource {
    bool hasPattern;  // false: every P bit is 0
    bool solid;
    uint32_t pixel;        // solid
    uint32_t pattern[64];  // 8 x 8, aligned to device (0,0)
};
PaintSource SolidSource(uint32_t pixel);
// false for a null brush.
bool DcBrushSource(DcRec *dc, HBRUSH brush, PaintSource *out);

// Coordinates: logical -> device -> surface.
POINT DcLogicalToDevice(const DcRec *dc, int x, int y);
const Region &DcClip(DcRec *dc);  // surface coordinates
// Applies rop3 with P from the source and no S to every pixel of the device
// coverage inside the clip.
void DcPaintRegion(DcRec *dc, const Region &deviceCoverage, const PaintSource &src, uint8_t rop3);
void DcInvalidateClip(DcRec *dc);
// Raw device pixels (no clip, coordinates must lie on the surface).
uint32_t SurfaceGetPixel(const Surface *s, int x, int y);
void SurfacePutPixel(Surface *s, int x, int y, uint32_t v);

// ---- fonts (font_match.cpp / gdi_text.cpp)
FontFace *FontFaceFor(FontRec *font);
void FontFaceRelease(FontFace *face);

// ---- palettes (palette.cpp)
void PaletteFreeRecord(PaletteRec *p);
// The screen was made anew: every realised palette must be realised again.
void PaletteForgetSystemSlots();
HPALETTE DefaultPalette();

// ---- bitmaps (gdi_bitmaps.cpp)
HBITMAP BitmapFromSurface(Surface *s);  // takes ownership
// A format-only surface standing for monochrome in colour conversions.
const Surface *SurfaceMonoFormat();

#endif
