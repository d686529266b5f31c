// Saving a Pixmap's 24-bit image as an uncompressed true-colour Targa file:
// the 18-byte header, the rows bottom first as B, G, R without padding, and
// the 26-byte footer of the version 2.0 layout.
#ifndef TESMAR_FORMATS_TARGA_WRITE_H
#define TESMAR_FORMATS_TARGA_WRITE_H

struct Pixmap;

#define TGA_WRITE_OK 0
#define TGA_WRITE_FAILED 1  // not created, not written whole, or too wide or high for the header

// No file is left at path on failure. Shows no message.
int TgaWrite(const char *path, Pixmap *pixmap);

#endif
