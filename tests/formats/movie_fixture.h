// Helpers for the movie tests: 8-bit pictures, movies made from them with
// the program's own encoder, their frames decoded in turn, and a palette
// of known colours.
#ifndef TESMAR_TESTS_FORMATS_MOVIE_FIXTURE_H
#define TESMAR_TESTS_FORMATS_MOVIE_FIXTURE_H

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fixture_files.h"
#include "formats/rle8_codec.h"
#include "imaging/dib_buffers.h"
#include "movie.h"
#include "scene/movie_frames.h"

namespace moviefix {

using fixture::Bytes;

struct MovieDeleter {
    void operator()(MovieFrames *m) const { MovieFree(m); }
};
using MoviePtr = std::unique_ptr<MovieFrames, MovieDeleter>;
struct Dib8Deleter {
    void operator()(Dib8 *d) const { Dib8Free(d); }
};
using Dib8Ptr = std::unique_ptr<Dib8, Dib8Deleter>;

// An 8-bit image holding picture (width x height indexes, bottom row first),
// its row padding set to a marker.
inline Dib8Ptr ImageOf(const Bytes &picture, int width, int height) {
    Dib8Ptr dib(Dib8Create(width, height));
    if (!dib) return dib;
    const int64_t stride = Dib8Stride(width);
    std::memset(dib->Bits, 0xEE, static_cast<size_t>(stride * height));
    for (int y = 0; y < height; ++y)
        std::memcpy(dib->Bits + stride * y, picture.data() + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width));
    return dib;
}

// The image's pixels without the row padding, bottom row first.
inline Bytes PixelsOf(const Dib8 *dib) {
    const int width = dib->Header->biWidth, height = dib->Header->biHeight;
    const int64_t stride = Dib8Stride(width);
    Bytes out;
    for (int y = 0; y < height; ++y)
        out.insert(out.end(), dib->Bits + stride * y, dib->Bits + stride * y + width);
    return out;
}

// Frame i: a moving block over a pattern, so that the deltas have changed
// and unchanged spans, runs and literals; indexes below colours.
inline Bytes MovingPicture(int width, int height, int i, int colours) {
    Bytes b(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v = (x / 7 + y / 5) % colours;
            if (x >= 3 * i && x < 3 * i + 20 && y >= 10 && y < 30) v = (x * 3 + y + i) % colours;
            b[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(v);
        }
    return b;
}

// Colour i of a known palette: red | green << 8 | blue << 16.
inline uint32_t PaletteColour(int i) {
    return static_cast<uint32_t>((i * 7) & 255) | static_cast<uint32_t>((i * 13 + 5) & 255) << 8 |
           static_cast<uint32_t>((255 - i) & 255) << 16;
}

// A movie numbered from first of the pictures, coded as the movie file
// codes them (the first whole, the rest as deltas), with a palette of count
// PaletteColour entries (none when count is 0).
inline MoviePtr MovieOf(const std::vector<Bytes> &pictures, int width, int height, int first,
                        int count) {
    MoviePtr movie(MovieAlloc(first, first + static_cast<int>(pictures.size()) - 1, width, height));
    if (!movie) return movie;
    Dib8Ptr previous;
    for (size_t i = 0; i < pictures.size(); ++i) {
        Dib8Ptr image = ImageOf(pictures[i], width, height);
        DibRle8 *rle = RleEncodeFrame(previous.get(), image.get(), width, height);
        if (!rle) return nullptr;
        MovieFrameDib *frame = MovieFrameDibAlloc(count, rle->Header->biSizeImage);
        frame->Header.biWidth = width;
        frame->Header.biHeight = height;
        std::memcpy(MovieFrameDibData(frame), rle->Bits, rle->Header->biSizeImage);
        DibRle8Free(rle);
        MovieSetFrame(movie.get(), frame, first + static_cast<int>(i));
        previous = std::move(image);
    }
    if (count > 0) {
        auto *palette = static_cast<PaletteLog *>(std::calloc(1, sizeof(PaletteLog)));
        palette->palVersion = 0x300;
        palette->palNumEntries = static_cast<WORD>(count);
        for (int i = 0; i < count; ++i) {
            const uint32_t c = PaletteColour(i);
            palette->palPalEntry[i] = {static_cast<BYTE>(c & 255),
                                       static_cast<BYTE>((c >> 8) & 255),
                                       static_cast<BYTE>((c >> 16) & 255), 1};
        }
        MovieSetPalette(movie.get(), palette);
    }
    return movie;
}

// Every frame of the movie decoded in turn over one image, bottom row first.
inline std::vector<Bytes> DecodedFrames(MovieFrames *movie) {
    std::vector<Bytes> frames;
    Dib8Ptr image(Dib8Create(movie->Width, movie->Height));
    std::memset(image->Bits, 0, static_cast<size_t>(Dib8Stride(movie->Width) * movie->Height));
    for (int i = 0; i < movie->FrameCount; ++i) {
        if (!movie->Frames[i]) continue;
        if (MovieDecodeFrame(image.get(), nullptr, movie->Frames[i]) != 0) return {};
        frames.push_back(PixelsOf(image.get()));
    }
    return frames;
}

// A picture's indexes as R, G, B from the top row down through colour().
template <typename Colour>
inline Bytes RgbTopDown(const Bytes &picture, int width, int height, Colour colour) {
    Bytes out;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(picture[static_cast<size_t>(y) * width + x]);
            out.push_back(c & 255);
            out.push_back((c >> 8) & 255);
            out.push_back((c >> 16) & 255);
        }
    return out;
}

}  // namespace moviefix

#endif
