#include "imaging/pixmap_clipboard.h"

#include <cstring>

#include "imaging/dib_buffers.h"

namespace {

BYTE *Put16(BYTE *out, uint32_t v) {
    out[0] = static_cast<BYTE>(v);
    out[1] = static_cast<BYTE>(v >> 8);
    return out + 2;
}

BYTE *Put32(BYTE *out, uint32_t v) {
    out = Put16(out, v & 0xFFFF);
    return Put16(out, v >> 16);
}

// The packed header is little-endian, field by field.
void HeaderWrite(BYTE *out, const BITMAPINFOHEADER &from, int w, int h, uint32_t imageBytes) {
    out = Put32(out, 40);
    out = Put32(out, static_cast<uint32_t>(w));
    out = Put32(out, static_cast<uint32_t>(h));
    out = Put16(out, from.biPlanes);
    out = Put16(out, from.biBitCount);
    out = Put32(out, from.biCompression);
    out = Put32(out, imageBytes);
    out = Put32(out, static_cast<uint32_t>(from.biXPelsPerMeter));
    out = Put32(out, static_cast<uint32_t>(from.biYPelsPerMeter));
    out = Put32(out, from.biClrUsed);
    Put32(out, from.biClrImportant);
}

}  // namespace

HGLOBAL PixmapToGlobalDib(Pixmap *pixmap, int w, int h) {
    if (!pixmap || !pixmap->Image || w < 1 || h < 1 || w > pixmap->Width || h > pixmap->Height)
        return nullptr;
    const int64_t stride = Dib24Stride(w);
    const int64_t imageBytes = stride * h;  // below the image's own size, which fits 32 bits
    HGLOBAL block =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<size_t>(imageBytes + 40));
    if (!block) return nullptr;
    BYTE *out = static_cast<BYTE *>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return nullptr;
    }
    HeaderWrite(out, *pixmap->Image->Header, w, h, static_cast<uint32_t>(imageBytes));
    // Only the pixels are copied: the padding of the image's own rows was
    // never written, and the block's padding stays zero.
    const int64_t sourceStride = Dib24Stride(pixmap->Width);
    for (int y = 0; y < h; y++)
        std::memcpy(out + 40 + stride * y, pixmap->Image->Bits + sourceStride * y,
                    static_cast<size_t>(3) * w);
    GlobalUnlock(block);
    return block;
}
