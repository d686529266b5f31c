// A view's image as an HDF raster image: the 8-bit copy with its palette,
// or the 24-bit image as red, green, blue pixels.
#ifndef TESMAR_FORMATS_HDF_IMAGE_WRITE_H
#define TESMAR_FORMATS_HDF_IMAGE_WRITE_H

struct Pixmap;

// Replaces the file at path; compress asks run-length encoding of the 8-bit
// image. 0 written; else non-zero after the library's message.
int HdfWriteImage(const char *path, Pixmap *pixmap, int compress, int eightBit);

#endif
