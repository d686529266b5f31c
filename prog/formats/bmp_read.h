// Reading 8-bit uncompressed Windows bitmaps as the slices of an image
// stack. Palette indexes become voxel values (the palette is not read); the
// rows are taken in file order, so for the usual bottom-up file slice row 0
// is the picture's bottom row. The readers show no message: the stack reader
// words the failure.
#ifndef TESMAR_FORMATS_BMP_READ_H
#define TESMAR_FORMATS_BMP_READ_H

// 1 with the size when the file starts "BM" and has 8 bits per pixel,
// compression 0 and a positive width and height; else 0 (a top-down bitmap,
// whose height is negative, included).
int BmpReadSize(const char *path, int *width, int *height);

// 1 when the headers match (the above, and width and height equal to the
// arguments) and all height rows were stored into buffer, width bytes each;
// else 0, a short row included.
int BmpReadSlice(unsigned char *buffer, const char *path, int width, int height);

#endif
