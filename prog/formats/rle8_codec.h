// Run-length encoding of 8-bit device-independent bitmaps, rows from the
// bottom of the picture up: n (1..255), v is a run of n pixels v; 0, 0 ends
// a row; 0, 1 ends the picture; 0, 2, dx, dy moves dx right and dy up; 0, n
// (3..255) is n literal pixels, padded to an even count. A frame after the
// first is coded as a delta: only the pixels that differ from the previous
// frame are written, the others are moved over.
#ifndef TESMAR_FORMATS_RLE8_CODEC_H
#define TESMAR_FORMATS_RLE8_CODEC_H

#include <cstdint>

#include "movie.h"
#include "pixmap.h"

// Bytes an encoded frame may need at most: a row whose changed pixels
// alternate with unchanged ones costs 3 bytes a pixel (a run of one and a
// move), every row ends with 2 and the picture with 2 more.
int64_t RleWorstCaseBytes(int width, int height);

// The image (8 bits, uncompressed, at least width x height) coded whole, or,
// with a previous image of the same kind, as a delta against it. The
// result's biSizeImage is the data length, always even. None when an image
// does not fit; when memory runs out, after "Could not allocate RLE"
// (caption "Delta Frame").
DibRle8 *RleEncodeFrame(const Dib8 *previous, const Dib8 *image, int width, int height);

// Decodes an RLE8 frame over the image, after copying the previous image
// into it when given. Every run, literal and move is clipped to the image
// and nothing past the frame's biSizeImage bytes of data is read; pixels no
// code reaches keep their values. 0, or -1 when the image is not 8-bit
// uncompressed, the frame not RLE8 of the image's size, or the previous
// image not of the image's size.
int MovieDecodeFrame(Dib8 *image, const Dib8 *previous, const MovieFrameDib *frame);

// The same on bare data, for the image's own size.
void Rle8Decode(Dib8 *image, const unsigned char *data, uint32_t size);

#endif
