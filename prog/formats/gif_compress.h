// The LZW compressor of GIF image data: variable-width codes packed least
// significant bit first into sub-blocks of at most 254 bytes, with strings
// found through an open-addressing hash table of 5003 slots.
#ifndef TESMAR_FORMATS_GIF_COMPRESS_H
#define TESMAR_FORMATS_GIF_COMPRESS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#define GIF_HASH_SLOTS 5003

// Code 0 marks an empty slot: no string is ever given code 0.
struct GifHashSlot {
    uint16_t Prefix;
    uint16_t Code;
    unsigned char Pixel;
};

struct GifHashTable {
    GifHashSlot Slots[GIF_HASH_SLOTS];
};

// One allocation of GIF_HASH_SLOTS slots, emptied; none when memory runs out.
GifHashTable *GifHashTableAlloc();
void GifHashTableFree(GifHashTable *table);
void GifHashTableClear(GifHashTable *table);

// The slot of the string prefix + pixel: *found is true when the slot holds
// it, false when the slot is the empty one where it belongs. The probe visits
// (prefix XOR pixel * 32) mod 5003 and then steps of 1, 3, 5, ..., which
// reach only half the slots; when none of those is empty or matches, the
// result is -1 and the table counts as full.
int GifHashProbe(const GifHashTable *table, unsigned prefix, unsigned pixel, bool *found);

// Writes the image data of a GIF image: the code size byte, the sub-blocks
// of codes and the zero-length block that ends them. The pixels are width x
// height bytes below 2^codeSize, taken row by row: row r starts at
// firstRow + r * rowStride (a negative stride walks a bottom-up image from
// its top row). codeSize 1 is taken as 2.
// 0 written; -1 a write failed; -2 no memory for the hash table; -3 a code
// size outside 1..9.
int GifCompress(std::FILE *stream, int codeSize, const unsigned char *firstRow,
                std::ptrdiff_t rowStride, int width, int height);

#endif
