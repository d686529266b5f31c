// A block of pixels that DCs draw on: the screen, a bitmap, later a printed
// page. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_SURFACE_H
#define TESMAR_PLATFORM_SURFACE_H

#include <cstdint>

// bitsPerPixel tells the format:
//   1: monochrome, one byte per pixel holding 0 (black) or 1 (white);
//   8: one byte per pixel, an index into the system palette (the 8-bit
//      screen and bitmaps compatible with it);
//  32: four bytes per pixel, blue, green, red, 0 (the true-colour screen and
//      its bitmaps; "24 bits" to the program).
// Rows are top-down, stride bytes apart; pixels is owned by the surface.
struct Surface {
    int width;
    int height;
    int bitsPerPixel;
    int stride;
    uint8_t *pixels;
};

// Zero-filled; null when the size is negative or memory runs out. A 0 x 0
// surface is valid and has no pixels.
Surface *SurfaceCreate(int width, int height, int bitsPerPixel);
void SurfaceFree(Surface *s);
// Re-sizes in place, keeping the overlapping top-left pixels and zeroing
// the rest; false (and unchanged) when memory runs out.
bool SurfaceResize(Surface *s, int width, int height);

inline int SurfaceBytesPerPixel(const Surface *s) { return s->bitsPerPixel == 32 ? 4 : 1; }
inline uint8_t *SurfaceRow(const Surface *s, int y) { return s->pixels + (intptr_t)y * s->stride; }

#endif
