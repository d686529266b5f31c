// Bitmap and icon resources turned into graphics objects.
#include <cstring>
#include <vector>

#include "platform/gdi.h"
#include "platform/le_bytes.h"
#include "platform/resources.h"

namespace {

const COLORREF kTransparent = RGB(255, 0, 255);

// A BMP file read field by field into a 40-byte header with its colour
// table behind it (the form the DIB calls take), and where its pixels are.
struct BmpView {
    std::vector<BYTE> info;  // BITMAPINFO: header, then RGBQUADs
    const BYTE *pixels = nullptr;
    size_t pixelBytes = 0;

    const BITMAPINFOHEADER &header() const {
        return *reinterpret_cast<const BITMAPINFOHEADER *>(info.data());
    }
    const BITMAPINFO *bitmapInfo() const {
        return reinterpret_cast<const BITMAPINFO *>(info.data());
    }
    const BYTE *colour(uint32_t index) const { return info.data() + 40 + 4 * (size_t)index; }
    uint32_t colourCount() const { return (uint32_t)((info.size() - 40) / 4); }
};

int64_t Stride(int32_t width, uint32_t bits) { return ((int64_t)width * bits + 31) / 32 * 4; }

// The compiler has checked every picture; the checks are repeated so that a
// table made by other means cannot lead a read past its bytes.
bool BmpRead(const PictureResource *pic, BmpView *out) {
    if (pic == nullptr || pic->bytes == nullptr || pic->size < 14 + 40) return false;
    const BYTE *b = pic->bytes;
    if (b[0] != 'B' || b[1] != 'M') return false;
    LeReader r = LeReaderOf(b, pic->size);
    LeSkip(&r, 10);  // "BM", the file size and two reserved words
    uint32_t offBits = LeGetU32(&r);
    uint32_t headerSize = LeGetU32(&r);
    if (headerSize < 40 || 14 + (uint64_t)headerSize > pic->size) return false;
    BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = (LONG)LeGetI32(&r);
    h.biHeight = (LONG)LeGetI32(&r);
    h.biPlanes = (WORD)LeGetU16(&r);
    h.biBitCount = (WORD)LeGetU16(&r);
    h.biCompression = LeGetU32(&r);
    h.biSizeImage = LeGetU32(&r);
    h.biXPelsPerMeter = (LONG)LeGetI32(&r);
    h.biYPelsPerMeter = (LONG)LeGetI32(&r);
    h.biClrUsed = LeGetU32(&r);
    h.biClrImportant = LeGetU32(&r);
    if (h.biWidth <= 0 || h.biWidth > 32767 || h.biHeight == 0 || h.biHeight > 32767 ||
        h.biHeight < -32767 || h.biPlanes != 1)
        return false;
    if (h.biBitCount != 1 && h.biBitCount != 8 && h.biBitCount != 24) return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_RLE8 && h.biBitCount == 8))
        return false;
    uint32_t colours = 0;
    if (h.biBitCount <= 8) {
        uint32_t most = 1u << h.biBitCount;
        colours = h.biClrUsed == 0 ? most : h.biClrUsed;
        if (colours > most) return false;
    }
    uint64_t tableAt = 14 + (uint64_t)headerSize;
    if (tableAt + 4 * (uint64_t)colours > pic->size || offBits < tableAt + 4 * (uint64_t)colours ||
        offBits > pic->size)
        return false;
    out->pixels = b + offBits;
    out->pixelBytes = pic->size - offBits;
    if (h.biCompression == BI_RGB) {
        int64_t rows = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
        if ((uint64_t)(Stride(h.biWidth, h.biBitCount) * rows) > out->pixelBytes) return false;
    }
    // The decoder of run-length data must stop at the end of the file.
    h.biSizeImage = (DWORD)out->pixelBytes;
    out->info.resize(40 + 4 * (size_t)colours);
    std::memcpy(out->info.data(), &h, sizeof h);
    if (colours != 0) std::memcpy(out->info.data() + 40, b + tableAt, 4 * (size_t)colours);
    return true;
}

// The colour of pixel (x, y), y counted from the top, of an uncompressed BMP.
COLORREF BmpPixel(const BmpView &v, int x, int y) {
    const BITMAPINFOHEADER &h = v.header();
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    int row = h.biHeight < 0 ? y : height - 1 - y;
    const BYTE *line = v.pixels + (size_t)Stride(h.biWidth, h.biBitCount) * (size_t)row;
    if (h.biBitCount == 24) return RGB(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
    uint32_t index = h.biBitCount == 8 ? line[x] : (uint32_t)(line[x >> 3] >> (7 - (x & 7))) & 1u;
    if (index >= v.colourCount()) return RGB(0, 0, 0);
    const BYTE *q = v.colour(index);
    return RGB(q[2], q[1], q[0]);
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, const char *name) {
    BmpView v;
    if (!BmpRead(ResourceFindBitmap(instance, name), &v)) return nullptr;
    return CreateDIBitmap(nullptr, &v.header(), CBM_INIT, v.pixels, v.bitmapInfo(), DIB_RGB_COLORS);
}

// An icon is drawn by keeping the screen where its mask is 1 and then
// combining its colour picture by exclusive or, so the colour picture must
// be black wherever the icon is transparent.
HICON LoadIcon(HINSTANCE instance, const char *name) {
    BmpView v;
    if (!BmpRead(ResourceFindIcon(instance, name), &v) || v.header().biCompression != BI_RGB)
        return nullptr;
    int w = v.header().biWidth;
    int h = v.header().biHeight < 0 ? -v.header().biHeight : v.header().biHeight;

    // Colour: a bottom-up 24-bit DIB. Mask: monochrome rows of 16-bit
    // aligned bytes, top row first, 1 where transparent.
    size_t colourStride = (size_t)Stride(w, 24);
    size_t maskStride = ((size_t)w + 15) / 16 * 2;
    std::vector<BYTE> colour(colourStride * (size_t)h, 0);
    std::vector<BYTE> mask(maskStride * (size_t)h, 0);
    for (int y = 0; y < h; y++) {
        BYTE *out = colour.data() + colourStride * (size_t)(h - 1 - y);
        for (int x = 0; x < w; x++) {
            COLORREF c = BmpPixel(v, x, y);
            if (c == kTransparent) {
                mask[maskStride * (size_t)y + (size_t)(x >> 3)] |= (BYTE)(0x80u >> (x & 7));
                continue;
            }
            out[3 * x] = GetBValue(c);
            out[3 * x + 1] = GetGValue(c);
            out[3 * x + 2] = GetRValue(c);
        }
    }
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = (DWORD)colour.size();

    ICONINFO ii;
    ii.fIcon = TRUE;
    ii.xHotspot = (DWORD)(w / 2);
    ii.yHotspot = (DWORD)(h / 2);
    ii.hbmColor =
        CreateDIBitmap(nullptr, &info.bmiHeader, CBM_INIT, colour.data(), &info, DIB_RGB_COLORS);
    ii.hbmMask = CreateBitmap(w, h, 1, 1, mask.data());
    HICON icon = nullptr;
    if (ii.hbmColor != nullptr && ii.hbmMask != nullptr)
        icon = CreateIconIndirect(&ii);  // copies both bitmaps
    if (ii.hbmColor != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(ii.hbmColor));
    if (ii.hbmMask != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(ii.hbmMask));
    return icon;
}
