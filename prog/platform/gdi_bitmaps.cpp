// Device bitmaps: creation, and moving their pixels to and from DIBs.
#include <cstring>
#include <new>

#include "platform/dib_decode.h"
#include "platform/screen.h"

namespace {

// Creates device bitmaps and copies pixels between their surfaces and memory supplied by the
// caller. Creation runs through NewBitmap and BitmapFromSurface, which wrap a Surface in a
// BitmapRec and register it as a handle. CreateDIBitmap and SetDIBits let DibDecode produce pixels
// already in the surface's format, then store them one by one. GetDIBits goes the other way
// through colours, using WriteColourTable and PackRow. Depths are kept few: any screen depth other
// than 8 counts as 32 here.
int ScreenSurfaceBpp() { return ScreenBitsPerPixel() == 8 ? 8 : 32; }

// Device bitmaps follow the DC they are made for: a memory DC with a
// monochrome bitmap selected makes monochrome ones.
int CompatibleBpp(HDC h) {
    DcRec *dc = DcOf(h);
    if (dc && dc->surface && dc->memory) return dc->surface->bitsPerPixel;
    if (dc && dc->surface) return dc->surface->bitsPerPixel;
    return ScreenSurfaceBpp();
}

// No cleanup is needed after the second call, because BitmapFromSurface takes over the surface
// even when it fails.
HBITMAP NewBitmap(int w, int h, int bpp) {
    Surface *s = SurfaceCreate(w, h, bpp);
    if (!s) return nullptr;
    return BitmapFromSurface(s);
}

// One scan line of the DIB for the given surface row, in the DIB's format.
void PackRow(const Surface *s, int y, int bitCount, uint8_t *dst, int width) {
    for (int x = 0; x < width; ++x) {
        uint32_t v = SurfaceGetPixel(s, x, y);
        COLORREF c = PixelToColour(s, v);
        switch (bitCount) {
        case 1: {
            // A monochrome surface already holds the bit; other depths go through the colour to
            // find the nearer of the two mono values.
            uint32_t bit = s->bitsPerPixel == 1 ? v : ColourToPixelFor(SurfaceMonoFormat(), c);
            // The leftmost pixel is the top bit, so x = 10 sets 0x20 in byte 1. Bits are only ever
            // set, so the caller must zero the row first.
            if (bit) dst[x >> 3] |= (uint8_t)(0x80 >> (x & 7));
            break;
        }
        case 8:
            // Indexes from an 8-bit surface pass unchanged; other depths are matched to the screen
            // colours that WriteColourTable lists.
            dst[x] = (uint8_t)(s->bitsPerPixel == 8 ? v : (uint32_t)ScreenNearestIndex(c));
            break;
        case 24:
            dst[3 * x] = GetBValue(c);
            dst[3 * x + 1] = GetGValue(c);
            dst[3 * x + 2] = GetRValue(c);
            break;
        default:
            dst[4 * x] = GetBValue(c);
            dst[4 * x + 1] = GetGValue(c);
            dst[4 * x + 2] = GetRValue(c);
            dst[4 * x + 3] = 0;
            break;
        }
    }
}

void WriteColourTable(BITMAPINFO *info, int bitCount, UINT usage) {
    // The table begins right after the header, and the caller must leave room for all of it: at 8
    // bits that is 1024 bytes of RGBQUADs, or 512 bytes of indexes.
    uint8_t *table = reinterpret_cast<uint8_t *>(info) + info->bmiHeader.biSize;
    int count = bitCount == 1 ? 2 : 256;
    for (int i = 0; i < count; ++i) {
        // Here the table holds 16-bit indexes instead of colours, and entry i simply names index
        // i.
        if (usage == DIB_PAL_COLORS) {
            WORD w = (WORD)i;
            std::memcpy(table + 2 * i, &w, 2);
            continue;
        }
        COLORREF c = bitCount == 1 ? (i ? RGB(255, 255, 255) : RGB(0, 0, 0)) : ScreenIndexColour(i);
        RGBQUAD q{GetBValue(c), GetGValue(c), GetRValue(c), 0};
        std::memcpy(table + 4 * i, &q, 4);
    }
}

}  // namespace

const Surface *SurfaceMonoFormat() {
    // Serves only as a format to convert to. It is shared and static, so callers must neither free
    // it nor touch its pixels.
    static Surface mono{1, 1, 1, 1, nullptr};
    return &mono;
}

