/*
 * Reads 8-bit Targa pictures, uncompressed or run-length encoded, into a plain buffer of one byte
 * a pixel. TgaReadSize gives the dimensions after a cheap check against the file's length, and
 * TgaReadSlice opens the file again and demands exactly the dimensions it is passed. Both decode
 * the same 18-byte header, and encoded rows go through TgaReadRleRow one at a time.
 */
#include "formats/targa_read.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "formats/owned_file.h"
#include "platform/le_bytes.h"

namespace {

const int kHeaderSize = 18;

struct TgaHeader {
    unsigned IdLength;
    unsigned ColorMapType;
    unsigned ImageType;
    unsigned ColorMapFirst;
    unsigned ColorMapLength;
    unsigned ColorMapEntryBits;
    unsigned XOrigin, YOrigin;
    unsigned Width, Height;
    unsigned BitsPerPixel;
    unsigned Descriptor;
};

// The fields are picked out one by one because the 16-bit words start at odd offsets, the first at
// byte 3. On false the header is left unset.
bool TgaReadHeader(std::FILE *f, TgaHeader *h) {
    unsigned char b[kHeaderSize];
    if (std::fread(b, 1, kHeaderSize, f) != static_cast<size_t>(kHeaderSize)) return false;
    LeReader r = LeReaderOf(b, sizeof b);
    h->IdLength = LeGetU8(&r);
    h->ColorMapType = LeGetU8(&r);
    h->ImageType = LeGetU8(&r);
    h->ColorMapFirst = LeGetU16(&r);
    h->ColorMapLength = LeGetU16(&r);
    h->ColorMapEntryBits = LeGetU8(&r);
    h->XOrigin = LeGetU16(&r);
    h->YOrigin = LeGetU16(&r);
    h->Width = LeGetU16(&r);
    h->Height = LeGetU16(&r);
    h->BitsPerPixel = LeGetU8(&r);
    h->Descriptor = LeGetU8(&r);
    return true;
}

// Types 1 and 3 are colour-mapped and grey pictures, and 9 and 11 are their run-length encoded
// forms. True-colour types are in neither list.
bool IsUncompressedType(unsigned type) { return type == 0 || type == 1 || type == 3; }
bool IsRleType(unsigned type) { return type == 9 || type == 11; }

}  // namespace

int TgaReadSize(const char *path, int *width, int *height) {
    OwnedFile f(path ? std::fopen(path, "rb") : nullptr);
    TgaHeader h;
    if (!f || !TgaReadHeader(f.get(), &h) || h.BitsPerPixel != 8) return 0;
    // The least a file of that picture can hold: every pixel uncompressed,
    // or one two-byte packet per 128 pixels of a row run-length encoded
    // (packets end at the row's end).
    const int64_t size = FileSize(f.get());
    // A picture of 300 x 200 needs 60000 bytes uncompressed, but encoded perhaps only 2 * 3 * 200
    // = 1200. The id field and colour map are not counted, so passing here does not promise that
    // TgaReadSlice succeeds.
    const uint64_t least = IsRleType(h.ImageType)
                               ? 2 * ((static_cast<uint64_t>(h.Width) + 127) / 128) * h.Height
                               : static_cast<uint64_t>(h.Width) * h.Height;
    if (size < 0 || kHeaderSize + least > static_cast<uint64_t>(size)) return 0;
    *width = static_cast<int>(h.Width);
    *height = static_cast<int>(h.Height);
    return 1;
}

// Fills one row and starts with a fresh packet: nothing is carried over from the row before. A
// header of 0x84 repeats the next byte 5 times, and 0x02 is followed by 3 literal bytes.
int TgaReadRleRow(unsigned char *buffer, int count, std::FILE *stream) {
    int stored = 0;
    while (stored < count) {
        int header = std::fgetc(stream);
        if (header == EOF) return 0;
        int length = (header & 0x7F) + 1;
        // Cut to what the row still takes, so that a long packet cannot write past the buffer.
        if (length > count - stored) length = count - stored;
        if (header & 0x80) {
            int value = std::fgetc(stream);
            if (value == EOF) return 0;
            std::memset(buffer + stored, value, static_cast<size_t>(length));
        } else if (std::fread(buffer + stored, 1, static_cast<size_t>(length), stream) !=
                   static_cast<size_t>(length)) {
            return 0;
        } else if (length < (header & 0x7F) + 1) {
            // The rest of a literal packet that runs past the row is dropped.
            if (std::fseek(stream, (header & 0x7F) + 1 - length, SEEK_CUR) != 0) return 0;
        }
        stored += length;
    }
    return 1;
}

// The buffer must hold width * height bytes. Rows are stored in file order without gaps, and a
// failure midway leaves the rows already read in place.
int TgaReadSlice(unsigned char *buffer, const char *path, int width, int height) {
    if (!buffer || width < 0 || height < 0) return 0;
    OwnedFile f(path ? std::fopen(path, "rb") : nullptr);
    TgaHeader h;
    if (!f || !TgaReadHeader(f.get(), &h)) return 0;
    if (h.Width != static_cast<unsigned>(width) || h.Height != static_cast<unsigned>(height) ||
        h.BitsPerPixel != 8)
        return 0;
    if (!IsUncompressedType(h.ImageType) && !IsRleType(h.ImageType)) return 0;
    long skip = static_cast<long>(h.IdLength);
    // An entry takes whole bytes: 256 entries of 24 bits skip 768 bytes, and 15-bit entries take 2
    // each. The map is not applied, so mapped pixels come out as their indices.
    if (h.ColorMapType == 1)
        skip +=
            static_cast<long>(h.ColorMapLength) * static_cast<long>((h.ColorMapEntryBits + 7) / 8);
    // Relative to the current position, which TgaReadHeader has left just behind the header.
    if (std::fseek(f.get(), skip, SEEK_CUR) != 0) return 0;
    const size_t rowBytes = static_cast<size_t>(width);
    for (int y = 0; y < height; ++y) {
        unsigned char *row = buffer + static_cast<size_t>(y) * rowBytes;
        if (IsRleType(h.ImageType)) {
            if (!TgaReadRleRow(row, width, f.get())) return 0;
        } else if (std::fread(row, 1, rowBytes, f.get()) != rowBytes) {
            return 0;
        }
    }
    return 1;
}
