// The standard palette: the 6 x 6 x 6 colour cube and twenty spare entries.
#include "imaging/color_reduce.h"

PaletteLog StandardPalette;
int32_t StandardExtraColors = 0;

namespace {

// The cube is in place before the display is set up, so that images can be
// converted and written without one.
struct StandardAtStart {
    StandardAtStart() { StandardPaletteInit(&StandardPalette); }
} standardAtStart;

}  // namespace

void StandardPaletteInit(PaletteLog *palette) {
    palette->palVersion = 0x300;
    palette->palNumEntries = kStandardPaletteSize;
    for (int i = 0; i < 256; i++) {
        PALETTEENTRY &entry = palette->palPalEntry[i];
        if (i < kCubeColors) {
            entry.peRed = static_cast<BYTE>(51 * (i / 36));
            entry.peGreen = static_cast<BYTE>(51 * (i / 6 % 6));
            entry.peBlue = static_cast<BYTE>(51 * (i % 6));
        } else {
            entry.peRed = entry.peGreen = entry.peBlue = 255;
        }
        entry.peFlags = PC_RESERVED;
    }
    // The lookup's nearest-octant table is made on first use; touching it
    // here moves that cost to start-up.
    (void)OctTreeNearest(0, 0);
}
