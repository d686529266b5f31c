#include "formats/gif_compress.h"

#include <cstdlib>
#include <cstring>

namespace {

const int kMaxWidth = 12;
const unsigned kMaxCode = 4095;
// k * k mod 5003 takes distinct values for k = 0 .. 2501 and repeats them
// after that, so more probes than this find nothing new.
const int kProbeLimit = (GIF_HASH_SLOTS + 1) / 2;
// A sub-block carries at most this many bytes.
const int kSubBlockBytes = 254;
const int kSubBlockBits = kSubBlockBytes * 8;

// Codes collect in a block buffer, low bits first. A code is at most 12 bits
// and the buffer is emptied once 254 bytes are full, so it never holds more
// than 2043 bits.
struct GifCodeWriter {
    std::FILE *Stream;
    unsigned char Buffer[256];
    int Bits;
    bool Failed;
};

void GifWriteBytes(GifCodeWriter *w, const unsigned char *bytes, size_t n) {
    if (n > 0 && std::fwrite(bytes, 1, n, w->Stream) != n) w->Failed = true;
}

void GifWriteSubBlock(GifCodeWriter *w, int bytes) {
    unsigned char length = static_cast<unsigned char>(bytes);
    GifWriteBytes(w, &length, 1);
    GifWriteBytes(w, w->Buffer, static_cast<size_t>(bytes));
}

// Writes the 254 full bytes as a sub-block; the bytes holding the bits after
// them (up to two) move to the front.
void GifEmitFullBlock(GifCodeWriter *w) {
    GifWriteSubBlock(w, kSubBlockBytes);
    std::memmove(w->Buffer, w->Buffer + kSubBlockBytes, sizeof w->Buffer - kSubBlockBytes);
    std::memset(w->Buffer + (sizeof w->Buffer - kSubBlockBytes), 0, kSubBlockBytes);
    w->Bits -= kSubBlockBits;
}

void GifPutCode(GifCodeWriter *w, unsigned code, int width) {
    if (w->Bits >= kSubBlockBits) GifEmitFullBlock(w);
    for (int i = 0; i < width; ++i) {
        if ((code >> i) & 1u) {
            int bit = w->Bits + i;
            w->Buffer[bit >> 3] =
                static_cast<unsigned char>(w->Buffer[bit >> 3] | (1u << (bit & 7)));
        }
    }
    w->Bits += width;
}

// The last bits, rounded up to whole bytes, in sub-blocks of at most 254
// bytes, then the zero-length block.
void GifFlushCodes(GifCodeWriter *w) {
    if (w->Bits > kSubBlockBits) GifEmitFullBlock(w);
    int bytes = (w->Bits + 7) / 8;
    if (bytes > 0) GifWriteSubBlock(w, bytes);
    unsigned char end = 0;
    GifWriteBytes(w, &end, 1);
}

// The compressor's state between Clears.
struct GifCodeState {
    int CodeSize;
    unsigned Clear;
    unsigned End;
    unsigned NextCode;
    unsigned Limit;  // 2^Width
    int Width;
};

void GifResetState(GifCodeState *s, GifHashTable *table) {
    s->Width = s->CodeSize + 1;
    s->NextCode = s->Clear + 2;
    s->Limit = 1u << s->Width;
    GifHashTableClear(table);
}

// A decoder adds a string for every code after the first and widens when its
// next free code reaches 2^width; the encoder's next free code at the time
// it writes a prefix is the decoder's after reading it, so the widths keep
// step when the encoder widens here.
void GifWidenAfterPrefix(GifCodeState *s) {
    if (s->NextCode == s->Limit && s->Width < kMaxWidth) {
        s->Width += 1;
        s->Limit <<= 1;
    }
}

}  // namespace

GifHashTable *GifHashTableAlloc() {
    GifHashTable *table = static_cast<GifHashTable *>(std::malloc(sizeof(GifHashTable)));
    if (table) GifHashTableClear(table);
    return table;
}

void GifHashTableFree(GifHashTable *table) { std::free(table); }

void GifHashTableClear(GifHashTable *table) {
    for (GifHashSlot &slot : table->Slots) {
        slot.Prefix = 0;
        slot.Code = 0;
        slot.Pixel = 0;
    }
}

int GifHashProbe(const GifHashTable *table, unsigned prefix, unsigned pixel, bool *found) {
    unsigned slot = (prefix ^ (pixel << 5)) % GIF_HASH_SLOTS;
    unsigned step = 1;
    for (int k = 0; k < kProbeLimit; ++k) {
        const GifHashSlot &s = table->Slots[slot];
        if (s.Code == 0) {
            *found = false;
            return static_cast<int>(slot);
        }
        if (s.Prefix == prefix && s.Pixel == pixel) {
            *found = true;
            return static_cast<int>(slot);
        }
        slot = (slot + step) % GIF_HASH_SLOTS;
        step += 2;
    }
    *found = false;
    return -1;
}

int GifCompress(std::FILE *stream, int codeSize, const unsigned char *firstRow,
                std::ptrdiff_t rowStride, int width, int height) {
    if (codeSize < 1 || codeSize > 9) return -3;
    if (codeSize == 1) codeSize = 2;  // GIF has no 1-bit code size: two colours use 2
    GifHashTable *table = GifHashTableAlloc();
    if (!table) return -2;

    GifCodeWriter w;
    w.Stream = stream;
    std::memset(w.Buffer, 0, sizeof w.Buffer);
    w.Bits = 0;
    w.Failed = false;
    const unsigned char sizeByte = static_cast<unsigned char>(codeSize);
    GifWriteBytes(&w, &sizeByte, 1);

    GifCodeState s;
    s.CodeSize = codeSize;
    s.Clear = 1u << codeSize;
    s.End = s.Clear + 1;
    GifResetState(&s, table);
    GifPutCode(&w, s.Clear, s.Width);

    const bool empty = width <= 0 || height <= 0 || !firstRow;
    if (!empty) {
        unsigned prefix = firstRow[0];
        for (int y = 0; y < height; ++y) {
            const unsigned char *row = firstRow + static_cast<std::ptrdiff_t>(y) * rowStride;
            for (int x = (y == 0 ? 1 : 0); x < width; ++x) {
                const unsigned pixel = row[x];
                bool found = false;
                const int slot = GifHashProbe(table, prefix, pixel, &found);
                if (found) {
                    prefix = table->Slots[slot].Code;
                    continue;
                }
                GifPutCode(&w, prefix, s.Width);
                const unsigned code = s.NextCode;
                GifWidenAfterPrefix(&s);
                if (slot >= 0 && code <= kMaxCode) {
                    GifHashSlot &entry = table->Slots[slot];
                    entry.Prefix = static_cast<uint16_t>(prefix);
                    entry.Pixel = static_cast<unsigned char>(pixel);
                    entry.Code = static_cast<uint16_t>(code);
                    s.NextCode += 1;
                } else {
                    // All 4096 codes are given out, or no slot can be
                    // reached: start over with an empty table.
                    GifPutCode(&w, s.Clear, s.Width);
                    GifResetState(&s, table);
                }
                prefix = pixel;
            }
        }
        GifPutCode(&w, prefix, s.Width);
        GifWidenAfterPrefix(&s);
    }
    GifPutCode(&w, s.End, s.Width);
    GifFlushCodes(&w);
    GifHashTableFree(table);
    return w.Failed ? -1 : 0;
}
