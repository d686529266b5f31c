// Saving a Pixmap as a Windows bitmap file: the 24-bit image at render size,
// or the 8-bit copy at display size with its palette.
#ifndef TESMAR_FORMATS_BMP_WRITE_H
#define TESMAR_FORMATS_BMP_WRITE_H

#include <cstdio>

struct Pixmap;

// Note the reversed sense against the other writers: 1 written, 0 a write
// failed (the file is removed), -1 the file could not be created. eightBit
// writes the 8-bit copy, which must exist (else 0). Shows no message.
int BmpWrite(const char *path, Pixmap *pixmap, int eightBit);

// The whole file on an open stream: 0 written, 1 when a write came back
// short (nothing is written after it) or there is nothing to write.
int BmpWrite24(std::FILE *stream, Pixmap *pixmap);
int BmpWrite8(std::FILE *stream, Pixmap *pixmap);

#endif
