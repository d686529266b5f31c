/*
 * Writes numbered frame files as one RLE movie and reads such a movie back into memory. Writing
 * puts out the headers with two zero placeholders, converts each frame to 8 bits and codes it
 * against the one before, then patches the true lengths in. Reading takes the chunks in the order
 * they were written, holds the header's counts against the file's length before memory is sized by
 * them, and keeps the frames in their coded form. Both directions poll for Stop after each frame,
 * and a failure midway gives up the whole movie.
 */
#include "formats/rle0_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/busy.h"
#include "formats/image_file_out.h"
#include "formats/movie_frame_files.h"
#include "formats/riff_chunks.h"
#include "formats/rle8_codec.h"
#include "imaging/color_reduce.h"
#include "imaging/dib_buffers.h"
#include "platform/le_bytes.h"
#include "scene/movie_frames.h"
#include "scene/seq_files.h"

namespace {

// Offsets of the two fields PutHeaders leaves as 0. The second lies after 12 bytes of RIFF header,
// 8 of chunk id and length and two 4-byte words: 12 + 8 + 8 = 28. A change to the order in
// PutHeaders must be followed here.
constexpr long kRiffSizeAt = 4;
constexpr long kLargestAt = 28;
constexpr uint32_t kRateScale = 1000;  // the file keeps frames per second x 1000
constexpr int kMaxSide = 16384;        // no display shows a larger frame

// Overloads let one deleter serve the three bitmap types, so each early return in PutFrames frees
// its buffers.
struct DibDeleter {
    void operator()(Dib24 *d) const { Dib24Free(d); }
    void operator()(Dib8 *d) const { Dib8Free(d); }
    void operator()(DibRle8 *d) const { DibRle8Free(d); }
};
template <typename T> using OwnedDib = std::unique_ptr<T, DibDeleter>;

struct MovieDeleter {
    void operator()(MovieFrames *m) const { MovieFree(m); }
};

struct RiffCloser {
    void operator()(RiffFile *f) const { mmioClose(f, 0); }
};

bool IsOctTree(int32_t technique) {
    return technique == TechniqueOctTree || technique == TechniqueOctTreeErrDiff;
}

void PutInfoHeader(LeWriter *w, int width, int height, uint32_t colours) {
    LePutU32(w, 40);
    LePutU32(w, static_cast<uint32_t>(width));
    LePutU32(w, static_cast<uint32_t>(height));
    LePutU16(w, 1);
    LePutU16(w, 8);
    LePutU32(w, BI_RLE8);
    // This is the size of the uncompressed image. A frame's coded length stands in its own DIBb
    // chunk, and ReadFrames puts that length here in the frame's header.
    LePutU32(w, static_cast<uint32_t>(Dib8Stride(width) * height));
    int x = 0, y = 0;
    DisplayResolution(&x, &y);
    LePutU32(w, static_cast<uint32_t>(x));
    LePutU32(w, static_cast<uint32_t>(y));
    LePutU32(w, colours);
    LePutU32(w, 0);
}

void PutHeaders(LeWriter *w, const Pixmap *pixmap, uint32_t frames, int rate,
                const uint32_t *colours, int count) {
    LePutBytes(w, "RIFF", 4);
    LePutU32(w, 0);  // the file's length, patched at the end
    LePutBytes(w, "RLE0", 4);
    LePutBytes(w, "RLEh", 4);
    LePutU32(w, 16);
    LePutU32(w, 0);
    LePutU32(w, frames);
    LePutU32(w, 0);  // the largest frame's length, patched at the end
    // 24 frames per second are stored as 24000; Rle0Read divides by the same scale.
    LePutU32(w, static_cast<uint32_t>(rate) * kRateScale);
    LePutBytes(w, "DIBh", 4);
    LePutU32(w, 40);
    PutInfoHeader(w, pixmap->DisplayWidth, pixmap->DisplayHeight, static_cast<uint32_t>(count));
    LePutBytes(w, "rgbq", 4);
    LePutU32(w, 4 * static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        // An entry holds red in its low byte while the file wants blue first, so 0x00332211 goes
        // out as 33 22 11 00. ReadHeaders reverses this.
        LePutU8(w, (colours[i] >> 16) & 0xFF);
        LePutU8(w, (colours[i] >> 8) & 0xFF);
        LePutU8(w, colours[i] & 0xFF);
        LePutU8(w, 0);
    }
}

// Overwrites four bytes in place and leaves the stream just behind them, so the file's length has
// to be taken before the first call.
bool Patch(std::FILE *stream, long at, uint32_t value) {
    unsigned char b[4];
    LeStoreU32(b, value);
    return std::fseek(stream, at, SEEK_SET) == 0 && std::fwrite(b, 1, 4, stream) == 4;
}

// The frame numbers in the order they are written.
std::vector<int> FrameOrder(int first, int last, bool bounce) {
    std::vector<int> order;
    for (int n = first; n <= last; ++n) order.push_back(n);
    // Neither end is repeated: 1..4 gives 1 2 3 4 3 2, which runs on smoothly into the next 1.
    // With two frames nothing is added.
    if (bounce)
        for (int n = last - 1; n > first; --n) order.push_back(n);
    return order;
}

// The frames written into the open stream; Rle0Written or why not.
Rle0WriteEnd PutFrames(LeWriter *w, Pixmap *work, const std::string &frameTemplate,
                       const std::vector<int> &order, uint32_t *largest, int *badFrame) {
    // Each buffer is asked for only if the one before it was had, so the single test of previous
    // covers all three.
    OwnedDib<Dib24> image(Dib24Create(work->Width, work->Height));
    OwnedDib<Dib8> current(image ? Dib8Create(work->DisplayWidth, work->DisplayHeight) : nullptr);
    OwnedDib<Dib8> previous(current ? Dib8Create(work->DisplayWidth, work->DisplayHeight)
                                    : nullptr);
    if (!previous) return Rle0NoMemory;
    work->Image = image.get();
    work->Has8Bit = 1;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string path = SeqFileName(frameTemplate.c_str(), order[i]);
        if (!MovieFrameFileRead(path.c_str(), image.get())) {
            *badFrame = order[i];
            return Rle0FrameUnreadable;
        }
        // Set anew for each frame, because the swap below exchanges the two buffers.
        work->Display8 = current.get();
        PixmapConvert8(work);
        // The first frame has nothing to differ from and is coded whole; it is the point from
        // which all later deltas are rebuilt.
        OwnedDib<DibRle8> rle(RleEncodeFrame(i ? previous.get() : nullptr, current.get(),
                                             work->DisplayWidth, work->DisplayHeight));
        if (!rle) return Rle0NoMemory;
        const uint32_t length = rle->Header->biSizeImage;
        // No pad byte is written after the data, because the encoder's length is always even.
        LePutBytes(w, "DIBb", 4);
        LePutU32(w, length);
        LePutBytes(w, rle->Bits, length);
        if (w->Failed) return Rle0FileFailed;
        if (length > *largest) *largest = length;
        // The image just coded becomes the reference for the next delta, and the old reference is
        // the buffer the next conversion fills.
        std::swap(current, previous);
        if (BusyPoll(static_cast<float>(i + 1) / static_cast<float>(order.size())) == BusyStop)
            return Rle0Stopped;
    }
    return Rle0Written;
}

}  // namespace

