#include "formats/hdf_movie_write.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "hdf.h"

#include "core/error_box.h"
#include "formats/hdf_errors.h"
#include "formats/rle8_codec.h"
#include "imaging/dib_buffers.h"
#include "movie.h"

namespace {

const uint16 kRunLength = 11;

void RemoveRegular(const char *path) {
    struct stat info;
    if (stat(path, &info) == 0 && S_ISREG(info.st_mode)) std::remove(path);
}

// R, G, B triples of the movie's palette, or of the standard cube without
// one; the rest of the 256 entries zero.
void MoviePaletteBytes(const MovieFrames *movie, uint8 palette[768]) {
    for (int i = 0; i < 768; ++i) palette[i] = 0;
    if (movie->Palette && movie->Palette->palNumEntries > 0) {
        for (int i = 0; i < movie->Palette->palNumEntries && i < 256; ++i) {
            const PALETTEENTRY &e = movie->Palette->palPalEntry[i];
            palette[3 * i] = e.peRed;
            palette[3 * i + 1] = e.peGreen;
            palette[3 * i + 2] = e.peBlue;
        }
        return;
    }
    for (int i = 0; i < 216; ++i) {
        palette[3 * i] = static_cast<uint8>(51 * (i / 36));
        palette[3 * i + 1] = static_cast<uint8>(51 * (i / 6 % 6));
        palette[3 * i + 2] = static_cast<uint8>(51 * (i % 6));
    }
}

int Fail(const char *path) {
    HdfReportError(HdfLibraryError(path));
    RemoveRegular(path);
    return -1;
}

}  // namespace

int HDFWriteMovie(const char *path, MovieFrames *movie) {
    if (!path || !movie || !movie->Frames) return -1;
    RemoveRegular(path);
    const int width = movie->Width, height = movie->Height;
    Dib8 *image = Dib8Create(width, height);
    std::vector<uint8> pixels;
    try {
        if (image) pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    } catch (const std::bad_alloc &) {
        Dib8Free(image);
        image = nullptr;
    }
    if (!image) {
        ErrorBox("Could not create DIB", "HDFWriteMovie");
        return -1;
    }
    // Pixels no frame reaches are black, never what memory held.
    std::memset(image->Bits, 0, static_cast<size_t>(Dib8Stride(width)) * height);
    uint8 palette[768];
    MoviePaletteBytes(movie, palette);
    DFR8restart();
    if (DFR8setpalette(palette) != 0) {
        Dib8Free(image);
        return Fail(path);
    }
    const int64_t stride = Dib8Stride(width);
    bool first = true;
    int result = 0;
    for (int32_t i = 0; i < movie->FrameCount && result == 0; ++i) {
        const MovieFrameDib *frame = movie->Frames[i];
        if (!frame) continue;
        if (MovieDecodeFrame(image, nullptr, frame) != 0) {
            ErrorBox("A movie frame does not match the movie's size.", "HDFWriteMovie");
            RemoveRegular(path);
            result = -1;
            break;
        }
        // Rows are held bottom-up; the file wants the top row first.
        for (int y = 0; y < height; ++y) {
            const BYTE *row = image->Bits + stride * (height - 1 - y);
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                       static_cast<size_t>(x)] = row[x];
        }
        const int rc = first ? DFR8putimage(path, pixels.data(), width, height, kRunLength)
                             : DFR8addimage(path, pixels.data(), width, height, kRunLength);
        first = false;
        if (rc != 0) result = Fail(path);
    }
    Dib8Free(image);
    return result;
}
