// Helpers for the image writer and export tests: Pixmaps with a pattern
// that shows any shifted, flipped or swapped pixel, their pixels as outside
// decoders give them, a file-size limit that makes writes fail the way a
// full disk does, and little-endian field reads.
#ifndef TESMAR_TESTS_FORMATS_IMAGE_EXPORT_FIXTURE_H
#define TESMAR_TESTS_FORMATS_IMAGE_EXPORT_FIXTURE_H

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fixture_files.h"
#include "formats/palette_calls.h"
#include "imaging/dib_buffers.h"
#include "imaging/pixmap_buffer.h"
#include "pixmap.h"

namespace imagefix {

using fixture::Bytes;

struct PixmapDeleter {
    void operator()(Pixmap *p) const { PixmapFree(p); }
};

// Colour of picture pixel (x, y), y counted from the top: red, green, blue.
inline void PatternColour(int x, int y, unsigned char rgb[3]) {
    rgb[0] = static_cast<unsigned char>((x * 37 + y * 11) & 0xFF);
    rgb[1] = static_cast<unsigned char>((x * 5 + y * 71 + 3) & 0xFF);
    rgb[2] = static_cast<unsigned char>(((x ^ y) * 13 + 200) & 0xFF);
}

// A Pixmap of width x height whose 24-bit image holds the pattern, stored
// raw (no gamma), with the row padding filled with a marker that must never
// reach a file.
inline Pixmap *PatternPixmap(int width, int height) {
    Pixmap *p = PixmapCreate(width, height, width, height);
    if (!p) return nullptr;
    const int64_t stride = Dib24Stride(width);
    for (int by = 0; by < height; ++by) {
        unsigned char *row = p->Image->Bits + stride * by;
        for (int64_t i = 3 * static_cast<int64_t>(width); i < stride; ++i) row[i] = 0xEE;
        const int y = height - 1 - by;
        for (int x = 0; x < width; ++x) {
            unsigned char rgb[3];
            PatternColour(x, y, rgb);
            row[3 * x + 0] = rgb[2];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[0];
        }
    }
    return p;
}

// The 24-bit image as R, G, B triples from the top row down.
inline Bytes PixmapRgbTopDown(const Pixmap *p) {
    Bytes out;
    const int64_t stride = Dib24Stride(p->Width);
    for (int y = p->Height - 1; y >= 0; --y) {
        const unsigned char *row = p->Image->Bits + stride * y;
        for (int x = 0; x < p->Width; ++x) {
            out.push_back(row[3 * x + 2]);
            out.push_back(row[3 * x + 1]);
            out.push_back(row[3 * x + 0]);
        }
    }
    return out;
}

// The 24-bit image's bytes as they are, padding included.
inline Bytes PixmapImageBytes(const Pixmap *p) {
    const unsigned char *b = p->Image->Bits;
    return Bytes(b, b + Dib24Stride(p->Width) * p->Height);
}

// Rows of pixelBytes each, held stride bytes apart, as a file stores them:
// every row padded to the stride with zeros.
inline Bytes RowsZeroPadded(const unsigned char *bits, int64_t pixelBytes, int64_t stride,
                            int height) {
    Bytes out;
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = bits + stride * y;
        out.insert(out.end(), row, row + pixelBytes);
        out.insert(out.end(), static_cast<size_t>(stride - pixelBytes), 0);
    }
    return out;
}

// Sets every padding byte of the Pixmap's images, 24-bit and 8-bit, to value.
inline void FillPadding(Pixmap *p, unsigned char value) {
    const int64_t stride24 = Dib24Stride(p->Width);
    for (int y = 0; y < p->Height; ++y)
        for (int64_t i = 3 * static_cast<int64_t>(p->Width); i < stride24; ++i)
            p->Image->Bits[stride24 * y + i] = value;
    if (!p->Has8Bit) return;
    const BITMAPINFOHEADER &h = *p->Display8->Header;
    const int64_t stride8 = Dib8Stride(h.biWidth);
    for (int y = 0; y < h.biHeight; ++y)
        for (int64_t i = h.biWidth; i < stride8; ++i) p->Display8->Bits[stride8 * y + i] = value;
}

// An 8-bit copy of width x height for the Pixmap (which must have none),
// filled with index(x, y), y from the top.
template <typename IndexFunction>
inline bool Give8BitCopy(Pixmap *p, int width, int height, IndexFunction index) {
    p->Display8 = Dib8Create(width, height);
    if (!p->Display8) return false;
    p->Has8Bit = 1;
    p->DisplayWidth = width;
    p->DisplayHeight = height;
    const int64_t stride = Dib8Stride(width);
    for (int by = 0; by < height; ++by) {
        unsigned char *row = p->Display8->Bits + stride * by;
        for (int64_t i = width; i < stride; ++i) row[i] = 0xEE;
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<unsigned char>(index(x, height - 1 - by));
    }
    return true;
}

// A Pixmap with a small 24-bit image and an 8-bit copy of width x height
// filled with index(x, y); none when it cannot be made.
template <typename IndexFunction>
inline Pixmap *EightBitPixmap(int width, int height, IndexFunction index) {
    Pixmap *p = PatternPixmap(2, 2);
    if (p && !Give8BitCopy(p, width, height, index)) {
        PixmapFree(p);
        return nullptr;
    }
    return p;
}

inline Bytes Indexes8TopDown(const Pixmap *p) {
    Bytes out;
    const BITMAPINFOHEADER &h = *p->Display8->Header;
    const int64_t stride = Dib8Stride(h.biWidth);
    for (int y = h.biHeight - 1; y >= 0; --y) {
        const unsigned char *row = p->Display8->Bits + stride * y;
        out.insert(out.end(), row, row + h.biWidth);
    }
    return out;
}

