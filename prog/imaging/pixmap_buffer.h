// The Pixmap's creation, release and pixel writes. Every colour given here
// is red | green << 8 | blue << 16 and passes through GammaTable.
#ifndef TESMAR_IMAGING_PIXMAP_BUFFER_H
#define TESMAR_IMAGING_PIXMAP_BUFFER_H

#include <cstdint>

#include "pixmap.h"

Pixmap *PixmapCreate(int width, int height, int displayWidth, int displayHeight);
void PixmapFree(Pixmap *pixmap);
BYTE *PixmapBits(Pixmap *pixmap);
int64_t PixmapStride(const Pixmap *pixmap);
void PixmapSetPixel(Pixmap *pixmap, int x, int y, uint32_t colour);
// 0 when the rectangle lies wholly outside the image.
int PixmapFillRect(Pixmap *pixmap, const RECT *rect, uint32_t colour);

// Empties the octree of a built palette state and marks it not built.
void PixmapPaletteReset(PaletteState *state);

#endif
