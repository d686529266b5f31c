// The 8-bit copy of a Pixmap, made by its palette state's technique.
#include "imaging/color_reduce.h"

void PixmapConvert8(Pixmap *pixmap) {
    if (!pixmap || !pixmap->Display8 || !pixmap->Image) return;
    PaletteState *state = &pixmap->Palette;
    const bool octree =
        state->Technique == TechniqueOctTree || state->Technique == TechniqueOctTreeErrDiff;
    // Mapping onto a tree that was cleared or never built would give every
    // pixel entry 0.
    if (octree && !state->Built && !PaletteBuild(pixmap)) state->Technique = TechniqueStandard;
    Dib8 *dst = pixmap->Display8;
    Dib24 *src = pixmap->Image;
    const int dw = pixmap->DisplayWidth, dh = pixmap->DisplayHeight;
    const int sw = pixmap->Width, sh = pixmap->Height;
    switch (state->Technique) {
    case TechniqueOctTree: DibMapOctTree(dst, 0, 0, dw, dh, src, 0, 0, sw, sh, state); break;
    case TechniqueOctTreeErrDiff:
        DibMapOctTreeErrDiff(dst, 0, 0, dw, dh, src, 0, 0, sw, sh, state);
        break;
    case TechniqueStandardErrDiff:
        DibDitherStandardErrDiff(dst, 0, 0, dw, dh, src, 0, 0, sw, sh);
        break;
    default: DibDitherStandard(dst, 0, 0, dw, dh, src, 0, 0, sw, sh); break;
    }
}
