// Reading 8-bit greyscale or palette TIFF files as the slices of an image
// stack. Both byte orders ("II", "MM"), uncompressed or LZW strips; the byte
// values become voxel values as they are (no colour map is applied). The
// readers show no message: the stack reader words the failure.
#ifndef TESMAR_FORMATS_TIFF_READ_H
#define TESMAR_FORMATS_TIFF_READ_H

// 1 with the image size when the directory chain names ImageWidth and
// ImageLength (SHORT or LONG, 1 .. 2^31 - 1), else 0. Later directories
// overwrite earlier ones; a chain that comes back to a directory it has
// read ends there.
int TiffReadSize(const char *path, int *width, int *height);

// 1 when the whole width x height image was stored into buffer (width x
// height bytes, the image's first row first); 0 when the file is not an
// 8-bit, one-sample, uncompressed or LZW image of that size (a Predictor
// other than 1 included), or any strip comes up short or does not decode.
// Nothing is written outside buffer.
int TiffReadSlice(unsigned char *buffer, const char *path, int width, int height);

#endif
