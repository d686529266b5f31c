/*
 * Checks a whole BMP file held in memory and answers with the first fault found, or an empty
 * string. The checks go from the headers to the colour table to the pixels, and each relies on the
 * ones before it. The two readers test no bounds themselves: the 54-byte minimum checked first
 * covers every field read.
 */
#include "rc_bmp.h"

namespace {

// BMP fields are little-endian and are put together byte by byte, whatever the host's byte order.
uint32_t U16(const std::vector<uint8_t> &b, size_t at) {
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8;
}

uint32_t U32(const std::vector<uint8_t> &b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

}  // namespace

std::string RcCheckBmp(const std::vector<uint8_t> &bytes, bool forIcon) {
    // File header (14 bytes) and the 40-byte information header; the longer
    // later headers begin with the same fields.
    if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M') return "not a BMP file";
    uint32_t offBits = U32(bytes, 10);
    uint32_t headerSize = U32(bytes, 14);
    if (headerSize != 40 && headerSize != 108 && headerSize != 124)
        return "unsupported BMP header size " + std::to_string(headerSize);
    if (14 + (uint64_t)headerSize > bytes.size()) return "BMP header runs past the end of the file";
    int32_t width = (int32_t)U32(bytes, 18);
    int32_t height = (int32_t)U32(bytes, 22);
    uint32_t planes = U16(bytes, 26);
    uint32_t bits = U16(bytes, 28);
    uint32_t compression = U32(bytes, 30);
    uint32_t clrUsed = U32(bytes, 46);
    // A negative height means rows stored from the top down, so it is allowed down to -32767.
    if (width <= 0 || height == 0 || width > 32767 || height > 32767 || height < -32767)
        return "BMP size " + std::to_string(width) + " x " + std::to_string(height) +
               " out of range";
    if (planes != 1) return "BMP with " + std::to_string(planes) + " planes";
    if (bits != 1 && bits != 8 && bits != 24)
        return "BMP with " + std::to_string(bits) + " bits per pixel (1, 8 or 24 are supported)";
    const uint32_t rgb = 0, rle8 = 1;
    if (compression == rle8) {
        if (bits != 8 || height < 0) return "run-length encoding needs a bottom-up 8-bit BMP";
        if (forIcon) return "an icon must not be run-length encoded";
    } else if (compression != rgb) {
        return "unsupported BMP compression " + std::to_string(compression);
    }
    uint64_t colours = 0;
    if (bits <= 8) {
        uint32_t most = 1u << bits;
        // A count of zero means a full table: 2 entries at 1 bit, 256 at 8 bits.
        colours = clrUsed == 0 ? most : clrUsed;
        if (colours > most)
            return "BMP colour table of " + std::to_string(clrUsed) + " entries for " +
                   std::to_string(bits) + " bits per pixel";
    }
    uint64_t tableEnd = 14 + (uint64_t)headerSize + colours * 4;
    if (tableEnd > bytes.size()) return "BMP colour table runs past the end of the file";
    if (offBits < tableEnd || offBits > bytes.size())
        return "BMP pixel offset " + std::to_string(offBits) + " out of range";
    // Run-length data has no size that follows from the dimensions, so this applies to plain rows
    // only.
    if (compression == rgb) {
        // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, and 103 / 32 * 4 gives 12
        // bytes.
        uint64_t stride = ((uint64_t)width * bits + 31) / 32 * 4;
        uint64_t rows = (uint64_t)(height < 0 ? -(int64_t)height : height);
        if (offBits + stride * rows > bytes.size())
            return "BMP pixel data runs past the end of the file";
    }
    return "";
}
