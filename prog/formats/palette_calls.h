// The colour-reduction calls that the 8-bit image writers and the image
// export make, held where a test can stand in for them (a palette of known
// colours, a counted conversion).
#ifndef TESMAR_FORMATS_PALETTE_CALLS_H
#define TESMAR_FORMATS_PALETTE_CALLS_H

#include <cstdint>

struct Pixmap;
struct PaletteState;

struct PaletteSeams {
    // PaletteGetColors: the palette's entry count; colours[256] receives
    // red | green << 8 | blue << 16, unused places 0.
    int (*GetColors)(Pixmap *pixmap, uint32_t *colours);
    int (*Build)(Pixmap *pixmap);      // PaletteBuild: 1 built, 0 no octree node
    void (*Convert8)(Pixmap *pixmap);  // PixmapConvert8: Image into Display8 by Technique
    void (*AddOverlayColors)(PaletteState *state, uint32_t c1,
                             uint32_t c2);             // PaletteAddOverlayColors
    void (*RemoveOverlayColors)(PaletteState *state);  // PaletteRemoveOverlayColors
};
extern PaletteSeams PaletteCalls;
// The connections the program starts with, for tests to restore.
PaletteSeams PaletteSeamsDefault();

#endif
