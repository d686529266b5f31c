// An in-memory movie: RLE8-compressed 8-bit frames that share one palette,
// each frame a delta against the one before it, and one 8-bit image into
// which they are decoded in turn.
#ifndef TESMAR_MOVIE_H
#define TESMAR_MOVIE_H

#include <cstdint>

#include "pixmap.h"
#include "platform/gdi.h"

// One block: the header (8 bits, BI_RLE8, biSizeImage = the data length,
// biClrUsed = n), then n 16-bit palette indexes 0..n-1, then the RLE8 data.
struct MovieFrameDib {
    BITMAPINFOHEADER Header;
};

struct MovieFrames {
    PaletteLog *Palette;                        // none: the 216 colours of the standard cube
    int32_t FirstFrame, LastFrame, FrameCount;  // FrameCount = LastFrame - FirstFrame + 1
    int32_t CurrentFrame;                       // kept for playback; nothing reads it
    uint32_t NextTick;                          // likewise
    uint16_t Width, Height;
    uint16_t FramesPerSecond;  // 1..100
    uint16_t BitsPerPixel;     // 8
    Dib8 *FrameBuffer;         // Width x Height, frames are decoded into it
    MovieFrameDib **Frames;    // FrameCount entries, frame FirstFrame + i at i, or none
};

#endif
