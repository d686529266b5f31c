#include "formats/gif_write.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "formats/gif_compress.h"
#include "formats/image_file_out.h"
#include "formats/palette_calls.h"
#include "pixmap.h"

namespace {

// The global colour table always has 256 entries; the palette fills at most
// this many and the rest stay black.
const int kPaletteColours = 254;

void GifPutScreen(LeWriter *w, unsigned width, unsigned height, const uint32_t colours[256],
                  int count) {
    LePutBytes(w, "GIF87a", 6);
    LePutU16(w, width);
    LePutU16(w, height);
    LePutU8(w, 0xF7);  // global colour table of 256 entries, 8-bit colour resolution
    LePutU8(w, 0);     // background colour index
    LePutU8(w, 0);     // no aspect ratio given
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = i < count ? colours[i] : 0;
        LePutU8(w, c & 0xFF);
        LePutU8(w, (c >> 8) & 0xFF);
        LePutU8(w, (c >> 16) & 0xFF);
    }
}

void GifPutImageDescriptor(LeWriter *w, unsigned width, unsigned height) {
    LePutU8(w, ',');
    LePutU16(w, 0);
    LePutU16(w, 0);
    LePutU16(w, width);
    LePutU16(w, height);
    LePutU8(w, 7);  // no local colour table, not interlaced
}

}  // namespace

int GifWrite(const char *path, Pixmap *pixmap) {
    if (!pixmap || !pixmap->Has8Bit || !pixmap->Display8) return GIF_WRITE_FAILED;
    const BITMAPINFOHEADER &header = *pixmap->Display8->Header;
    const int64_t width = header.biWidth, height = header.biHeight;
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return GIF_WRITE_FAILED;
    uint32_t colours[256] = {};
    int count = PaletteCalls.GetColors(pixmap, colours);
    if (count < 0) count = 0;
    if (count > kPaletteColours) count = kPaletteColours;

    std::FILE *stream = std::fopen(path, "wb");
    if (!stream) return GIF_WRITE_FAILED;
    LeWriter w{stream, false};
    GifPutScreen(&w, static_cast<unsigned>(width), static_cast<unsigned>(height), colours, count);
    GifPutImageDescriptor(&w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    bool complete = !w.Failed;
    if (complete) {
        // The copy is bottom-up; GIF wants the top row first.
        const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>((width + 3) & ~int64_t(3));
        const unsigned char *top = pixmap->Display8->Bits + stride * (height - 1);
        complete = GifCompress(stream, 8, top, -stride, static_cast<int>(width),
                               static_cast<int>(height)) == 0;
    }
    if (complete) {
        LePutU8(&w, ';');
        complete = !w.Failed;
    }
    return ImageFileFinish(stream, path, complete) ? GIF_WRITE_OK : GIF_WRITE_FAILED;
}
