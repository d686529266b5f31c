#include "formats/bmp_read.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "formats/owned_file.h"
#include "platform/le_bytes.h"

namespace {

// The 14-byte file header and the first 40 bytes of the info header; later
// info header versions only add fields after these.
const size_t kHeadersSize = 54;

struct BmpHeaders {
    unsigned Magic;
    uint32_t PixelOffset;
    int32_t Width;
    int32_t Height;
    unsigned BitsPerPixel;
    uint32_t Compression;
};

// Reads the headers and checks what a slice needs: "BM", 8 bits,
// compression 0, a positive size.
bool BmpReadHeaders(std::FILE *f, BmpHeaders *h) {
    unsigned char b[kHeadersSize];
    if (std::fread(b, 1, kHeadersSize, f) != kHeadersSize) return false;
    LeReader r = LeReaderOf(b, sizeof b);
    h->Magic = LeGetU16(&r);
    LeSkip(&r, 8);  // the file size and two reserved words
    h->PixelOffset = LeGetU32(&r);
    LeSkip(&r, 4);  // the info header's size
    h->Width = LeGetI32(&r);
    h->Height = LeGetI32(&r);
    LeSkip(&r, 2);  // the planes
    h->BitsPerPixel = LeGetU16(&r);
    h->Compression = LeGetU32(&r);
    return h->Magic == 0x4D42 && h->BitsPerPixel == 8 && h->Compression == 0 && h->Width > 0 &&
           h->Height > 0;
}

}  // namespace

int BmpReadSize(const char *path, int *width, int *height) {
    OwnedFile f(path ? std::fopen(path, "rb") : nullptr);
    BmpHeaders h;
    if (!f || !BmpReadHeaders(f.get(), &h)) return 0;
    // The rows must lie inside the file before a volume of such slices is
    // allocated.
    const int64_t size = FileSize(f.get());
    const uint64_t rows =
        (static_cast<uint64_t>(h.Width) + 3) / 4 * 4 * static_cast<uint64_t>(h.Height);
    if (size < 0 || static_cast<uint64_t>(h.PixelOffset) + rows > static_cast<uint64_t>(size))
        return 0;
    *width = h.Width;
    *height = h.Height;
    return 1;
}

int BmpReadSlice(unsigned char *buffer, const char *path, int width, int height) {
    if (!buffer) return 0;
    OwnedFile f(path ? std::fopen(path, "rb") : nullptr);
    BmpHeaders h;
    if (!f || !BmpReadHeaders(f.get(), &h) || h.Width != width || h.Height != height) return 0;
    if (std::fseek(f.get(), static_cast<long>(h.PixelOffset), SEEK_SET) != 0) return 0;
    // Rows are padded to a multiple of 4 bytes.
    const size_t rowBytes = static_cast<size_t>(width);
    const size_t paddedBytes = (rowBytes + 3) / 4 * 4;
    std::vector<unsigned char> row;
    try {
        row.resize(paddedBytes);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    for (int y = 0; y < height; ++y) {
        if (std::fread(row.data(), 1, paddedBytes, f.get()) != paddedBytes) return 0;
        std::memcpy(buffer + static_cast<size_t>(y) * rowBytes, row.data(), rowBytes);
    }
    return 1;
}
