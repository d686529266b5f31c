// Block transfers: BitBlt, StretchBlt, StretchDIBits, SetDIBitsToDevice,
// and icons. Stretching samples the nearest source pixel by integer
// arithmetic, so a stretched picture is the same bytes everywhere.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/dib_decode.h"
#include "platform/screen.h"

namespace {

// Where the source pixels come from.
struct SurfaceSource {
    // Borrowed, not owned. Blit redirects it to a snapshot when source and destination share a
    // surface.
    const Surface *surface;
    // Brings each pixel into the destination's format; DrawIcon overrides its two monochrome
    // values.
    PixelConverter convert;
    // False means there is no pixel here, and StretchInto then leaves the destination pixel as it
    // was.
    bool Get(int x, int y, uint32_t *out) {
        if (x < 0 || y < 0 || x >= surface->width || y >= surface->height) return false;
        *out = convert.Convert(SurfaceGetPixel(surface, x, y));
        return true;
    }
};

struct DibSource {
    // Borrowed, and must outlive this object. Its pixels were decoded for the destination's depth,
    // so no converter is needed.
    const DibImage *image;
    bool Get(int x, int y, uint32_t *out) {
        if (x < 0 || y < 0 || x >= image->width || y >= image->height) return false;
        size_t at = (size_t)y * image->width + x;
        // Pixels the decoder skipped count as absent, so the destination shows through them.
        if (!image->written.empty() && !image->written[at]) return false;
        *out = image->pixels[at];
        return true;
    }
};

// Compares the result bits for source 1 with those for source 0. For 0xCC they are 0x33 and 0, so
// the source matters; for 0xF0 both are 0x30, so it does not.
bool RopUsesSource(uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }

// Maps destination offset i in [0, n) onto [0, m) of the source, mirrored
// when the two sizes differ in sign; the centre of each destination pixel
// picks its source pixel.
inline int SourceOffset(int i, int n, int m, bool mirror) {
    // For n = 4, m = 2 the offsets are 0, 0, 1, 1; for n = 2, m = 4 they are 1 and 3. The result
    // stays below m, and the 64-bit product cannot overflow for int sizes.
    int k = (int)(((2 * (int64_t)i + 1) * m) / (2 * (int64_t)n));
    return mirror ? m - 1 - k : k;
}

// The common loop: destination rectangle (dx, dy, dw, dh) in device
// coordinates of dst; source rectangle in the source's own pixel space.
template <typename Source>
void StretchInto(DcRec *dst, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                 uint8_t rop, Source &src) {
    // Besides skipping empty work, this keeps SourceOffset from dividing by zero.
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    // Must be settled before the signs are removed below. Two negative sizes cancel out and give
    // no mirroring.
    bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    // A negative size extends back from the start: dx = 10, dw = -4 becomes the span from 6 up to,
    // but not including, 10.
    if (dw < 0) {
        dx += dw;
        dw = -dw;
    }
    if (dh < 0) {
        dy += dh;
        dh = -dh;
    }
    if (sw < 0) {
        sx += sw;
        sw = -sw;
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
    }
    Surface *s = dst->surface;
    // Adding the origin moves the rectangle into surface coordinates, which the clip and the pixel
    // loops use.
    Region target = RegionFromRect(dx + dst->origin.x, dy + dst->origin.y, dx + dw + dst->origin.x,
                                   dy + dh + dst->origin.y);
    target = RegionCombine(target, DcClip(dst), RegionOpAnd);
    if (RegionIsEmpty(target)) return;
    PaintSource pat;
    // The same test as for the source, on the pattern bits: 0xF0 gives 0xF against 0, so it needs
    // the brush; 0xCC gives 0xC twice, so it does not.
    bool usesPattern = ((rop >> 4) & 0x0F) != (rop & 0x0F);
    // Solid zero stands in when the pattern is irrelevant or the brush supplies none.
    if (!usesPattern || !DcBrushSource(dst, dst->state.brush, &pat)) pat = SolidSource(0);
    // Trims each result to the surface's pixel width, since an inverting operation would also set
    // the bits above it.
    uint32_t mask = PixelMask(s);
    for (const RegionBand &band : target.bands) {
        for (int y = band.y0; y < band.y1; ++y) {
            // Takes the origin off again so that the offset runs from 0 to dh - 1, whatever
            // clipping removed.
            int row = sy + SourceOffset(y - dst->origin.y - dy, dh, sh, mirrorY);
            // Start of the row in an 8 by 8 pattern: an offset of 10 gives 16. It is counted from
            // the DC origin, not the rectangle, so neighbouring fills line up.
            int py = ((y - dst->origin.y) & 7) << 3;
            // xs holds pairs of start and end, with the end excluded.
            for (size_t k = 0; k + 1 < band.xs.size(); k += 2) {
                for (int x = band.xs[k]; x < band.xs[k + 1]; ++x) {
                    uint32_t sv;
                    int column = sx + SourceOffset(x - dst->origin.x - dx, dw, sw, mirrorX);
                    if (!src.Get(column, row, &sv)) continue;
                    uint32_t p =
                        pat.solid ? pat.pixel : pat.pattern[py | ((x - dst->origin.x) & 7)];
                    uint32_t d = SurfaceGetPixel(s, x, y);
                    SurfacePutPixel(s, x, y, RopApply(rop, p, sv, d) & mask);
                }
            }
        }
    }
}

// Device rectangle of a logical one: corners mapped, sizes kept signed.
void DeviceBox(const DcRec *dc, int x, int y, int w, int h, int *dx, int *dy, int *dw, int *dh) {
    // Mapping both corners lets a flipped axis show as a negative size: corners landing at 50 and
    // 40 give -10, which StretchInto turns into mirroring.
    POINT a = DcLogicalToDevice(dc, x, y);
    POINT b = DcLogicalToDevice(dc, x + w, y + h);
    *dx = a.x;
    *dy = a.y;
    *dw = b.x - a.x;
    *dh = b.y - a.y;
}

BOOL Blit(HDC dstH, int x, int y, int w, int h, HDC srcH, int xs, int ys, int ws, int hs,
          DWORD rop) {
    DcRec *dst = DcOf(dstH);
    if (!dst || !dst->surface) return FALSE;
    uint8_t r3 = Rop3Of(rop);
    int dx, dy, dw, dh;
    DeviceBox(dst, x, y, w, h, &dx, &dy, &dw, &dh);
    // The source handle is not looked up on this path, so it may be null for pattern-only
    // operations.
    if (!RopUsesSource(r3)) {
        // A pattern operation alone.
        struct NoSource {
            bool Get(int, int, uint32_t *out) {
                *out = 0;
                return true;
            }
        } none;
        // The 1 by 1 source rectangle only satisfies the check for empty sizes; NoSource answers
        // for any position.
        StretchInto(dst, dx, dy, dw, dh, 0, 0, 1, 1, r3, none);
        return TRUE;
    }
    DcRec *src = DcOf(srcH);
    if (!src || !src->surface) return FALSE;
    int sx, sy, sw, sh;
    DeviceBox(src, xs, ys, ws, hs, &sx, &sy, &sw, &sh);
    SurfaceSource source{src->surface,
                         MakeConverter(dst, dst->surface, src, src->surface->bitsPerPixel)};
    // Copying within one surface reads from a snapshot, so overlapping
    // rectangles move correctly.
    Surface *snapshot = nullptr;
    if (src->surface == dst->surface) {
        snapshot =
            SurfaceCreate(src->surface->width, src->surface->height, src->surface->bitsPerPixel);
        if (!snapshot) return FALSE;
        // Copies the raw rows in one go, which relies on equal width, height and depth giving the
        // snapshot the same stride.
        std::copy(src->surface->pixels,
                  src->surface->pixels + (size_t)src->surface->stride * src->surface->height,
                  snapshot->pixels);
        source.surface = snapshot;
    }
    // The source origin is added here because StretchInto applies only the destination's.
    StretchInto(dst, dx, dy, dw, dh, sx + src->origin.x, sy + src->origin.y, sw, sh, r3, source);
    SurfaceFree(snapshot);
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop) {
    // Equal logical sizes can still stretch, because each DC maps its own rectangle.
    return Blit(dst, x, y, w, h, src, xSrc, ySrc, w, h, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
    return Blit(dst, x, y, w, h, src, xSrc, ySrc, wSrc, hSrc, rop);
}

int StretchDIBits(HDC h, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc,
                  int hSrc, const void *bits, const BITMAPINFO *info, UINT usage, DWORD rop) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return 0;
    DibImage image;
    if (!DibDecode(dc, dc->surface->bitsPerPixel, info, bits, usage, &image)) return 0;
    // The source rectangle's y counts from the bottom of a bottom-up DIB.
    int top = info->bmiHeader.biHeight > 0 ? image.height - ySrc - hSrc : ySrc;
    int dx, dy, dw, dh;
    DeviceBox(dc, xDst, yDst, wDst, hDst, &dx, &dy, &dw, &dh);
    DibSource source{&image};
    // For a 100-row bottom-up DIB, ySrc = 10 and hSrc = 20 give top = 70, so rows 70 to 89 are
    // read.
    StretchInto(dc, dx, dy, dw, dh, xSrc, top, wSrc, hSrc, Rop3Of(rop), source);
    // The height of the decoded picture is returned, however little of it was drawn.
    return image.height;
}

int SetDIBitsToDevice(HDC h, int xDst, int yDst, DWORD w, DWORD hgt, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void *bits, const BITMAPINFO *info,
                      UINT usage) {
    DcRec *dc = DcOf(h);
    // The upper limits keep the later casts to LONG and int in range.
    if (!dc || !dc->surface || !info || lines == 0 || lines > 0x10000 || w > 0x10000 ||
        hgt > 0x10000)
        return 0;
    bool topDown = info->bmiHeader.biHeight < 0;
    std::vector<uint8_t> copy =
        DibInfoWithHeight(info, usage, topDown ? -(LONG)lines : (LONG)lines);
    // Points into copy, whose height is the number of scans supplied rather than that of the whole
    // picture, so copy must stay alive through the decode.
    const BITMAPINFO *part = reinterpret_cast<const BITMAPINFO *>(copy.data());
    DibImage image;
    if (!DibDecode(dc, dc->surface->bitsPerPixel, part, bits, usage, &image)) return 0;
    // Scans [startScan, startScan + lines) are present; ySrc counts from the
    // bottom of the whole picture (bottom-up) or its top.
    int top;
    // Top-down, ySrc = 10 with startScan = 8 gives row 2. Bottom-up, 16 scans from 0 with ySrc = 4
    // and hgt = 8 give 16 - 4 - 8 = 4. Rows outside the supplied band are refused by DibSource, so
    // a picture can be sent in several bands.
    if (topDown)
        top = ySrc - (int)startScan;
    else
        top = image.height - (ySrc - (int)startScan) - (int)hgt;
    int dx, dy, dw, dh;
    DeviceBox(dc, xDst, yDst, (int)w, (int)hgt, &dx, &dy, &dw, &dh);
    DibSource source{&image};
    StretchInto(dc, dx, dy, dw, dh, xSrc, top, (int)w, (int)hgt, 0xCC, source);
    return (int)lines;
}

// ---------------------------------------------------------------- icons

namespace {

// The caller owns the result, which is null if no surface could be made.
Surface *CopySurface(const Surface *s, int bpp) {
    Surface *out = SurfaceCreate(s->width, s->height, bpp);
    if (!out) return nullptr;
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) {
            uint32_t v = SurfaceGetPixel(s, x, y);
            // Equal depths keep the raw value, so 8-bit indexes are not matched again through
            // colours.
            if (bpp != s->bitsPerPixel) v = ColourToPixelFor(out, PixelToColour(s, v));
            SurfacePutPixel(out, x, y, v);
        }
    return out;
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO *info) {
    if (!info) return nullptr;
    BitmapRec *mask = BitmapOf(info->hbmMask), *colour = BitmapOf(info->hbmColor);
    if (!mask || !colour) return nullptr;
    IconRec *icon = new (std::nothrow) IconRec();
    if (!icon) return nullptr;
    // The icon keeps its own copies, so the caller's bitmaps stay the caller's. The mask is forced
    // to 1 bit whatever its source depth.
    icon->mask = CopySurface(mask->surface, 1);
    icon->colour = CopySurface(colour->surface, colour->surface->bitsPerPixel);
    icon->hotX = (int)info->xHotspot;
    icon->hotY = (int)info->yHotspot;
    icon->isIcon = info->fIcon != FALSE;
    // Either copy may have failed alone, so both are released along with the record.
    if (!icon->mask || !icon->colour) {
        SurfaceFree(icon->mask);
        SurfaceFree(icon->colour);
        delete icon;
        return nullptr;
    }
    return reinterpret_cast<HICON>(GdiAdd(GdiKindIcon, icon));
}

BOOL GetIconInfo(HICON h, ICONINFO *out) {
    IconRec *icon = IconOf(h);
    if (!icon || !out) return FALSE;
    out->fIcon = icon->isIcon;
    out->xHotspot = (DWORD)icon->hotX;
    out->yHotspot = (DWORD)icon->hotY;
    // Fresh copies go out: the caller owns both bitmaps, and drawing on them does not alter the
    // icon.
    out->hbmMask = BitmapFromSurface(CopySurface(icon->mask, 1));
    out->hbmColor = BitmapFromSurface(CopySurface(icon->colour, icon->colour->bitsPerPixel));
    return out->hbmMask && out->hbmColor;
}

BOOL DestroyIcon(HICON h) {
    IconRec *icon = IconOf(h);
    if (!icon) return FALSE;
    // The handle is withdrawn before the memory goes, so it cannot lead to a freed record.
    GdiForget(h);
    SurfaceFree(icon->mask);
    SurfaceFree(icon->colour);
    delete icon;
    return TRUE;
}

// The mask clears where it is 0 (and keeps where 1), then the colour
// picture is combined by exclusive or.
BOOL DrawIcon(HDC h, int x, int y, HICON hi) {
    DcRec *dc = DcOf(h);
    IconRec *icon = IconOf(hi);
    if (!dc || !dc->surface || !icon) return FALSE;
    int dx, dy, dw, dh;
    DeviceBox(dc, x, y, icon->mask->width, icon->mask->height, &dx, &dy, &dw, &dh);
    SurfaceSource mask{icon->mask, MakeConverter(nullptr, dc->surface, nullptr, 1)};
    // Mask bits become all zeros or all ones across the pixel instead of colours, so that the AND
    // below clears or keeps every bit.
    mask.convert.monoZero = 0;
    mask.convert.monoOne = PixelMask(dc->surface);
    // 0x88 is source AND destination. This pass must come first: the second one needs the cleared
    // pixels.
    StretchInto(dc, dx, dy, dw, dh, 0, 0, icon->mask->width, icon->mask->height, 0x88, mask);
    SurfaceSource colour{icon->colour,
                         MakeConverter(nullptr, dc->surface, nullptr, icon->colour->bitsPerPixel)};
    // Matters when the colour picture is itself monochrome: a 1 then inverts every bit of the
    // destination.
    colour.convert.monoZero = 0;
    colour.convert.monoOne = PixelMask(dc->surface);
    // 0x66 is exclusive or. Over cleared pixels it yields the icon's colour; where the mask kept
    // the background, a zero colour leaves it unchanged.
    StretchInto(dc, dx, dy, icon->colour->width, icon->colour->height, 0, 0, icon->colour->width,
                icon->colour->height, 0x66, colour);
    return TRUE;
}
