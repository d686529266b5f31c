// Helpers for the image and codec tests: a temporary folder, byte buffers
// built field by field, slice reads into exactly sized buffers, LZW inputs
// and packing, and the outside tools that make or check fixtures.
#ifndef TESMAR_TESTS_FORMATS_FIXTURE_FILES_H
#define TESMAR_TESTS_FORMATS_FIXTURE_FILES_H

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <stdlib.h>

#include "formats/lzw.h"

namespace fixture {

using Bytes = std::vector<unsigned char>;

// A fresh folder under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/tesmar_formats_XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~TempDir() {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    bool Ok() const { return !path_.empty(); }
    std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteFile(const std::string &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutU8(Bytes &b, unsigned v) { b.push_back(static_cast<unsigned char>(v & 0xFF)); }

inline void PutU16(Bytes &b, unsigned v, bool bigEndian = false) {
    if (bigEndian) {
        PutU8(b, v >> 8);
        PutU8(b, v);
    } else {
        PutU8(b, v);
        PutU8(b, v >> 8);
    }
}

inline void PutU32(Bytes &b, uint32_t v, bool bigEndian = false) {
    if (bigEndian) {
        PutU16(b, v >> 16, true);
        PutU16(b, v & 0xFFFF, true);
    } else {
        PutU16(b, v & 0xFFFF);
        PutU16(b, v >> 16);
    }
}

inline void PutText(Bytes &b, const std::string &s) {
    for (char c : s) b.push_back(static_cast<unsigned char>(c));
}

inline void PutBytes(Bytes &b, const Bytes &more) { b.insert(b.end(), more.begin(), more.end()); }

inline void SetU32(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

inline Bytes RandomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto &c : b) c = static_cast<unsigned char>(gen() & 0xFF);
    return b;
}

// A picture whose neighbouring pixels differ, so that a shifted, flipped or
// reordered read shows.
inline Bytes Pattern(int width, int height) {
    Bytes b;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.push_back(static_cast<unsigned char>(((x * 7 + y * 13) ^ (x * y)) & 0xFF));
    return b;
}

// The rows of a width x height picture in the opposite order.
inline Bytes FlipRows(const Bytes &picture, int width, int height) {
    Bytes out;
    for (int y = height - 1; y >= 0; --y) {
        auto row = picture.begin() + static_cast<std::ptrdiff_t>(y) * width;
        out.insert(out.end(), row, row + width);
    }
    return out;
}

// A binary 8-bit greyscale picture file that the image tools read.
inline void WritePgm(const std::string &path, const Bytes &picture, int width, int height) {
    Bytes b;
    PutText(b, "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n");
    PutBytes(b, picture);
    WriteFile(path, b);
}

// What a slice reader left in its buffer, and its result.
struct Slice {
    int ok;
    Bytes pixels;
};

// Reads with read(buffer, path, width, height) into a buffer of exactly
// width x height bytes, so that a write past it shows under
// AddressSanitizer; the buffer starts as 0xCD, so that pixels left unwritten
// show too.
template <typename SliceReader>
inline Slice ReadSliceWith(SliceReader read, const std::string &path, int width, int height) {
    std::vector<unsigned char> buffer(static_cast<size_t>(width) * static_cast<size_t>(height),
                                      0xCD);
    Slice s{read(buffer.data(), path.c_str(), width, height), {}};
    s.pixels.assign(buffer.begin(), buffer.end());
    return s;
}

// Bytes in which no two neighbours repeat a pair (a de Bruijn sequence of
// order 2 over all byte values): every code an LZW encoder emits stands for
// a single byte, the worst case for the packed size.
inline Bytes NoRepeatedPairs(size_t n) {
    Bytes seq;
    // Lyndon words of length 1 or 2 over 256 symbols, in order.
    for (int i = 0; i < 256; ++i) {
        seq.push_back(static_cast<unsigned char>(i));
        for (int j = i + 1; j < 256; ++j) {
            seq.push_back(static_cast<unsigned char>(i));
            seq.push_back(static_cast<unsigned char>(j));
        }
    }
    Bytes out;
    while (out.size() < n) out.insert(out.end(), seq.begin(), seq.end());
    out.resize(n);
    return out;
}

// The input packed in one block by the program's own LZW encoder; empty
// when the encoder refuses it.
inline Bytes LzwPack(const Bytes &input) {
    LzwEncoder *enc = nullptr;
    unsigned char *buffer = nullptr;
    Bytes out;
    if (LzwEncodeOpen(&enc, input.size(), &buffer) != LZW_OK) return out;
    size_t size = 0;
    if (LzwEncodeBlock(enc, input.size(), input.data(), &size) == LZW_OK)
        out.assign(buffer, buffer + size);
    LzwEncodeClose(enc);
    return out;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
inline long StatusKiB(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::char_traits<char>::length(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return -1;
}

inline bool Run(const std::string &command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool HaveConvert() { return Run("command -v convert"); }

inline bool HaveNcgen() { return Run("command -v ncgen"); }

// A classic netCDF file at path made from the CDL text by the library's own
// generator; the CDL is kept beside it as path + ".cdl".
inline bool NcgenFile(const std::string &path, const std::string &cdl) {
    const std::string source = path + ".cdl";
    std::ofstream(source) << cdl;
    return Run("ncgen -b -k classic -o '" + path + "' '" + source + "'");
}

inline const char *Python() { return "/usr/bin/python3"; }

inline bool HavePillow() { return Run(std::string(Python()) + " -c 'import PIL.Image'"); }

// Runs a Python program with Pillow; the program is passed through a file so
// that no quoting is needed.
inline bool RunPython(const TempDir &dir, const std::string &program) {
    std::string script = dir.File("script.py");
    std::ofstream(script) << program;
    return Run(std::string(Python()) + " " + script);
}

}  // namespace fixture

#endif
