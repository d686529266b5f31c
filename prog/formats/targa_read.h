// Reading 8-bit Targa files as the slices of an image stack: uncompressed
// (types 0, 1, 3) or run-length encoded (types 9, 11). Pixel bytes become
// voxel values as they are: a colour-mapped file gives its indexes, and the
// origin bits are ignored, so the first row in the file is slice row 0. The
// readers show no message: the stack reader words the failure.
#ifndef TESMAR_FORMATS_TARGA_READ_H
#define TESMAR_FORMATS_TARGA_READ_H

#include <cstdio>

// 1 with the size when the file holds the whole 18-byte header and its
// pixels are 8 bits; else 0.
int TgaReadSize(const char *path, int *width, int *height);

// 1 when the header matches (width, height, 8 bits, an accepted type) and
// all height rows of width bytes were stored into buffer; 0 otherwise,
// a file that ends early included.
int TgaReadSlice(unsigned char *buffer, const char *path, int width, int height);

// Decodes one row of count bytes of run-length packets from stream. Storing
// stops at count bytes, even inside a packet. 1 when the row is complete,
// 0 when the stream ends first.
int TgaReadRleRow(unsigned char *buffer, int count, std::FILE *stream);

#endif
