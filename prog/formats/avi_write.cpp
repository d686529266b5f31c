/*
 * Writes a movie's RLE-compressed frames as an AVI file: a RIFF chunk holding the header list,
 * then a "movi" list with a chunk for each frame present. AviWrite drives AviOut, which opens and
 * closes the nested chunks and remembers a failure, while the header functions build their records
 * in Fields buffers. Chunks must be ascended in the reverse order of their creation. If a step
 * fails once the file is open, AviWrite returns -1 and removes what it wrote if that is a regular
 * file.
 */
#include "formats/avi_write.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "formats/riff_chunks.h"
#include "imaging/dib_buffers.h"
#include "movie.h"
#include "platform/le_bytes.h"
#include "scene/movie_frames.h"

namespace {

constexpr uint32_t kPaddingGranularity = 2048;
constexpr uint32_t kQuality = 10000;

// Bytes built field by field and handed to the chunk layer as one write.
struct Fields {
    std::vector<unsigned char> Bytes;
    // Low byte first, as RIFF requires, whatever the host's byte order: 0x1234 is stored as 34 12.
    void U16(unsigned v) {
        Bytes.push_back(static_cast<unsigned char>(v & 0xFF));
        Bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // A FOURCC holds its first character in the low byte, so U32 writes the letters in reading
    // order.
    void Code(const char *text) { U32(mmioStringToFOURCC(text, 0)); }
};

// Results of the chunk calls, collected: the first failure marks the file.
struct AviOut {
    // Borrowed: AviWrite opens and closes it.
    RiffFile *File;
    bool Failed;
    void Check(int result) {
        if (result != 0) Failed = true;
    }
    void Create(ChunkInfo *chunk, const char *id, uint32_t flags) {
        *chunk = ChunkInfo{};
        // A RIFF or LIST chunk carries its name in fccType, a plain data chunk in ckid.
        if (flags)
            chunk->fccType = mmioStringToFOURCC(id, 0);
        else
            chunk->ckid = mmioStringToFOURCC(id, 0);
        Check(mmioCreateChunk(File, chunk, flags));
    }
    void Write(const void *bytes, size_t n) {
        // A short write counts as a failure, and an empty one is skipped.
        if (n && mmioWrite(File, bytes, static_cast<long>(n)) != static_cast<long>(n))
            Failed = true;
    }
    void Ascend(ChunkInfo *chunk) { Check(mmioAscend(File, chunk, 0)); }
    void Chunk(const char *id, const Fields &data) {
        ChunkInfo chunk;
        Create(&chunk, id, 0);
        Write(data.Bytes.data(), data.Bytes.size());
        Ascend(&chunk);
    }
};

Fields MainHeader(const MovieFrames *movie, uint32_t rate, uint32_t frameBytes) {
    Fields f;
    // Microseconds per frame, cut to a whole number: 30 frames a second give 33333. The rate must
    // not be 0.
    f.U32(1000000 / rate);
    // Counts one byte per pixel, in 64 bits so that the product cannot wrap before it is held at
    // the 32-bit maximum. At 10 frames a second, 640 by 480 gives 3072000.
    const uint64_t bytesPerSecond = static_cast<uint64_t>(rate) * movie->Width * movie->Height;
    f.U32(bytesPerSecond > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytesPerSecond));
    f.U32(kPaddingGranularity);
    f.U32(0);
    // Both ends count: frames 5 to 14 make 10.
    f.U32(static_cast<uint32_t>(movie->LastFrame - movie->FirstFrame + 1));
    f.U32(0);
    // One stream, followed by the suggested buffer size, which is that of an uncompressed frame.
    f.U32(1);
    f.U32(frameBytes);
    f.U32(movie->Width);
    f.U32(movie->Height);
    for (int i = 0; i < 4; ++i) f.U32(0);
    return f;
}

// 48 bytes: the short form of the stream header, without a frame rectangle.
Fields StreamHeader(const MovieFrames *movie, uint32_t rate, uint32_t frameBytes) {
    Fields f;
    f.Code("vids");
    f.Code("RLE ");
    f.U32(0);  // flags
    f.U16(0);  // priority
    f.U16(0);  // language
    f.U32(0);  // initial frames
    // Rate divided by scale is the frame rate, so a scale of 1 lets rate stand as frames per
    // second.
    f.U32(1);  // scale
    f.U32(rate);
    f.U32(0);  // start
    f.U32(static_cast<uint32_t>(movie->LastFrame - movie->FirstFrame + 1));
    f.U32(frameBytes);
    f.U32(kQuality);
    f.U32(frameBytes);  // sample size
    return f;
}

Fields StreamFormat(const MovieFrames *movie, uint32_t frameBytes) {
    uint32_t colours[256];
    const int count = MoviePaletteColours(movie, colours);
    Fields f;
    // A BITMAPINFOHEADER written field by field: its own size, width, height, 1 plane and 8 bits
    // per pixel, with the colour table straight after it.
    f.U32(40);
    f.U32(movie->Width);
    f.U32(movie->Height);
    f.U16(1);
    f.U16(8);
    f.U32(BI_RLE8);
    f.U32(frameBytes);
    int x = 0, y = 0;
    DisplayResolution(&x, &y);
    f.U32(static_cast<uint32_t>(x));
    f.U32(static_cast<uint32_t>(y));
    // Must equal the number of table entries written below, since readers use it to find the
    // table's length.
    f.U32(static_cast<uint32_t>(count));
    f.U32(0);
    for (int i = 0; i < count; ++i) {
        const uint32_t c = colours[i];
        // The table wants blue, green, red and a zero, while the colours hold red in the lowest
        // byte: 0x00332211 is written as 33 22 11 00.
        f.Bytes.push_back(static_cast<unsigned char>((c >> 16) & 0xFF));
        f.Bytes.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
        f.Bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        f.Bytes.push_back(0);
    }
    return f;
}

// Keeps the clean-up after a failed write from removing a device or pipe that the path names.
bool IsRegularFile(const char *path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int AviWrite(const char *path, MovieFrames *movie) {
    // Checked before the open, because MMIO_CREATE empties a file that already exists.
    if (!path || !movie || !movie->Frames || movie->Width < 1 || movie->Height < 1) return -1;
    RiffFile *file = mmioOpen(path, nullptr, MMIO_CREATE | MMIO_WRITE);
    if (!file) return -1;
    const uint32_t rate = static_cast<uint32_t>(MovieRateHeld(movie->FramesPerSecond));
    const uint32_t frameBytes =
        static_cast<uint32_t>(Dib8Stride(movie->Width)) * static_cast<uint32_t>(movie->Height);
    AviOut out{file, false};
    ChunkInfo riff, hdrl, strl, movi;
    out.Create(&riff, "AVI ", MMIO_CREATERIFF);
    out.Create(&hdrl, "hdrl", MMIO_CREATELIST);
    out.Chunk("avih", MainHeader(movie, rate, frameBytes));
    out.Create(&strl, "strl", MMIO_CREATELIST);
    out.Chunk("strh", StreamHeader(movie, rate, frameBytes));
    out.Chunk("strf", StreamFormat(movie, frameBytes));
    out.Ascend(&strl);
    out.Ascend(&hdrl);
    out.Create(&movi, "movi", MMIO_CREATELIST);
    // Stops at the first failure, as the file will be given up anyway.
    for (int32_t i = 0; i < movie->FrameCount && !out.Failed; ++i) {
        const MovieFrameDib *frame = movie->Frames[i];
        if (!frame) continue;
        ChunkInfo chunk;
        out.Create(&chunk, "00dc", 0);
        // The chunk is as long as this frame's own biSizeImage, not frameBytes.
        out.Write(MovieFrameDibData(frame), frame->Header.biSizeImage);
        out.Ascend(&chunk);
    }
    out.Ascend(&movi);
    out.Ascend(&riff);
    // Closing can fail too, so its result is taken in before the outcome is decided, and the file
    // is closed by the time it is removed.
    if (mmioClose(file, 0) != 0) out.Failed = true;
    if (out.Failed) {
        if (IsRegularFile(path)) std::remove(path);
        return -1;
    }
    return 0;
}
