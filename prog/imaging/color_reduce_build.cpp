// Building a Pixmap's optimised palette from the pixels of its image.
#include <algorithm>

#include "imaging/color_reduce.h"
#include "imaging/dib_buffers.h"

int PaletteInsertImage(Pixmap *pixmap, PaletteState *state) {
    const Dib24 *image = pixmap->Image;
    if (!image || !image->Bits || pixmap->Width < 1 || pixmap->Height < 1) return 1;
    // ImageCount images of Width x Height are stacked in the buffer; never
    // more than its rows hold.
    const int64_t rowsHeld = image->Header->biHeight;
    const int64_t rows = std::min<int64_t>(
        static_cast<int64_t>(pixmap->Height) * std::max(pixmap->ImageCount, 1), rowsHeld);
    const int width = std::min<int>(pixmap->Width, image->Header->biWidth);
    const int64_t stride = Dib24Stride(image->Header->biWidth);
    for (int64_t y = 0; y < rows; y++) {
        const BYTE *p = image->Bits + stride * y;
        for (int x = 0; x < width; x++, p += 3) {
            const uint32_t colour =
                p[2] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[0]) << 16;
            if (!OctTreeInsert(colour, state)) return 0;
        }
    }
    return 1;
}

int PaletteBuild(Pixmap *pixmap) {
    PaletteState *state = &pixmap->Palette;
    // A tree left from an earlier build would count the pixels twice.
    OctTreeClear(state);
    if (!PaletteInsertImage(pixmap, state) || !OctTreeMakePalette(state)) {
        // The nodes of a failed build go back to the pool rather than stay
        // with a palette that nothing will clear.
        OctTreeClear(state);
        return 0;
    }
    return 1;
}
