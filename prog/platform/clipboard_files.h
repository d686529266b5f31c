// A packed bitmap (the CF_DIB block) as the files other programs paste:
// a BMP file and a PNG file. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_CLIPBOARD_FILES_H
#define TESMAR_PLATFORM_CLIPBOARD_FILES_H

#include <cstddef>
#include <vector>

// The 14-byte file header before the block; empty when the block is no
// bitmap with a 40-byte or larger header whose pixels lie within it.
std::vector<unsigned char> ClipboardDibAsBmp(const void *dib, size_t size);
// Uncompressed 24-bit bitmaps only, either row order; empty otherwise or
// when the encoder fails.
std::vector<unsigned char> ClipboardDibAsPng(const void *dib, size_t size);

#endif
