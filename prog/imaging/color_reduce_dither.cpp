// Ordered dither onto the 6 x 6 x 6 colour cube, at any scale.
#include <vector>

#include "imaging/color_reduce_frame.h"
#include "imaging/gamma.h"

// Offsets 0..47 added to each channel before its cube level is taken;
// CubeLevel has room for 255 + 47.
const int DitherMatrix[4][4] = {
    {0, 25, 6, 31},
    {38, 12, 44, 19},
    {9, 35, 3, 28},
    {47, 22, 41, 15},
};

namespace {

// The same offset goes to all three channels, so a grey pixel stays grey: equal levels L give
// entry 43 * L. The bytes lie blue, green, red.
inline BYTE DitherPixel(const BYTE *pixel, int d) {
    return static_cast<BYTE>(36 * CubeLevel[pixel[2] + d] + 6 * CubeLevel[pixel[1] + d] +
                             CubeLevel[pixel[0] + d]);
}

// Both tables must hold one source index per destination column and row. The pattern follows
// destination coordinates, so it repeats every four pixels whatever the scale.
void DitherWithTables(const ConvertFrame &f, const std::vector<int> &columns,
                      const std::vector<int> &rows) {
    for (int y = 0; y < f.DstHeight; y++) {
        BYTE *out = f.DstRow(y);
        const int *pattern = DitherMatrix[(f.DstY + y) & 3];
        for (int x = 0; x < f.DstWidth; x++)
            out[x] = DitherPixel(f.SrcPixel(columns[x], rows[y]), pattern[(f.DstX + x) & 3]);
    }
}

}  // namespace

void DibDitherShrink(Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src, int sx, int sy, int sw,
                     int sh) {
    ConvertFrame f;
    // EnlargeFrameSet would not do here: it calls this function for a shrinking picture and would
    // recurse without end.
    if (!ConvertFrameSet(&f, dst, dx, dy, dw, dh, src, sx, sy, sw, sh)) return;
    std::vector<int> columns(static_cast<size_t>(f.DstWidth)),
        rows(static_cast<size_t>(f.DstHeight));
    DibStepShrink(f.SrcWidth, f.DstWidth, columns.data());
    DibStepShrink(f.SrcHeight, f.DstHeight, rows.data());
    DitherWithTables(f, columns, rows);
}

void DibDitherStandard(Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src, int sx, int sy,
                       int sw, int sh) {
    ConvertFrame f;
    // False also when the picture shrinks and DibDitherShrink has already filled the destination.
    // There is no palette state to switch.
    if (!EnlargeFrameSet(&f, dst, dx, dy, dw, dh, src, sx, sy, sw, sh, nullptr)) return;
    std::vector<int> columns, rows;
    ConvertEnlargeTables(f, &columns, &rows);
    DitherWithTables(f, columns, rows);
}
