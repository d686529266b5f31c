// What every conversion needs of its two buffers: the sizes, cut to what
// the buffers hold, and the row strides. Internal to the conversions.
#ifndef TESMAR_IMAGING_COLOR_REDUCE_FRAME_H
#define TESMAR_IMAGING_COLOR_REDUCE_FRAME_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/color_reduce.h"

struct ConvertFrame {
    int DstWidth, DstHeight, SrcWidth, SrcHeight;
    int DstX, DstY;  // where the area starts in the destination: the dither pattern and the
                     // error terms follow destination coordinates
    int64_t DstStride, SrcStride;
    BYTE *Dst;        // the first pixel of the destination area
    const BYTE *Src;  // the first pixel of the source area

    BYTE *DstRow(int y) const { return Dst + DstStride * y; }
    const BYTE *SrcPixel(int x, int y) const {
        return Src + SrcStride * y + 3 * static_cast<int64_t>(x);
    }
};

// The areas are cut to what the buffers hold. False when a buffer is
// missing, an offset is negative or an area is empty: nothing is written
// then.
bool ConvertFrameSet(ConvertFrame *frame, Dib8 *dst, int dx, int dy, int dw, int dh,
                     const Dib24 *src, int sx, int sy, int sw, int sh);

inline bool ConvertShrinks(const ConvertFrame &f) {
    return f.DstWidth < f.SrcWidth || f.DstHeight < f.SrcHeight;
}

// The frame of a conversion that keeps or enlarges the size. A picture that
// shrinks is dithered onto the standard palette instead, and a palette state
// given is switched to it. False when nothing is left to do.
bool EnlargeFrameSet(ConvertFrame *frame, Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src,
                     int sx, int sy, int sw, int sh, PaletteState *state);

// The source colour of a pixel as red | green << 8 | blue << 16.
inline uint32_t SourceColour(const BYTE *pixel) {
    return pixel[2] | static_cast<uint32_t>(pixel[1]) << 8 | static_cast<uint32_t>(pixel[0]) << 16;
}

// Source index tables of the enlarging step for both directions.
void ConvertEnlargeTables(const ConvertFrame &f, std::vector<int> *columns, std::vector<int> *rows);

#endif