int Rle0Write(Pixmap *pixmap, const char *moviePath, const char *frameTemplate, int first, int last,
              int bounce, int framesPerSecond, Rle0WriteOutcome *outcome) {
    Rle0WriteOutcome local{};
    Rle0WriteOutcome &result = outcome ? *outcome : local;
    result = {Rle0Written, 0};
    // Counted in 64 bits, so that numbers far apart cannot overflow int.
    if (static_cast<int64_t>(last) - first + 1 < 2) {
        result.End = Rle0TooFewFrames;
        return 0;
    }
    if (!pixmap || !moviePath || !frameTemplate) {
        result.End = Rle0FileFailed;
        return 0;
    }
    // A copy of the record carries the sizes, the technique and the palette
    // to the conversion; its image buffers are the writer's own, so the
    // Pixmap's images are never touched. Mapping onto an octree that has no
    // palette would give every pixel entry 0.
    Pixmap work = *pixmap;
    if (IsOctTree(work.Palette.Technique) && !work.Palette.Built)
        work.Palette.Technique = TechniqueStandard;
    uint32_t colours[256] = {};
    // Taken after the technique is settled, so the palette in the file comes from the same record
    // that PixmapConvert8 uses for the pixels.
    const int count = PaletteGetColors(&work, colours);
    const std::vector<int> order = FrameOrder(first, last, bounce != 0);

    std::FILE *stream = std::fopen(moviePath, "wb");
    if (!stream) {
        result.End = Rle0FileFailed;
        return 0;
    }
    LeWriter w{stream, false};
    PutHeaders(&w, &work, static_cast<uint32_t>(order.size()), MovieRateHeld(framesPerSecond),
               colours, count);
    BusyBeginCompressMovie();
    uint32_t largest = 0;
    result.End = w.Failed ? Rle0FileFailed
                          : PutFrames(&w, &work, frameTemplate, order, &largest, &result.Frame);
    BusyEndCompressMovie();
    bool complete = result.End == Rle0Written && !w.Failed;
    if (complete) {
        // The length is read while the stream still stands at the end. A RIFF length leaves out
        // its own id and length field: a file of 1000 bytes stores 992.
        const long length = std::ftell(stream);
        complete = length >= 8 && Patch(stream, kRiffSizeAt, static_cast<uint32_t>(length - 8)) &&
                   Patch(stream, kLargestAt, largest);
    }
    // Called for failed writes too, with complete false. An earlier reason in End is kept; only a
    // write that had succeeded until here is turned into Rle0FileFailed.
    if (!ImageFileFinish(stream, moviePath, complete)) {
        if (result.End == Rle0Written) result.End = Rle0FileFailed;
        return 0;
    }
    return 1;
}

