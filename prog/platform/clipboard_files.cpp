/*
 * Turns a packed bitmap, a header followed by its colours and pixels, into the bytes of a BMP or
 * PNG file held in memory. Both conversions first read the header through FactsOf, which refuses
 * blocks they cannot use, and then ask PixelOffset where the pixels start. The BMP path copies the
 * block unchanged behind a new file header. The PNG path unpacks the rows into a cairo image and
 * gathers the encoder's output through Append. A refused block gives an empty vector.
 */
#include "platform/clipboard_files.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

#include "platform/le_bytes.h"

namespace {

struct DibFacts {
    uint32_t headerSize;
    int32_t width, height;
    unsigned bitCount;
    uint32_t compression, colorsUsed;
};

// Fills `f` in the order the fields lie in the 40-byte header, so each read or skip must stay in
// its place. The height may be negative, which marks rows stored top first; INT32_MIN is refused
// because it has no positive counterpart in 32 bits.
bool FactsOf(const void *dib, size_t size, DibFacts *f) {
    if (!dib || size < 40) return false;
    LeReader r = LeReaderOf(dib, size);
    f->headerSize = LeGetU32(&r);
    f->width = LeGetI32(&r);
    f->height = LeGetI32(&r);
    LeGetU16(&r);  // planes
    f->bitCount = LeGetU16(&r);
    f->compression = LeGetU32(&r);
    LeSkip(&r, 12);  // image size, resolution
    f->colorsUsed = LeGetU32(&r);
    return !r.Failed && f->headerSize >= 40 && f->headerSize <= size && f->width > 0 &&
           f->height != 0 && f->height != INT32_MIN;
}

// Bytes from the block's start to its pixels: the header, then the colour
// table or the three masks of bit fields.
uint64_t PixelOffset(const DibFacts &f) {
    uint64_t colours = f.colorsUsed;
    // A count of zero means a full table at 8 bits or fewer: 8 bits give 256 entries of 4 bytes,
    // so the pixels start at 40 + 1024 = 1064.
    if (colours == 0 && f.bitCount <= 8) colours = 1u << f.bitCount;
    uint64_t table = colours * 4;
    // Three 4-byte masks follow a 40-byte header; larger headers hold the masks within themselves.
    if (f.compression == 3 && f.headerSize == 40) table = 12;
    return f.headerSize + table;
}

cairo_status_t Append(void *closure, const unsigned char *data, unsigned int length) {
    static_cast<std::vector<unsigned char> *>(closure)->insert(
        static_cast<std::vector<unsigned char> *>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<unsigned char> ClipboardDibAsBmp(const void *dib, size_t size) {
    DibFacts f;
    // The size limit keeps 14 + size within the 32-bit length field of the file header.
    if (!FactsOf(dib, size, &f) || size > 0xFFFFFFFFu - 14) return {};
    const uint64_t offset = 14 + PixelOffset(f);
    if (offset > 14 + (uint64_t)size) return {};
    std::vector<unsigned char> out(14 + size);
    out[0] = 'B';
    out[1] = 'M';
    LeStoreU32(&out[2], (uint32_t)(14 + size));
    LeStoreU32(&out[10], (uint32_t)offset);  // bytes 6..9 stay 0
    std::memcpy(&out[14], dib, size);
    return out;
}

std::vector<unsigned char> ClipboardDibAsPng(const void *dib, size_t size) {
    DibFacts f;
    if (!FactsOf(dib, size, &f) || f.bitCount != 24 || f.compression != 0) return {};
    const bool bottomUp = f.height > 0;
    const int64_t h = bottomUp ? f.height : -(int64_t)f.height;
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes (15 + 3) &
    // ~3 = 16.
    const int64_t stride = ((int64_t)f.width * 3 + 3) & ~(int64_t)3;
    const uint64_t offset = PixelOffset(f);
    // The side limit is cairo's own for images. The product is taken in 64 bits because 32767 rows
    // of 98304 bytes pass the signed 32-bit range.
    if (f.width > 32767 || h > 32767 || offset + (uint64_t)(stride * h) > size) return {};
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, f.width, (int)h);
    std::vector<unsigned char> png;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(image);
        unsigned char *dst = cairo_image_surface_get_data(image);
        const int dstStride = cairo_image_surface_get_stride(image);
        const auto *src = static_cast<const unsigned char *>(dib) + offset;
        for (int64_t y = 0; y < h; y++) {
            const unsigned char *row = src + stride * (bottomUp ? h - 1 - y : y);
            unsigned char *out = dst + (size_t)y * (size_t)dstStride;
            for (int x = 0; x < f.width; x++) {
                // The bitmap stores blue, green, red; cairo wants one native 32-bit word with red
                // in bits 16 to 23, so the word is built by shifts and copied whole.
                const uint32_t pixel =
                    (uint32_t)row[3 * x + 2] << 16 | (uint32_t)row[3 * x + 1] << 8 | row[3 * x];
                std::memcpy(out + 4 * x, &pixel, 4);
            }
        }
        cairo_surface_mark_dirty(image);
        // A failed write may already have appended some bytes, so they are dropped.
        if (cairo_surface_write_to_png_stream(image, Append, &png) != CAIRO_STATUS_SUCCESS)
            png.clear();
    }
    cairo_surface_destroy(image);
    return png;
}
