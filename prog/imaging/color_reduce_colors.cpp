// The colours an 8-bit copy refers to, and the two overlay colours that an
// 8-bit export reserves beside them.
#include <cstring>

#include "imaging/color_reduce.h"

namespace {

bool UsesStandard(int32_t technique) {
    return technique == TechniqueStandard || technique == TechniqueStandardErrDiff;
}

PALETTEENTRY EntryOf(uint32_t colour) {
    return {static_cast<BYTE>(colour & 255), static_cast<BYTE>((colour >> 8) & 255),
            static_cast<BYTE>((colour >> 16) & 255), PC_RESERVED};
}

uint32_t ColourOf(const PALETTEENTRY &entry) {
    return entry.peRed | static_cast<uint32_t>(entry.peGreen) << 8 |
           static_cast<uint32_t>(entry.peBlue) << 16;
}

}  // namespace

int PaletteGetColors(Pixmap *pixmap, uint32_t *colours) {
    const PaletteState &state = pixmap->Palette;
    const bool standard = UsesStandard(state.Technique);
    const PaletteLog &palette = standard ? StandardPalette : state.Palette;
    const int listed = standard ? kStandardPaletteSize : palette.palNumEntries;
    if (colours) {
        std::memset(colours, 0, 256 * sizeof *colours);
        for (int i = 0; i < listed && i < 256; i++) colours[i] = ColourOf(palette.palPalEntry[i]);
    }
    return standard ? kCubeColors + StandardExtraColors : palette.palNumEntries;
}

void PaletteAddOverlayColors(PaletteState *state, uint32_t c1, uint32_t c2) {
    if (UsesStandard(state->Technique)) {
        StandardPalette.palPalEntry[kCubeColors] = EntryOf(c1);
        StandardPalette.palPalEntry[kCubeColors + 1] = EntryOf(c2);
        StandardExtraColors = 2;
        return;
    }
    PaletteLog &palette = state->Palette;
    // Only a built palette has its colours counted, at most
    // kOctTreeMaxColors of them.
    if (!state->Built || palette.palNumEntries > 254) return;
    palette.palPalEntry[palette.palNumEntries] = EntryOf(c1);
    palette.palPalEntry[palette.palNumEntries + 1] = EntryOf(c2);
    palette.palNumEntries = static_cast<WORD>(palette.palNumEntries + 2);
}

void PaletteRemoveOverlayColors(PaletteState *state) {
    if (UsesStandard(state->Technique)) {
        // The entries hold their steady colours again, as the display
        // palette shows them.
        StandardPalette.palPalEntry[kCubeColors] = SteadyPaletteEntry(0);
        StandardPalette.palPalEntry[kCubeColors + 1] = SteadyPaletteEntry(1);
        StandardExtraColors = 0;
        return;
    }
    if (state->Built && state->Palette.palNumEntries >= 2)
        state->Palette.palNumEntries = static_cast<WORD>(state->Palette.palNumEntries - 2);
}
