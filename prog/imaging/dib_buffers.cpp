/*
 * Builds bitmap buffers out of three separate heap blocks: a record, a header block and a pixel
 * block. The 24-bit and 8-bit creators turn width and height into a byte count, while the RLE one
 * takes it from its caller; -1 stands for an unusable size and travels on to DibAllocate, which
 * reports it before allocating anything. HeaderFill then copies in the shared resolution values as
 * they are at that moment, so a buffer made before PaletteInit carries the defaults.
 */
#include "imaging/dib_buffers.h"

#include <cstdlib>
#include <cstring>

#include "core/error_box.h"

int32_t DisplayBitsPerPixel = 24;
// 96 pixels per inch times 39 inches per metre, 3744, until PaletteInit asks the device.
int32_t PelsPerMeterX = 96 * 39;
int32_t PelsPerMeterY = 96 * 39;

namespace {

struct DibMessages {
    const char *Record;
    const char *Header;
    const char *Pixels;
};

const DibMessages Dib24Messages = {
    "Couldn't allocate device independent pixmap struct.",
    "Couldn't allocate device independent pixmap header.",
    "Couldn't allocate device independent pixmap.",
};
const DibMessages kDib8Messages = {
    "Couldn't allocate device independent 8-bit pixmap struct.",
    "Couldn't allocate device independent 8-bit pixmap header.",
    "Couldn't allocate device independent 8-bit pixmap.",
};
const DibMessages kRleMessages = {
    "Couldn't allocate device independent RLE struct.",
    "Couldn't allocate device independent RLE header.",
    "Couldn't allocate device RLE pixmap.",
};

// The image size must fit the header's 32-bit field.
int64_t ImageBytes(int64_t stride, int height) {
    // A stride of -1 from the stride functions is passed on as -1. Heights below 1 are refused, so
    // no top-down buffer is made here.
    if (stride < 0 || height < 1) return -1;
    int64_t bytes = stride * height;
    if (bytes > 0xFFFFFFFFll) return -1;
    return bytes;
}

void HeaderFill(BITMAPINFOHEADER *header, int width, int height, WORD bits, DWORD compression,
                DWORD imageBytes, DWORD colorsUsed) {
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = bits;
    header->biCompression = compression;
    header->biSizeImage = imageBytes;
    header->biXPelsPerMeter = PelsPerMeterX;
    header->biYPelsPerMeter = PelsPerMeterY;
    header->biClrUsed = colorsUsed;
    header->biClrImportant = 0;
}

// One record type for the three buffers' common allocation steps: record,
// header block, pixel block, each checked, earlier ones freed on failure.
template <typename Dib>
Dib *DibAllocate(const DibMessages &messages, size_t headerBytes, int64_t pixelBytes) {
    // Catches the -1 of a refused size as well as an RLE size of 0 or less, while there is still
    // nothing to free.
    if (pixelBytes < 1) {
        ErrorBox(messages.Pixels, "Error");
        return nullptr;
    }
    Dib *dib = static_cast<Dib *>(std::calloc(1, sizeof(Dib)));
    if (!dib) {
        ErrorBox(messages.Record, "Error");
        return nullptr;
    }
    // Zeroed because the 8-bit block is longer than what gets written: 40 header bytes and 512
    // index bytes leave 512 of the 1064 at zero.
    dib->Header = static_cast<BITMAPINFOHEADER *>(std::calloc(1, headerBytes));
    if (!dib->Header) {
        ErrorBox(messages.Header, "Error");
        std::free(dib);
        return nullptr;
    }
    // The pixels start undefined, so a new buffer has to be filled before it is read.
    dib->Bits = static_cast<BYTE *>(std::malloc(static_cast<size_t>(pixelBytes)));
    if (!dib->Bits) {
        ErrorBox(messages.Pixels, "Error");
        std::free(dib->Header);
        std::free(dib);
        return nullptr;
    }
    return dib;
}

template <typename Dib> void DibRelease(Dib *dib) {
    if (!dib) return;
    std::free(dib->Header);
    std::free(dib->Bits);
    std::free(dib);
}

}  // namespace

int64_t Dib24Stride(int64_t width) {
    if (width < 1 || width > INT32_MAX) return -1;
    // Rounds the row up to a multiple of 4 bytes, as DIB rows require: width 5 needs 15 bytes and
    // gets 16.
    return (3 * width + 3) & ~int64_t(3);
}

int64_t Dib8Stride(int64_t width) {
    if (width < 1 || width > INT32_MAX) return -1;
    return (width + 3) & ~int64_t(3);
}

Dib24 *Dib24Create(int width, int height) {
    int64_t bytes = ImageBytes(Dib24Stride(width), height);
    Dib24 *dib = DibAllocate<Dib24>(Dib24Messages, sizeof(BITMAPINFOHEADER), bytes);
    if (dib) HeaderFill(dib->Header, width, height, 24, BI_RGB, static_cast<DWORD>(bytes), 0);
    return dib;
}

Dib8 *Dib8Create(int width, int height) {
    int64_t bytes = ImageBytes(Dib8Stride(width), height);
    Dib8 *dib = DibAllocate<Dib8>(kDib8Messages, kDib8HeaderBytes, bytes);
    if (!dib) return nullptr;
    // 236 is the 216 cube colours plus the twenty steady ones; the index table below is still
    // filled for all 256 pixel values.
    HeaderFill(dib->Header, width, height, 8, BI_RGB, static_cast<DWORD>(bytes), 236);
    uint16_t *indexes = Dib8ColorIndexes(dib);
    // The table holds 16-bit indexes into the selected logical palette, not colours. Being the
    // identity, it makes pixel value i show palette entry i.
    for (int i = 0; i < 256; i++) indexes[i] = static_cast<uint16_t>(i);
    return dib;
}

DibRle8 *DibRle8Create(int width, int height, int size) {
    // Compressed rows have no fixed stride, so the dimensions are only checked and the caller's
    // size becomes the byte count.
    int64_t bytes = (width < 1 || height < 1) ? -1 : size;
    DibRle8 *dib = DibAllocate<DibRle8>(kRleMessages, sizeof(BITMAPINFOHEADER), bytes);
    if (dib) HeaderFill(dib->Header, width, height, 8, BI_RLE8, static_cast<DWORD>(bytes), 0);
    return dib;
}

void Dib24Free(Dib24 *dib) { DibRelease(dib); }
void Dib8Free(Dib8 *dib) { DibRelease(dib); }
void DibRle8Free(DibRle8 *dib) { DibRelease(dib); }

uint16_t *Dib8ColorIndexes(Dib8 *dib) {
    // Points into the header block, so it is valid only until Dib8Free and only for a header of
    // kDib8HeaderBytes.
    return reinterpret_cast<uint16_t *>(reinterpret_cast<BYTE *>(dib->Header) +
                                        sizeof(BITMAPINFOHEADER));
}

void DisplayResolution(int *x, int *y) {
    *x = PelsPerMeterX;
    *y = PelsPerMeterY;
}
