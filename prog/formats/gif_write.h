// Saving a Pixmap's 8-bit copy (palette indexes at display size) with its
// palette as a GIF87a file of one image.
#ifndef TESMAR_FORMATS_GIF_WRITE_H
#define TESMAR_FORMATS_GIF_WRITE_H

struct Pixmap;

#define GIF_WRITE_OK 0
// Not created, not written whole, no memory for the compressor, no 8-bit
// copy, or a copy too large for the format's 16-bit sizes.
#define GIF_WRITE_FAILED 1

// No file is left at path on failure. Shows no message.
int GifWrite(const char *path, Pixmap *pixmap);

#endif
