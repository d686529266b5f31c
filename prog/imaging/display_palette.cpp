/*
 * Keeps one GDI palette for the whole program and recolours its cube entries to suit the picture
 * in front. PaletteInit creates it from the standard colours and realises it; PaletteAnimate later
 * rewrites entries in place, without creating a new palette. Until PaletteInit has succeeded, and
 * after PaletteRelease, realising and animating do nothing.
 */
#include "imaging/display_palette.h"

#include "imaging/color_reduce.h"
#include "imaging/dib_buffers.h"
#include "imaging/gamma.h"

HPALETTE DisplayPalette = nullptr;
int32_t PaletteFrozen = 0;

namespace {

// Pixels per metre from pixels per inch.
constexpr int kInchesPerMetre = 39;

}  // namespace

int PaletteInit(HDC dc) {
    CubeLevelBuild();
    PelsPerMeterX = GetDeviceCaps(dc, LOGPIXELSX) * kInchesPerMetre;
    PelsPerMeterY = GetDeviceCaps(dc, LOGPIXELSY) * kInchesPerMetre;
    DisplayBitsPerPixel = GetDeviceCaps(dc, BITSPIXEL);
    StandardPaletteInit(&StandardPalette);
    if (DisplayPalette) DeleteObject(DisplayPalette);
    DisplayPalette = CreatePalette(reinterpret_cast<const LOGPALETTE *>(&StandardPalette));
    if (!DisplayPalette) return 0;
    PaletteRealize(dc);
    return 1;
}

int PaletteRealize(HDC dc) {
    if (!DisplayPalette) return 0;
    HPALETTE previous = SelectPalette(dc, DisplayPalette, FALSE);
    UINT realised = RealizePalette(dc);
    if (previous) SelectPalette(dc, previous, FALSE);
    return realised == GDI_ERROR ? 0 : static_cast<int>(realised);
}

void PaletteAnimate(HDC dc, Pixmap *pixmap) {
    if (!DisplayPalette) return;
    SelectPalette(dc, DisplayPalette, FALSE);
    // Tested after the selection, so dc holds the palette even when no entry changes.
    if (PaletteFrozen || !pixmap || !pixmap->Has8Bit) return;
    PaletteState *state = &pixmap->Palette;
    const bool standard =
        state->Technique == TechniqueStandard || state->Technique == TechniqueStandardErrDiff;
    // A failed build changes the Pixmap's own technique, which is why the technique is tested
    // again below and why later calls go straight to the standard palette.
    if (!standard && !state->Built && !PaletteBuild(pixmap)) state->Technique = TechniqueStandard;
    const bool useStandard =
        state->Technique == TechniqueStandard || state->Technique == TechniqueStandardErrDiff;
    const PALETTEENTRY *entries =
        useStandard ? StandardPalette.palPalEntry : state->Palette.palPalEntry;
    // AnimatePalette alters only entries created with PC_RESERVED, which StandardPaletteInit sets
    // on these 216.
    AnimatePalette(DisplayPalette, 0, kCubeColors, entries);
}

void PaletteFreeze() { PaletteFrozen = 1; }

void PaletteUnfreeze() { PaletteFrozen = 0; }

void PaletteRelease() {
    if (DisplayPalette) {
        DeleteObject(DisplayPalette);
        DisplayPalette = nullptr;
    }
    // Only nodes already returned to the pool are freed, so trees have to be cleared first.
    OctTreePoolRelease();
}
