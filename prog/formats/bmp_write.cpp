#include "formats/bmp_write.h"

#include <cstdint>
#include <cstdio>

#include "formats/image_file_out.h"
#include "formats/palette_calls.h"
#include "pixmap.h"

namespace {

const uint32_t kHeadersBytes = 14 + 40;

void BmpPutFileHeader(LeWriter *w, uint32_t fileSize, uint32_t pixelsAt) {
    LePutBytes(w, "BM", 2);
    LePutU32(w, fileSize);
    LePutU16(w, 0);
    LePutU16(w, 0);
    LePutU32(w, pixelsAt);
}

void BmpPutInfoHeader(LeWriter *w, const BITMAPINFOHEADER &h) {
    LePutU32(w, h.biSize);
    LePutU32(w, static_cast<uint32_t>(h.biWidth));
    LePutU32(w, static_cast<uint32_t>(h.biHeight));
    LePutU16(w, h.biPlanes);
    LePutU16(w, h.biBitCount);
    LePutU32(w, h.biCompression);
    LePutU32(w, h.biSizeImage);
    LePutU32(w, static_cast<uint32_t>(h.biXPelsPerMeter));
    LePutU32(w, static_cast<uint32_t>(h.biYPelsPerMeter));
    LePutU32(w, h.biClrUsed);
    LePutU32(w, h.biClrImportant);
}

// Bytes of rows padded to 4, or -1 when the file could not say it in 32 bits.
int64_t BmpImageBytes(int64_t rowBytes, int64_t height, int64_t extra) {
    if (rowBytes < 1 || height < 1) return -1;
    const int64_t bytes = rowBytes * height;
    if (bytes + extra > 0xFFFFFFFFll) return -1;
    return bytes;
}

// The rows of an image held bottom-up at stride bytes a row, each written as
// its pixel bytes and then zeros up to the stride: the buffer's own padding
// was never written, and the file must not carry whatever memory held.
void BmpPutRows(LeWriter *w, const unsigned char *bits, int64_t pixelBytes, int64_t stride,
                int64_t height) {
    static const unsigned char kZeros[3] = {0, 0, 0};
    for (int64_t y = 0; y < height && !w->Failed; ++y) {
        LePutBytes(w, bits + y * stride, static_cast<size_t>(pixelBytes));
        LePutBytes(w, kZeros, static_cast<size_t>(stride - pixelBytes));
    }
}

}  // namespace

int BmpWrite24(std::FILE *stream, Pixmap *pixmap) {
    if (!pixmap || !pixmap->Image || pixmap->Width < 1 || pixmap->Height < 1) return 1;
    const int64_t stride = (3 * static_cast<int64_t>(pixmap->Width) + 3) & ~int64_t(3);
    const int64_t imageBytes = BmpImageBytes(stride, pixmap->Height, kHeadersBytes);
    if (imageBytes < 0) return 1;
    BITMAPINFOHEADER header = *pixmap->Image->Header;
    header.biWidth = pixmap->Width;
    header.biHeight = pixmap->Height;
    header.biSizeImage = static_cast<uint32_t>(imageBytes);

    LeWriter w{stream, false};
    BmpPutFileHeader(&w, kHeadersBytes + static_cast<uint32_t>(imageBytes), kHeadersBytes);
    BmpPutInfoHeader(&w, header);
    // The image's own rows are already bottom-up at the stride the file wants.
    BmpPutRows(&w, pixmap->Image->Bits, 3 * static_cast<int64_t>(pixmap->Width), stride,
               pixmap->Height);
    return w.Failed ? 1 : 0;
}

int BmpWrite8(std::FILE *stream, Pixmap *pixmap) {
    if (!pixmap || !pixmap->Has8Bit || !pixmap->Display8) return 1;
    const BITMAPINFOHEADER &source = *pixmap->Display8->Header;
    const int64_t width = source.biWidth, height = source.biHeight;
    if (width < 1) return 1;
    uint32_t colours[256] = {};
    int count = PaletteCalls.GetColors(pixmap, colours);
    if (count < 0) count = 0;
    if (count > 256) count = 256;
    const uint32_t paletteBytes = 4 * static_cast<uint32_t>(count);
    const int64_t stride = (width + 3) & ~int64_t(3);
    const int64_t imageBytes = BmpImageBytes(stride, height, kHeadersBytes + paletteBytes);
    if (imageBytes < 0) return 1;
    BITMAPINFOHEADER header = source;
    header.biSizeImage = static_cast<uint32_t>(imageBytes);
    header.biClrUsed = static_cast<uint32_t>(count);

    LeWriter w{stream, false};
    BmpPutFileHeader(&w, kHeadersBytes + paletteBytes + static_cast<uint32_t>(imageBytes),
                     kHeadersBytes + paletteBytes);
    BmpPutInfoHeader(&w, header);
    for (int i = 0; i < count; ++i) {
        // Colours are red | green << 8 | blue << 16; a colour table entry
        // is blue, green, red, 0.
        LePutU8(&w, (colours[i] >> 16) & 0xFF);
        LePutU8(&w, (colours[i] >> 8) & 0xFF);
        LePutU8(&w, colours[i] & 0xFF);
        LePutU8(&w, 0);
    }
    BmpPutRows(&w, pixmap->Display8->Bits, width, stride, height);
    return w.Failed ? 1 : 0;
}

int BmpWrite(const char *path, Pixmap *pixmap, int eightBit) {
    std::FILE *stream = std::fopen(path, "wb");
    if (!stream) return -1;
    const int failed = eightBit ? BmpWrite8(stream, pixmap) : BmpWrite24(stream, pixmap);
    return ImageFileFinish(stream, path, failed == 0);
}
