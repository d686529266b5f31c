// Colour references to device pixels and back, for each surface format.
#include <cstdlib>

#include "platform/gdi_internal.h"
#include "platform/screen.h"

namespace {

// Brighter than mid-grey shows white on a monochrome surface.
uint32_t MonoPixel(COLORREF c) {
    int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
    return sum >= 384 ? 1u : 0u;
}

uint32_t PackRgb(COLORREF c) {
    return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

PaletteRec *SelectedPalette(DcRec *dc) {
    PaletteRec *p = PaletteOf(dc->state.palette);
    return p ? p : PaletteOf(DefaultPalette());
}

}  // namespace

uint32_t PixelMask(const Surface *s) {
    switch (s->bitsPerPixel) {
    case 1: return 1u;
    case 8: return 0xFFu;
    default: return 0xFFFFFFu;
    }
}

uint32_t ColourToPixelFor(const Surface *s, COLORREF rgb) {
    rgb &= 0xFFFFFFu;
    switch (s->bitsPerPixel) {
    case 1: return MonoPixel(rgb);
    // Plain colours never take an animating entry, so that animating the
    // palette never recolours the program's own drawing.
    case 8: return (uint32_t)ScreenNearestSteadyIndex(rgb);
    default: return PackRgb(rgb);
    }
}

COLORREF PixelToColour(const Surface *s, uint32_t pixel) {
    switch (s->bitsPerPixel) {
    case 1: return pixel ? RGB(255, 255, 255) : RGB(0, 0, 0);
    case 8: return ScreenIndexColour((int)(pixel & 0xFF));
    default: return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
}

COLORREF DcResolveColour(DcRec *dc, COLORREF c) {
    uint32_t kind = c >> 24;
    if (kind == 0x01) {
        PaletteRec *p = SelectedPalette(dc);
        size_t i = c & 0xFFFF;
        if (i >= p->entries.size()) i = 0;
        const PALETTEENTRY &e = p->entries[i];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return c & 0xFFFFFFu;
}

uint32_t DcPaletteIndexPixel(DcRec *dc, int i) {
    PaletteRec *p = SelectedPalette(dc);
    if (i < 0 || (size_t)i >= p->entries.size()) i = 0;
    const PALETTEENTRY &e = p->entries[i];
    COLORREF c = RGB(e.peRed, e.peGreen, e.peBlue);
    if (dc->surface->bitsPerPixel != 8) return ColourToPixelFor(dc->surface, c);
    if (p->realised && p->systemIndex[i] >= 0) return (uint32_t)p->systemIndex[i];
    return (uint32_t)ScreenNearestIndex(c);
}

uint32_t DcColourToPixel(DcRec *dc, COLORREF c) {
    uint32_t kind = c >> 24;
    if (kind == 0x01) return DcPaletteIndexPixel(dc, (int)(c & 0xFFFF));
    if (kind == 0x02) {
        if (dc->surface->bitsPerPixel == 8) {
            HPALETTE pal = dc->state.palette ? dc->state.palette : DefaultPalette();
            return DcPaletteIndexPixel(dc, (int)GetNearestPaletteIndex(pal, c & 0xFFFFFFu));
        }
        c &= 0xFFFFFFu;
    }
    return ColourToPixelFor(dc->surface, c);
}

// The colours of a true-colour picture are plain colours: an entry of the
// selected palette that animates would recolour the picture.
uint32_t DcDibColourToPixel(DcRec *dc, COLORREF rgb) { return ColourToPixelFor(dc->surface, rgb); }
