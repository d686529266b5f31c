#include "formats/palette_calls.h"

#include "imaging/color_reduce.h"

PaletteSeams PaletteSeamsDefault() {
    return {PaletteGetColors, PaletteBuild, PixmapConvert8, PaletteAddOverlayColors,
            PaletteRemoveOverlayColors};
}

PaletteSeams PaletteCalls = PaletteSeamsDefault();

bool PaletteCallsComplete() {
    return PaletteCalls.GetColors && PaletteCalls.Build && PaletteCalls.Convert8 &&
           PaletteCalls.AddOverlayColors && PaletteCalls.RemoveOverlayColors;
}
