// Saving a Pixmap's 24-bit image as a little-endian baseline RGB TIFF file
// in strips of about 2 KB, raw or LZW-compressed, with the display gamma
// recorded as the transfer function.
#ifndef TESMAR_FORMATS_TIFF_WRITE_H
#define TESMAR_FORMATS_TIFF_WRITE_H

#include <ctime>

struct Pixmap;

#define TIFF_WRITE_OK 0
#define TIFF_WRITE_FAILED 1     // the file could not be created or written
#define TIFF_WRITE_NO_MEMORY 2  // no memory for the strip buffer, tables or encoder

// TIFF_WRITE_OK when the whole file was written; else one of the codes
// above, and no file is left at path. eightBit is ignored: the image export
// always writes TIFF files in 24-bit colour. Shows no message.
int TiffWrite(const char *path, Pixmap *pixmap, int compress, int eightBit);

// Rows in each strip for an image of this width: as many whole rows of
// 3 x width bytes as fit in 2048 bytes, at least one.
int TiffRowsPerStrip(int width);

// The DateTime field's text, "YYYY:MM:DD HH:MM:SS" with its terminator.
void TiffDateTimeText(const std::tm &when, char text[20]);

#endif
