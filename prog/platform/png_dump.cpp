// PNG writing: signature, IHDR, one IDAT, IEND. The image data is a zlib
// stream of stored (uncompressed) deflate blocks: these dumps are for
// looking at, so size does not matter and no compressor is needed.
#include "platform/png_dump.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

uint32_t Crc32(const uint8_t *data, size_t n, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const uint8_t *data, size_t n) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// A zlib stream (RFC 1950) holding the data in stored deflate blocks of at
// most 65535 bytes each.
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t> &raw) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    do {
        size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        bool last = at + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back((uint8_t)(n & 0xFF));
        out.push_back((uint8_t)(n >> 8));
        out.push_back((uint8_t)(~n & 0xFF));
        out.push_back((uint8_t)((~n >> 8) & 0xFF));
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    uint32_t adler = Adler32(raw.data(), raw.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((uint8_t)(adler >> shift));
    return out;
}

void PutU32(std::vector<uint8_t> *out, uint32_t v) {
    out->push_back((uint8_t)(v >> 24));
    out->push_back((uint8_t)(v >> 16));
    out->push_back((uint8_t)(v >> 8));
    out->push_back((uint8_t)v);
}

// A chunk is length, type, data, and the CRC of type and data (big-endian).
void PutChunk(std::vector<uint8_t> *out, const char type[4], const std::vector<uint8_t> &data) {
    PutU32(out, (uint32_t)data.size());
    size_t typeAt = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    PutU32(out, Crc32(out->data() + typeAt, 4 + data.size()));
}

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

}  // namespace

bool SurfaceSavePng(const Surface *s, const PALETTEENTRY *palette, const char *path) {
    if (!s || !path || s->width < 1 || s->height < 1) return false;
    // Filter byte 0 (none) before each row of RGB triples.
    size_t rowBytes = 1 + 3 * (size_t)s->width;
    std::vector<uint8_t> raw(rowBytes * s->height);
    for (int y = 0; y < s->height; ++y) {
        const uint8_t *src = SurfaceRow(s, y);
        uint8_t *dst = raw.data() + rowBytes * y;
        *dst++ = 0;
        for (int x = 0; x < s->width; ++x) {
            uint8_t r, g, b;
            if (s->bitsPerPixel == 32) {
                b = src[4 * x];
                g = src[4 * x + 1];
                r = src[4 * x + 2];
            } else if (s->bitsPerPixel == 8 && palette) {
                const PALETTEENTRY &e = palette[src[x]];
                r = e.peRed;
                g = e.peGreen;
                b = e.peBlue;
            } else {
                r = g = b = src[x] ? 255 : 0;
            }
            *dst++ = r;
            *dst++ = g;
            *dst++ = b;
        }
    }
    std::vector<uint8_t> packed = ZlibStored(raw);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(&header, (uint32_t)s->width);
    PutU32(&header, (uint32_t)s->height);
    header.push_back(8);  // bits per channel
    header.push_back(2);  // truecolour
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering
    header.push_back(0);  // no interlace
    PutChunk(&file, "IHDR", header);
    PutChunk(&file, "IDAT", packed);
    PutChunk(&file, "IEND", {});

    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path, "wb"));
    if (!f) return false;
    if (std::fwrite(file.data(), 1, file.size(), f.get()) != file.size()) return false;
    return std::fclose(f.release()) == 0;
}