namespace {

FOURCC Code(const char *text) { return mmioStringToFOURCC(text, 0); }

// Finds the chunk id inside the movie and checks its length; the stream
// then stands at its data.
bool FindChunk(RiffFile *file, const char *id, ChunkInfo *chunk) {
    // The callers compare cksize with what they expect. A search starts where the stream stands,
    // so chunks have to be asked for in file order.
    chunk->ckid = Code(id);
    return mmioDescend(file, chunk, nullptr, MMIO_FINDCHUNK) == 0;
}

bool ReadBytes(RiffFile *file, void *buffer, uint32_t n) {
    return mmioRead(file, buffer, static_cast<long>(n)) == static_cast<long>(n);
}

// Gives -1 for anything but a regular file, since the checks on counts and sizes need a length
// that means something.
int64_t FileLength(RiffFile *file) {
    struct stat info;
    if (fstat(fileno(file->Stream), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<int64_t>(info.st_size);
}

// Palette is allocated by ReadHeaders and belongs to its caller, which must start it as null
// because an early failure leaves it unset.
struct MovieHeaders {
    uint32_t Frames, Largest, Rate;
    BITMAPINFOHEADER Dib;
    PaletteLog *Palette;
};

bool ReadHeaders(RiffFile *file, int64_t fileLength, MovieHeaders *h) {
    ChunkInfo riff{};
    riff.fccType = Code("RLE0");
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != 0) return false;
    ChunkInfo chunk{};
    unsigned char rleh[16], dibh[40];
    if (!FindChunk(file, "RLEh", &chunk) || chunk.cksize != 16 || !ReadBytes(file, rleh, 16))
        return false;
    if (!FindChunk(file, "DIBh", &chunk) || chunk.cksize != 40 || !ReadBytes(file, dibh, 40))
        return false;
    LeReader r = LeReaderOf(rleh, sizeof rleh);
    // The first word of RLEh is written as 0 and not looked at.
    LeSkip(&r, 4);
    h->Frames = LeGetU32(&r);
    h->Largest = LeGetU32(&r);
    h->Rate = LeGetU32(&r);
    r = LeReaderOf(dibh, sizeof dibh);
    BITMAPINFOHEADER &d = h->Dib;
    d.biSize = LeGetU32(&r);
    d.biWidth = LeGetI32(&r);
    d.biHeight = LeGetI32(&r);
    d.biPlanes = static_cast<WORD>(LeGetU16(&r));
    d.biBitCount = static_cast<WORD>(LeGetU16(&r));
    d.biCompression = LeGetU32(&r);
    d.biSizeImage = LeGetU32(&r);
    d.biXPelsPerMeter = LeGetI32(&r);
    d.biYPelsPerMeter = LeGetI32(&r);
    d.biClrUsed = LeGetU32(&r);
    d.biClrImportant = LeGetU32(&r);
    // The range also refuses negative heights, and two sides of at most 16384 multiply to
    // 268435456, which still fits an int.
    if (d.biBitCount != 8 || d.biClrUsed < 1 || d.biClrUsed > 256 || d.biWidth < 1 ||
        d.biHeight < 1 || d.biWidth > kMaxSide || d.biHeight > kMaxSide)
        return false;
    // Every frame is a chunk of at least its 8 header bytes, and a frame
    // of this height needs 2 bytes a row: no count or length larger than the
    // file allows is believed.
    const int64_t left = fileLength - static_cast<int64_t>(ftello(file->Stream));
    // With 800 bytes left, for example, a count above 100 frames is refused before anything is
    // allocated for it.
    if (h->Frames < 1 || h->Frames > left / 8 || h->Largest > left ||
        2 * static_cast<int64_t>(d.biHeight) + 2 > left)
        return false;
    // biClrUsed is already known to be 1..256 here, so the product cannot overflow and the data
    // fits rgbq.
    if (!FindChunk(file, "rgbq", &chunk) || chunk.cksize != 4 * d.biClrUsed) return false;
    unsigned char rgbq[4 * 256];
    if (!ReadBytes(file, rgbq, chunk.cksize)) return false;
    h->Palette = static_cast<PaletteLog *>(std::calloc(1, sizeof(PaletteLog)));
    if (!h->Palette) return false;
    h->Palette->palVersion = 0x300;
    h->Palette->palNumEntries = static_cast<WORD>(d.biClrUsed);
    for (uint32_t i = 0; i < d.biClrUsed; ++i)
        h->Palette->palPalEntry[i] = {rgbq[4 * i + 2], rgbq[4 * i + 1], rgbq[4 * i], PC_RESERVED};
    return true;
}

bool ReadFrames(RiffFile *file, int64_t fileLength, const MovieHeaders &h, MovieFrames *movie) {
    for (uint32_t i = 0; i < h.Frames; ++i) {
        ChunkInfo chunk{};
        if (!FindChunk(file, "DIBb", &chunk)) return false;
        // Checked before the allocation, so a false chunk length cannot ask for more memory than
        // the file has bytes.
        if (static_cast<int64_t>(chunk.cksize) > fileLength - chunk.dwDataOffset) return false;
        MovieFrameDib *frame = MovieFrameDibAlloc(static_cast<int>(h.Dib.biClrUsed), chunk.cksize);
        if (!frame) return false;
        const uint32_t colours = h.Dib.biClrUsed;
        frame->Header = h.Dib;
        // The chunk's length replaces the value from DIBh, because MovieDecodeFrame takes the size
        // of the data from this field.
        frame->Header.biSizeImage = chunk.cksize;
        frame->Header.biClrUsed = colours;
        const bool read = ReadBytes(file, MovieFrameDibData(frame), chunk.cksize);
        // The frame goes into the movie before the read is judged, so the failure return holds no
        // frame of its own to free.
        MovieSetFrame(movie, frame, movie->FirstFrame + static_cast<int>(i));
        if (!read) return false;
        // Odd data is followed by its pad byte.
        if ((chunk.cksize & 1) && std::fgetc(file->Stream) == EOF) return false;
        if (BusyPoll(static_cast<float>(i + 1) / static_cast<float>(h.Frames)) == BusyStop)
            return false;
    }
    return true;
}

}  // namespace

MovieFrames *Rle0Read(const char *path, int first) {
    std::unique_ptr<RiffFile, RiffCloser> file(mmioOpen(path, nullptr, MMIO_READ));
    if (!file) return nullptr;
    const int64_t fileLength = FileLength(file.get());
    if (fileLength < 0) return nullptr;
    // Zeroed so that Palette is null if ReadHeaders fails early; the owner below takes it before
    // the result is tested.
    MovieHeaders h{};
    const bool headers = ReadHeaders(file.get(), fileLength, &h);
    std::unique_ptr<PaletteLog, decltype(&std::free)> palette(h.Palette, &std::free);
    if (!headers) return nullptr;
    // The last frame number is worked out in 64 bits, since a large first plus the count could
    // pass the int range.
    const int64_t last = static_cast<int64_t>(first) + h.Frames - 1;
    if (last > INT32_MAX) return nullptr;
    std::unique_ptr<MovieFrames, MovieDeleter> movie(
        MovieAlloc(first, static_cast<int>(last), h.Dib.biWidth, h.Dib.biHeight));
    if (!movie) return nullptr;
    movie->FrameBuffer->Header->biClrUsed = h.Dib.biClrUsed;
    // From here the movie owns the palette.
    MovieSetPalette(movie.get(), palette.release());
    BusyBeginLoading();
    const bool read = ReadFrames(file.get(), fileLength, h, movie.get());
    BusyEndLoading();
    if (!read) return nullptr;
    // Whole division drops a fraction: a stored 29970 becomes 29, which is then held within the
    // permitted rates.
    movie->FramesPerSecond = static_cast<uint16_t>(MovieRateHeld(h.Rate / kRateScale));
    return movie.release();
}
