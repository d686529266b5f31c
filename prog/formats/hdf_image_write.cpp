/*
 * Writes a view's picture to an HDF raster file, either as palette indices with their 256 colours
 * or as 24-bit pixels. Both paths copy the bottom-up, padded bitmap rows into one tightly packed
 * buffer with the top row first, reset the library's raster interface and hand the buffer over in
 * a single call. A missing or empty picture gives 1 with no box, while failures of memory or of
 * the library are shown.
 */
#include "formats/hdf_image_write.h"

#include <cstdint>
#include <new>
#include <vector>

#include "hdf.h"

#include "core/error_box.h"
#include "formats/hdf_errors.h"
#include "formats/palette_calls.h"
#include "imaging/dib_buffers.h"
#include "pixmap.h"

namespace {

const uint16 kRunLength = 11;

// Sizes the vector rather than just reserving, since the callers then write by index. The count is
// 64-bit so that width times height cannot overflow an int on the way in.
bool Reserve(std::vector<uint8> &pixels, int64_t count) {
    try {
        pixels.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc &) {
        ErrorBox("Couldn't allocate memory to write the HDF image.", nullptr);
        return false;
    }
    return true;
}

int Fail(const char *path) {
    HdfReportError(HdfLibraryError(path));
    return 1;
}

int WriteEightBit(const char *path, Pixmap *pixmap, int compress) {
    if (!pixmap->Display8 || !pixmap->Display8->Header) return 1;
    const BITMAPINFOHEADER &h = *pixmap->Display8->Header;
    const int32_t width = h.biWidth, height = h.biHeight;
    // A negative height would mean rows stored top-down, which the flip below does not handle, so
    // it is refused along with empty images.
    if (width <= 0 || height <= 0) return 1;
    uint32_t colours[256] = {};
    PaletteCalls.GetColors(pixmap, colours);
    uint8 palette[768];
    // Red sits in the low byte of each colour: 0x00102030 is stored as 0x30, 0x20, 0x10.
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8>(colours[i] & 0xFF);
        palette[3 * i + 1] = static_cast<uint8>((colours[i] >> 8) & 0xFF);
        palette[3 * i + 2] = static_cast<uint8>((colours[i] >> 16) & 0xFF);
    }
    std::vector<uint8> pixels;
    if (!Reserve(pixels, static_cast<int64_t>(width) * height)) return 1;
    // Rows are stored bottom-up; the file wants the top row first.
    const int64_t stride = Dib8Stride(width);
    // With a height of 3, file row 0 comes from stored row 2. The source advances by the stride
    // but only width bytes are copied, so row padding stays out of the file.
    for (int32_t y = 0; y < height; ++y) {
        const BYTE *row = pixmap->Display8->Bits + stride * (height - 1 - y);
        for (int32_t x = 0; x < width; ++x)
            pixels[static_cast<size_t>(static_cast<int64_t>(y) * width + x)] = row[x];
    }
    DFR8restart();
    // The palette has to be set before the image is put, because the library attaches the current
    // palette to the images it writes.
    if (DFR8setpalette(palette) != 0) return Fail(path);
    if (DFR8putimage(path, pixels.data(), width, height, compress ? kRunLength : 0) != 0)
        return Fail(path);
    return 0;
}

int WriteTrueColour(const char *path, Pixmap *pixmap) {
    if (!pixmap->Image || pixmap->Width <= 0 || pixmap->Height <= 0) return 1;
    const int32_t width = pixmap->Width, height = pixmap->Height;
    std::vector<uint8> pixels;
    if (!Reserve(pixels, 3 * static_cast<int64_t>(width) * height)) return 1;
    const int64_t stride = Dib24Stride(width);
    size_t at = 0;
    // Counting down visits the top row first, so the output index can simply run on from pixel to
    // pixel.
    for (int32_t y = height - 1; y >= 0; --y) {
        const BYTE *row = pixmap->Image->Bits + stride * y;
        for (int32_t x = 0; x < width; ++x) {
            // Bitmap pixels are stored blue, green, red; the file wants red first.
            pixels[at++] = row[3 * x + 2];
            pixels[at++] = row[3 * x + 1];
            pixels[at++] = row[3 * x];
        }
    }
    DF24restart();
    if (DF24putimage(path, pixels.data(), width, height) != 0) return Fail(path);
    return 0;
}

}  // namespace

int HdfWriteImage(const char *path, Pixmap *pixmap, int compress, int eightBit) {
    if (!path || !pixmap) return 1;
    return eightBit ? WriteEightBit(path, pixmap, compress) : WriteTrueColour(path, pixmap);
}
