// The raster core: raster operations, paint sources, clipping, and the one
// loop that writes figure pixels.
#include <cstring>

#include "platform/gdi_internal.h"

// Paints device coverage onto a DC's surface. DcBrushSource or SolidSource turns a colour or brush
// into a PaintSource, and DcPaintRegion cuts the coverage by DcClip and runs RopApply for each
// pixel left. DcClip caches the effective clip in surface coordinates, so whoever changes what it
// is built from must call DcInvalidateClip before the next paint. Coverage arrives in device
// coordinates; adding dc->origin turns it into surface coordinates.
uint32_t RopApply(uint8_t rop3, uint32_t p, uint32_t s, uint32_t d) {
    switch (rop3) {
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d;
    case 0x5A: return p ^ d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x33: return ~s;
    default: break;
    }
    // Bit i of the operation is the result for pattern, source, destination
    // bits (i >> 2 & 1, i >> 1 & 1, i & 1).
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((rop3 >> i) & 1)) continue;
        // ANDs the minterm for combination i across all 32 bits at once. For 0xC0, bits 6 and 7
        // give (p & s & ~d) | (p & s & d), which is p & s.
        uint32_t term = (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
        r |= term;
    }
    return r;
}

// A pen mode n holds in the bits of n - 1 the result for (pen, destination)
// bits (i >> 1, i & 1); the ternary form ignores the source.
uint8_t Rop2ToRop3(int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) rop2 = R2_COPYPEN;
    int t = rop2 - 1;
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) {
        int p = (i >> 2) & 1, d = i & 1;
        // R2_XORPEN is 7, so t is 6 and the result is set where pen and destination differ: i = 1,
        // 3, 4, 6, giving 0x5A.
        if ((t >> ((p << 1) | d)) & 1) r |= (uint8_t)(1 << i);
    }
    return r;
}

PaintSource SolidSource(uint32_t pixel) {
    PaintSource src;
    src.hasPattern = true;
    src.solid = true;
    src.pixel = pixel;
    return src;
}

bool DcBrushSource(DcRec *dc, HBRUSH brush, PaintSource *out) {
    BrushRec *b = BrushOf(BrushFromHandleOrColour(brush));
    // An unresolved or null brush leaves *out untouched, so callers must check the result before
    // painting.
    if (!b || b->kind == BrushNull) return false;
    if (b->kind == BrushSolid) {
        *out = SolidSource(DcColourToPixel(dc, b->colour));
        return true;
    }
    out->hasPattern = true;
    out->solid = false;
    out->pixel = 0;
    if (b->monoPattern) {
        // A monochrome pattern takes its colours from the DC at this moment: clear cells get the
        // text colour, set cells the background colour.
        uint32_t zero = DcColourToPixel(dc, dc->state.textColour);
        uint32_t one = DcColourToPixel(dc, dc->state.bkColour);
        for (int i = 0; i < 64; ++i) out->pattern[i] = b->mono[i] ? one : zero;
    } else {
        for (int i = 0; i < 64; ++i) out->pattern[i] = DcColourToPixel(dc, b->colours[i]);
    }
    return true;
}

// Device coordinates are kept within +-2^29 so that sums and differences of
// two of them, and offsets by a surface origin, never overflow.
POINT DcLogicalToDevice(const DcRec *dc, int x, int y) {
    const DcState &st = dc->state;
    const int64_t limit = int64_t(1) << 29;
    int64_t dx = (int64_t)x - st.windowOrg.x + st.viewportOrg.x;
    int64_t dy = (int64_t)y - st.windowOrg.y + st.viewportOrg.y;
    dx = dx < -limit ? -limit : dx > limit ? limit : dx;
    dy = dy < -limit ? -limit : dy > limit ? limit : dy;
    return POINT{(LONG)dx, (LONG)dy};
}

void DcInvalidateClip(DcRec *dc) { dc->clipStale = true; }

const Region &DcClip(DcRec *dc) {
    if (dc->clipStale) {
        Region r = RegionFromRect(0, 0, dc->surface->width, dc->surface->height);
        if (dc->visible) r = RegionCombine(r, *dc->visible, RegionOpAnd);
        if (dc->state.clip) {
            // The program's clip is held in device coordinates, so a copy is moved by the origin
            // and the stored one stays as it was.
            Region c = *dc->state.clip;
            RegionOffset(&c, dc->origin.x, dc->origin.y);
            r = RegionCombine(r, c, RegionOpAnd);
        }
        dc->effectiveClip = std::move(r);
        dc->clipStale = false;
    }
    return dc->effectiveClip;
}

namespace {

inline uint32_t ReadPixel(const Surface *s, uint8_t *row, int x) {
    if (s->bitsPerPixel == 32) {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v & 0xFFFFFFu;
    }
    return row[x];
}

inline void WritePixel(const Surface *s, uint8_t *row, int x, uint32_t v) {
    if (s->bitsPerPixel == 32) {
        v &= 0xFFFFFFu;
        std::memcpy(row + 4 * x, &v, 4);
    } else {
        row[x] = (uint8_t)(v & PixelMask(s));
    }
}

}  // namespace

void DcPaintRegion(DcRec *dc, const Region &deviceCoverage, const PaintSource &src, uint8_t rop3) {
    if (!dc->surface || RegionIsEmpty(deviceCoverage)) return;
    Region cover = deviceCoverage;
    RegionOffset(&cover, dc->origin.x, dc->origin.y);
    Region target = RegionCombine(cover, DcClip(dc), RegionOpAnd);
    Surface *s = dc->surface;
    uint32_t mask = PixelMask(s);
    for (const RegionBand &band : target.bands) {
        for (int y = band.y0; y < band.y1; ++y) {
            uint8_t *row = SurfaceRow(s, y);
            // The 8 by 8 pattern is anchored to the device origin, not to the figure, so
            // neighbouring figures tile without a seam. Ten rows below the origin, 10 & 7 is 2 and
            // py is 16, the start of pattern row 2.
            int py = ((y - dc->origin.y) & 7) << 3;
            for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
                for (int x = band.xs[i]; x < band.xs[i + 1]; ++x) {
                    uint32_t p = 0;
                    if (src.hasPattern)
                        p = src.solid ? src.pixel : src.pattern[py | ((x - dc->origin.x) & 7)];
                    // No source bitmap takes part here: RopApply gets 0 for it, and the
                    // destination is read back for operations that mix with it.
                    uint32_t d = ReadPixel(s, row, x);
                    WritePixel(s, row, x, RopApply(rop3, p, 0, d) & mask);
                }
            }
        }
    }
}

// Pixel access shared with the blits.
uint32_t SurfaceGetPixel(const Surface *s, int x, int y) {
    // There is no bounds check: x and y are surface coordinates and must already lie inside the
    // surface.
    return ReadPixel(s, SurfaceRow(s, y), x);
}
void SurfacePutPixel(Surface *s, int x, int y, uint32_t v) {
    WritePixel(s, SurfaceRow(s, y), x, v);
}