HBITMAP BitmapFromSurface(Surface *s) {
    // Ownership of s passes in here: both failure paths free it, so a caller must not free it
    // again.
    BitmapRec *b = new (std::nothrow) BitmapRec{s};
    if (!b) {
        SurfaceFree(s);
        return nullptr;
    }
    HBITMAP h = reinterpret_cast<HBITMAP>(GdiAdd(GdiKindBitmap, b));
    if (!h) {
        SurfaceFree(s);
        delete b;
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h) {
    if (w < 0 || h < 0) return nullptr;
    // An empty size is not an error: 0 by 50 gives a 1 by 1 monochrome bitmap.
    if (w == 0 || h == 0) return NewBitmap(1, 1, 1);
    return NewBitmap(w, h, CompatibleBpp(dc));
}

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void *bits) {
    if (w < 0 || h < 0 || planes != 1) return nullptr;
    if (w == 0 || h == 0) return NewBitmap(1, 1, 1);
    // Any depth other than 1 is replaced by the screen's, so the result may differ from what was
    // asked for.
    int bpp = bitsPerPixel == 1 ? 1 : ScreenSurfaceBpp();
    HBITMAP bm = NewBitmap(w, h, bpp);
    if (!bm || !bits) return bm;
    Surface *s = BitmapOf(bm)->surface;
    const uint8_t *src = static_cast<const uint8_t *>(bits);
    if (bpp == 1) {
        // Monochrome rows are padded to 16 bits: a width of 17 takes 4 bytes.
        int rowBytes = ((w + 15) / 16) * 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SurfacePutPixel(s, x, y,
                                (src[(size_t)y * rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1);
    } else if (bitsPerPixel == (UINT)bpp || (bitsPerPixel == 24 && bpp == 32)) {
        // Rows in the device's own layout: indexes, or blue, green, red(, 0).
        int px = bitsPerPixel == 8 ? 1 : (int)bitsPerPixel / 8;
        // Rows are padded to an even byte count: three 24-bit pixels take 9 bytes, rounded up to
        // 10.
        int rowBytes = ((w * px + 1) / 2) * 2;
        for (int y = 0; y < h; ++y) {
            const uint8_t *row = src + (size_t)y * rowBytes;
            for (int x = 0; x < w; ++x) {
                // Bytes 0x10, 0x20, 0x30 (blue, green, red) become 0x302010. A fourth byte, if
                // present, is ignored.
                uint32_t v = px == 1 ? row[x]
                                     : ((uint32_t)row[px * x + 2] << 16) |
                                           ((uint32_t)row[px * x + 1] << 8) | row[px * x];
                SurfacePutPixel(s, x, y, v);
            }
        }
    }
    return bm;
}

HBITMAP CreateDIBitmap(HDC h, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                       const BITMAPINFO *info, UINT usage) {
    if (!header || header->biWidth <= 0 || header->biHeight == 0) return nullptr;
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    int bpp = ScreenSurfaceBpp();
    DcRec *dc = DcOf(h);
    DibImage image;
    if (init & CBM_INIT) {
        // Decoding comes before the bitmap is made, so a failure leaves no handle to destroy.
        if (!DibDecode(dc, bpp, info, bits, usage, &image)) return nullptr;
    }
    HBITMAP bm = NewBitmap(header->biWidth, height, bpp);
    if (!bm || !(init & CBM_INIT)) return bm;
    Surface *s = BitmapOf(bm)->surface;
    // The size comes from header but the picture from info, and the two may differ; only their
    // overlap is copied.
    for (int y = 0; y < height && y < image.height; ++y)
        for (int x = 0; x < s->width && x < image.width; ++x) {
            size_t at = (size_t)y * image.width + x;
            // An empty written list means every pixel is present. Otherwise pixels the decoder did
            // not produce keep the new bitmap's initial value.
            if (image.written.empty() || image.written[at])
                SurfacePutPixel(s, x, y, image.pixels[at]);
        }
    return bm;
}

int GetDIBits(HDC h, HBITMAP bm, UINT start, UINT lines, void *bits, BITMAPINFO *info, UINT usage) {
    BitmapRec *b = BitmapOf(bm);
    if (!b || !info || !DcOf(h)) return 0;
    const Surface *s = b->surface;
    BITMAPINFOHEADER &hdr = info->bmiHeader;
    if (hdr.biSize < 40) return 0;
    // A zero bit count is a query: the header is filled in, and neither colour table nor pixels
    // are written.
    if (hdr.biBitCount == 0) {
        // Only describe the bitmap.
        hdr.biWidth = s->width;
        hdr.biHeight = s->height;
        hdr.biPlanes = 1;
        hdr.biBitCount = (WORD)(s->bitsPerPixel == 32 ? 24 : s->bitsPerPixel);
        hdr.biCompression = BI_RGB;
        hdr.biSizeImage = (DWORD)(DibStride(s->width, hdr.biBitCount) * s->height);
        hdr.biClrUsed = 0;
        hdr.biClrImportant = 0;
        return s->height;
    }
    int bitCount = hdr.biBitCount;
    if (bitCount != 1 && bitCount != 8 && bitCount != 24 && bitCount != 32) return 0;
    if (hdr.biCompression != BI_RGB) return 0;
    hdr.biWidth = s->width;
    // The sign must be read before biHeight is overwritten, since it carries the caller's choice
    // of row order.
    bool topDown = hdr.biHeight < 0;
    hdr.biHeight = topDown ? -s->height : s->height;
    hdr.biPlanes = 1;
    int64_t stride = DibStride(s->width, bitCount);
    hdr.biSizeImage = (DWORD)(stride * s->height);
    if (bitCount <= 8) WriteColourTable(info, bitCount, usage);
    // Without a buffer the call still completes the header and colour table, and reports the full
    // height.
    if (!bits) return s->height;
    uint8_t *out = static_cast<uint8_t *>(bits);
    int copied = 0;
    // The 64-bit sum keeps start + lines from wrapping when both are large.
    for (int64_t scan = start; scan < (int64_t)start + lines && scan < s->height; ++scan) {
        // Scan lines count from the bottom of a bottom-up picture.
        int y = topDown ? (int)scan : s->height - 1 - (int)scan;
        // The first requested scan lands at the start of the buffer. With height 10 and start 2,
        // bottom-up, that is surface row 7.
        uint8_t *dst = out + stride * (scan - start);
        // PackRow only sets bits in 1-bit rows and never touches the padding, so both rely on this
        // clearing.
        std::memset(dst, 0, (size_t)stride);
        PackRow(s, y, bitCount, dst, s->width);
        ++copied;
    }
    return copied;
}

int SetDIBits(HDC h, HBITMAP bm, UINT start, UINT lines, const void *bits, const BITMAPINFO *info,
              UINT usage) {
    BitmapRec *b = BitmapOf(bm);
    if (!b || !info || !bits || lines == 0) return 0;
    Surface *s = b->surface;
    // The bits hold `lines` scans from `start`: decode them as a picture of
    // that height.
    bool topDown = info->bmiHeader.biHeight < 0;
    // The limit keeps lines within LONG when it is cast, and negated, below.
    if (lines > (UINT)0x10000) return 0;
    std::vector<uint8_t> copy =
        DibInfoWithHeight(info, usage, topDown ? -(LONG)lines : (LONG)lines);
    const BITMAPINFO *part = reinterpret_cast<const BITMAPINFO *>(copy.data());
    DibImage image;
    if (!DibDecode(DcOf(h), s->bitsPerPixel, part, bits, usage, &image)) return 0;
    int done = 0;
    for (int r = 0; r < image.height; ++r) {
        // Row r of the part is scan start + (lines - 1 - r) bottom-up.
        int64_t scan = topDown ? (int64_t)start + r : (int64_t)start + (image.height - 1 - r);
        // With height 10, start 2 and 3 lines bottom-up, r = 0 is scan 4 and goes to row 5, while
        // r = 2 is scan 2 and goes to row 7.
        int64_t y = topDown ? scan : (int64_t)s->height - 1 - scan;
        // Rows outside the bitmap are skipped and left out of the returned count.
        if (y < 0 || y >= s->height) continue;
        for (int x = 0; x < image.width && x < s->width; ++x) {
            size_t at = (size_t)r * image.width + x;
            if (image.written.empty() || image.written[at])
                SurfacePutPixel(s, x, (int)y, image.pixels[at]);
        }
        ++done;
    }
    return done;
}
