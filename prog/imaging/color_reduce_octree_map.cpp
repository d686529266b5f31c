// Nearest-colour mapping onto an octree palette.
#include <vector>

#include "imaging/color_reduce_frame.h"

// Gives each destination pixel the palette index of one source pixel, picked through the column
// and row tables. The octree walk is the costly part, so it is skipped when the source row or
// column is the one just handled. The r, g, b that the lookup hands back are dropped, because no
// error is carried to neighbouring pixels.
void DibMapOctTree(Dib8 *dst, int dx, int dy, int dw, int dh, Dib24 *src, int sx, int sy, int sw,
                   int sh, PaletteState *state) {
    ConvertFrame f;
    if (!EnlargeFrameSet(&f, dst, dx, dy, dw, dh, src, sx, sy, sw, sh, state)) return;
    std::vector<int> columns, rows;
    ConvertEnlargeTables(f, &columns, &rows);
    // An enlarged source row repeats in the rows after it; it is looked up
    // once and copied.
    int mappedRow = -1;
    const BYTE *mapped = nullptr;
    for (int y = 0; y < f.DstHeight; y++) {
        BYTE *out = f.DstRow(y);
        if (rows[static_cast<size_t>(y)] == mappedRow) {
            for (int x = 0; x < f.DstWidth; x++) out[x] = mapped[x];
            continue;
        }
        // Reset for each row that is looked up, since the same column there holds another pixel.
        // Columns 0, 0, 1, 1, 1 cost two lookups.
        int lastColumn = -1;
        BYTE index = 0;
        for (int x = 0; x < f.DstWidth; x++) {
            const int column = columns[static_cast<size_t>(x)];
            if (column != lastColumn) {
                int r, g, b;
                index = static_cast<BYTE>(
                    OctTreeLookup(SourceColour(f.SrcPixel(column, rows[static_cast<size_t>(y)])),
                                  state->Root, &r, &g, &b));
                lastColumn = column;
            }
            out[x] = index;
        }
        mappedRow = rows[static_cast<size_t>(y)];
        mapped = out;
    }
}
