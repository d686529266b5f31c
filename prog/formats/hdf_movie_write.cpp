#include "formats/hdf_movie_write.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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
#include "scene/movie_frames.h"

namespace {

const uint16 kRunLength = 11;

void RemoveRegular(const char *path) {
    struct stat info;
    if (stat(path, &info) == 0 && S_ISREG(info.st_mode)) std::remove(path);
}

// R, G, B triples of the movie's colours, the rest of the 256 entries zero.
void MoviePaletteBytes(const MovieFrames *movie, uint8 palette[768]) {
    uint32_t colours[256];
    MoviePaletteColours(movie, colours);
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8>(colours[i] & 0xFF);
        palette[3 * i + 1] = static_cast<uint8>((colours[i] >> 8) & 0xFF);
        palette[3 * i + 2] = static_cast<uint8>((colours[i] >> 16) & 0xFF);
    }
}

constexpr int kFrameMismatch = 1;  // a frame does not fit the movie's image
constexpr int kExitMismatch = 254;
constexpr int kExitUnknown = 255;
constexpr int kGenericFailure = -61;

// Every frame decoded over the image and written top row first: 0, a
// library failure code (<= 0) or kFrameMismatch.
int WriteFrames(const char *path, const MovieFrames *movie, Dib8 *image,
                std::vector<uint8> &pixels) {
    const int width = movie->Width, height = movie->Height;
    uint8 palette[768];
    MoviePaletteBytes(movie, palette);
    DFR8restart();
    if (DFR8setpalette(palette) != 0) return HdfLibraryError(path);
    const int64_t stride = Dib8Stride(width);
    bool first = true;
    for (int32_t i = 0; i < movie->FrameCount; ++i) {
        const MovieFrameDib *frame = movie->Frames[i];
        if (!frame) continue;
        if (MovieDecodeFrame(image, nullptr, frame) != 0) return kFrameMismatch;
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
        if (rc != 0) return HdfLibraryError(path);
    }
    return 0;
}

int ExitStatusOf(int code) {
    if (code == 0) return 0;
    if (code == kFrameMismatch) return kExitMismatch;
    return code < 0 && code >= kGenericFailure ? -code : kExitUnknown;
}

int CodeOfExit(int status) {
    if (status == 0) return 0;
    if (status == kExitMismatch) return kFrameMismatch;
    if (status > 0 && status <= -kGenericFailure) return -status;
    return kGenericFailure;
}

// WriteFrames in a child process: when the disk fills while the HDF library
// flushes a file at its close, the library frees its stream twice and its
// state is lost for every later call; the child takes that with it and the
// program stays up. Without a child the frames are written here.
int WriteFramesApart(const char *path, const MovieFrames *movie, Dib8 *image,
                     std::vector<uint8> &pixels) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return WriteFrames(path, movie, image, pixels);
    if (child == 0) _exit(ExitStatusOf(WriteFrames(path, movie, image, pixels)));
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return kGenericFailure;
    }
    return WIFEXITED(status) ? CodeOfExit(WEXITSTATUS(status)) : kGenericFailure;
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
    const int code = WriteFramesApart(path, movie, image, pixels);
    int result = 0;
    if (code == kFrameMismatch) {
        ErrorBox("A movie frame does not match the movie's size.", "HDFWriteMovie");
        result = -1;
    } else if (code != 0) {
        HdfReportError(code);
        result = -1;
    }
    if (result != 0) RemoveRegular(path);
    Dib8Free(image);
    return result;
}
