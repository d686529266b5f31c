/*
 * Builds, fills and releases movie records whose frames are single-block RLE8 images held in an
 * array of pointers. MovieAlloc leaves every slot empty; blocks from MovieFrameDibAlloc then go in
 * through MovieSetFrame, which takes ownership even when it refuses the number. The record, the
 * array and the blocks come from calloc and go back through free, while the frame buffer pairs
 * Dib8Create with Dib8Free.
 */
#include "scene/movie_frames.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/dib_buffers.h"

MovieFrames *MovieAlloc(int first, int last, int width, int height) {
    if (last < first || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF)
        return nullptr;
    // Widened before subtracting because the count can exceed an int: first = -2147483648 with
    // last = 0 gives 2147483649, which the next test refuses.
    const int64_t count = static_cast<int64_t>(last) - first + 1;
    if (count > 0x7FFFFFFF) return nullptr;
    auto *movie = static_cast<MovieFrames *>(std::calloc(1, sizeof(MovieFrames)));
    if (!movie) return nullptr;
    movie->Frames =
        static_cast<MovieFrameDib **>(std::calloc(static_cast<size_t>(count), sizeof(void *)));
    // A failed array also leaves this pointer null, so the one test below covers both failures;
    // free accepts a null Frames.
    movie->FrameBuffer = movie->Frames ? Dib8Create(width, height) : nullptr;
    if (!movie->FrameBuffer) {
        std::free(movie->Frames);
        std::free(movie);
        return nullptr;
    }
    std::memset(movie->FrameBuffer->Bits, 0,
                static_cast<size_t>(Dib8Stride(width)) * static_cast<size_t>(height));
    movie->FirstFrame = first;
    movie->LastFrame = last;
    movie->FrameCount = static_cast<int32_t>(count);
    movie->CurrentFrame = first;
    movie->Width = static_cast<uint16_t>(width);
    movie->Height = static_cast<uint16_t>(height);
    movie->FramesPerSecond = kMovieDefaultRate;
    movie->BitsPerPixel = 8;
    return movie;
}

void MovieFree(MovieFrames *movie) {
    if (!movie) return;
    // Slots never filled are null, which free ignores, so a partly filled movie needs no special
    // case.
    for (int32_t i = 0; movie->Frames && i < movie->FrameCount; ++i) std::free(movie->Frames[i]);
    std::free(movie->Frames);
    std::free(movie->Palette);
    Dib8Free(movie->FrameBuffer);
    std::free(movie);
}

void MovieSetFrame(MovieFrames *movie, MovieFrameDib *frame, int n) {
    if (!movie || n < movie->FirstFrame || n > movie->LastFrame) {
        std::free(frame);
        return;
    }
    // Slots count from FirstFrame: with FirstFrame 5, frame 7 is slot 2. Storing the block a slot
    // already holds must not free it, hence the comparison.
    MovieFrameDib *&slot = movie->Frames[n - movie->FirstFrame];
    if (slot != frame) std::free(slot);
    slot = frame;
}

void MovieSetPalette(MovieFrames *movie, PaletteLog *palette) {
    if (!movie) {
        std::free(palette);
        return;
    }
    if (movie->Palette != palette) std::free(movie->Palette);
    movie->Palette = palette;
}

MovieFrameDib *MovieFrameDibAlloc(int n, uint32_t dataLength) {
    if (n < 0 || n > 256) return nullptr;
    // One block holds the header, n 16-bit indexes and then the data, so n = 256 puts the data 512
    // bytes past the header. MovieFrameDibData finds it again from biClrUsed, which must therefore
    // stay equal to n.
    const size_t bytes = sizeof(BITMAPINFOHEADER) + 2 * static_cast<size_t>(n) + dataLength;
    auto *frame = static_cast<MovieFrameDib *>(std::calloc(1, bytes));
    if (!frame) return nullptr;
    BITMAPINFOHEADER &h = frame->Header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RLE8;
    h.biSizeImage = dataLength;
    h.biClrUsed = static_cast<DWORD>(n);
    auto *indexes = reinterpret_cast<uint16_t *>(reinterpret_cast<unsigned char *>(frame) +
                                                 sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < n; ++i) indexes[i] = static_cast<uint16_t>(i);
    return frame;
}

unsigned char *MovieFrameDibData(MovieFrameDib *frame) {
    return reinterpret_cast<unsigned char *>(frame) + sizeof(BITMAPINFOHEADER) +
           2 * static_cast<size_t>(frame->Header.biClrUsed);
}

const unsigned char *MovieFrameDibData(const MovieFrameDib *frame) {
    return MovieFrameDibData(const_cast<MovieFrameDib *>(frame));
}

int MovieRateHeld(int64_t framesPerSecond) {
    // Both limits are tested in 64 bits, so a huge rate is clamped before the cast can cut it.
    if (framesPerSecond < kMovieMinRate) return kMovieMinRate;
    if (framesPerSecond > kMovieMaxRate) return kMovieMaxRate;
    return static_cast<int>(framesPerSecond);
}

int MoviePaletteColours(const MovieFrames *movie, uint32_t colours[256]) {
    for (int i = 0; i < 256; ++i) colours[i] = 0;
    const PaletteLog *palette = movie ? movie->Palette : nullptr;
    if (palette && palette->palNumEntries > 0) {
        // palNumEntries can exceed the 256 places of colours, so the surplus entries are ignored.
        const int count = palette->palNumEntries < 256 ? palette->palNumEntries : 256;
        for (int i = 0; i < count; ++i) {
            const PALETTEENTRY &e = palette->palPalEntry[i];
            colours[i] = e.peRed | static_cast<uint32_t>(e.peGreen) << 8 |
                         static_cast<uint32_t>(e.peBlue) << 16;
        }
        return count;
    }
    constexpr int kCubeSide = 6, kCubeStep = 51;
    // Red changes slowest and blue fastest: i = 100 gives steps 2, 4 and 4, that is red 102, green
    // 204 and blue 204.
    for (int i = 0; i < kCubeSide * kCubeSide * kCubeSide; ++i)
        colours[i] = static_cast<uint32_t>(kCubeStep * (i / 36)) |
                     static_cast<uint32_t>(kCubeStep * (i / 6 % 6)) << 8 |
                     static_cast<uint32_t>(kCubeStep * (i % 6)) << 16;
    return kCubeSide * kCubeSide * kCubeSide;
}
