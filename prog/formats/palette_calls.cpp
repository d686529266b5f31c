/*
 * Binds the palette functions by position, in the member order of PaletteSeams.
 */
#include "formats/palette_calls.h"

#include "imaging/color_reduce.h"

PaletteSeams PaletteSeamsDefault() {
    return {PaletteGetColors, PaletteBuild, PixmapConvert8, PaletteAddOverlayColors,
            PaletteRemoveOverlayColors};
}

PaletteSeams PaletteCalls = PaletteSeamsDefault();