// The file decoded by ImageMagick to 8-bit R, G, B from the top row down;
// empty when it cannot decode it. ImageMagick keeps a Targa file's rows in
// file order and only records the lower-left origin; -auto-orient applies it.
inline Bytes DecodeRgb(const fixture::TempDir &dir, const std::string &path) {
    const std::string out = dir.File("decoded.rgb");
    std::remove(out.c_str());
    if (!fixture::Run("convert '" + path + "' -auto-orient -depth 8 rgb:'" + out + "'")) return {};
    return fixture::ReadFile(out);
}

// The file decoded by Pillow: "RGB" gives R, G, B triples, "P" the palette
// indexes, from the top row down; empty when it cannot decode it.
inline Bytes DecodePillow(const fixture::TempDir &dir, const std::string &path,
                          const std::string &mode) {
    const std::string out = dir.File("decoded.pil");
    std::remove(out.c_str());
    const std::string program = "from PIL import Image\n"
                                "im = Image.open('" +
                                path +
                                "')\n"
                                "if im.mode != '" +
                                mode +
                                "':\n"
                                "    im = im.convert('" +
                                mode +
                                "')\n"
                                "open('" +
                                out + "', 'wb').write(im.tobytes())\n";
    if (!fixture::RunPython(dir, program)) return {};
    return fixture::ReadFile(out);
}

// The palette Pillow reads from the file, 256 R, G, B triples; empty when
// it has none.
inline Bytes PillowPalette(const fixture::TempDir &dir, const std::string &path) {
    const std::string out = dir.File("palette.pil");
    std::remove(out.c_str());
    const std::string program = "from PIL import Image\n"
                                "im = Image.open('" +
                                path +
                                "')\n"
                                "p = im.getpalette() or []\n"
                                "p = (p + [0] * 768)[:768]\n"
                                "open('" +
                                out + "', 'wb').write(bytes(p))\n";
    if (!fixture::RunPython(dir, program)) return {};
    return fixture::ReadFile(out);
}

// What a shell command prints on its standard output and error, whether
// it succeeded and its exit status (-1 when it did not exit).
struct CommandOutput {
    bool ok;
    std::string text;
    int status;
};

inline CommandOutput RunCapture(const std::string &command, bool withErrors = true) {
    CommandOutput out{false, {}, -1};
    std::FILE *pipe = popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
    const int wait = pclose(pipe);
    out.ok = wait == 0;
    if (wait != -1 && WIFEXITED(wait)) out.status = WEXITSTATUS(wait);
    return out;
}

inline bool FileExists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline bool IsCharDevice(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// While alive, no file of this process may grow past the limit: writes
// beyond it fail (the signal that would end the process is ignored), as on
// a disk that fills up part way through a file.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool Ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};

// "W H" as ImageMagick's identify sees the file, or empty.
inline std::string IdentifySize(const std::string &path) {
    return RunCapture("identify -format '%w %h' '" + path + "'", false).text;
}

// A stand-in palette of Count colours, colour i = StubColour(i), behind the
// colour-reduction calls for as long as it lives. Conversions record their
// calls and fill the 8-bit copy with index (x + 2y) mod Count.
struct StubPalette {
    static int &Count() {
        static int count = 216;
        return count;
    }
    static int &Conversions() {
        static int n = 0;
        return n;
    }
    static int &Builds() {
        static int n = 0;
        return n;
    }
    static bool &BuildFails() {
        static bool fails = false;
        return fails;
    }
    static uint32_t Colour(int i) {
        return static_cast<uint32_t>((i * 7) & 0xFF) |
               (static_cast<uint32_t>((i * 3 + 1) & 0xFF) << 8) |
               (static_cast<uint32_t>((255 - i) & 0xFF) << 16);
    }
    static int GetColors(Pixmap *, uint32_t *colours) {
        if (colours)
            for (int i = 0; i < 256; ++i) colours[i] = i < Count() ? Colour(i) : 0;
        return Count();
    }
    static int Build(Pixmap *p) {
        ++Builds();
        if (BuildFails()) return 0;
        p->Palette.Built = 1;
        return 1;
    }
    static void Convert8(Pixmap *p) {
        ++Conversions();
        const BITMAPINFOHEADER &h = *p->Display8->Header;
        const int64_t stride = Dib8Stride(h.biWidth);
        for (int by = 0; by < h.biHeight; ++by)
            for (int x = 0; x < h.biWidth; ++x)
                p->Display8->Bits[stride * by + x] = static_cast<unsigned char>(
                    (x + 2 * (h.biHeight - 1 - by)) % (Count() > 0 ? Count() : 1));
    }
    static void AddOverlay(PaletteState *, uint32_t, uint32_t) { Count() += 2; }
    static void RemoveOverlay(PaletteState *) { Count() -= 2; }

    explicit StubPalette(int count) {
        Count() = count;
        Conversions() = 0;
        Builds() = 0;
        BuildFails() = false;
        PaletteCalls = {GetColors, Build, Convert8, AddOverlay, RemoveOverlay};
    }
    ~StubPalette() { PaletteCalls = PaletteSeamsDefault(); }
    StubPalette(const StubPalette &) = delete;
    StubPalette &operator=(const StubPalette &) = delete;
};

inline unsigned U16At(const Bytes &b, size_t at) { return b[at] | (b[at + 1] << 8); }

inline uint32_t U32At(const Bytes &b, size_t at) {
    return static_cast<uint32_t>(U16At(b, at)) | (static_cast<uint32_t>(U16At(b, at + 2)) << 16);
}

}  // namespace imagefix

#endif
