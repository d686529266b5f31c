// Device-independent bitmap buffers: 24-bit, 8-bit with a palette-index
// colour table, and RLE8. Each Create shows its own message on failure and
// returns none, with nothing left allocated.
#ifndef TESMAR_IMAGING_DIB_BUFFERS_H
#define TESMAR_IMAGING_DIB_BUFFERS_H

#include <cstdint>

#include "pixmap.h"

// Bits per pixel of the display; 8 gives every new Pixmap an 8-bit copy.
extern int32_t DisplayBitsPerPixel;
// The display's logical pixels per inch x 39, written into every DIB header.
extern int32_t PelsPerMeterX;
extern int32_t PelsPerMeterY;

constexpr int kDib8HeaderBytes = 1064;

// Row strides, or -1 when the row would not fit 32 bits.
int64_t Dib24Stride(int64_t width);
int64_t Dib8Stride(int64_t width);

Dib24 *Dib24Create(int width, int height);
Dib8 *Dib8Create(int width, int height);
DibRle8 *DibRle8Create(int width, int height, int size);
void Dib24Free(Dib24 *dib);
void Dib8Free(Dib8 *dib);
void DibRle8Free(DibRle8 *dib);

// The 256 palette indexes that follow the 8-bit header.
uint16_t *Dib8ColorIndexes(Dib8 *dib);

void DisplayResolution(int *x, int *y);

#endif
