// The standard palette: the 6 x 6 x 6 colour cube and the twenty steady
// colours.
#include "imaging/color_reduce.h"

// The colours of the program's own pictures (prog/res) and controls that no
// static colour of a 256-colour display comes near, then a few that narrow
// the widest gaps between the static colours for other drawing.
const uint32_t kSteadyColors[kSteadyColorCount] = {
    0xDFDFDF,                      // scroll-bar track: halfway between button face and highlight
    0x0080FF, 0x0060C0, 0x40C0FF,  // volume tool: the orange cube's faces
    0x004080, 0xC00000,            // render tool: brush handle and tip
    0xA0A000, 0xFFFFC0,            // isosurface tool
    0x00A000,                      // planes tool
    0x0000C0,                      // probe tool and cursor
    0xA00000, 0x0000DC,            // status bar: show and stop
    0x601880, 0x2040DC, 0x40DCFF,  // frame and view icons
    0x404040,                      // the stock dark grey
    0x8080FF, 0x80FF80, 0xFF8080, 0x80FFFF,  // light red, green, blue, yellow
};

PaletteLog StandardPalette;
int32_t StandardExtraColors = 0;

namespace {

// The cube is in place before the display is set up, so that images can be
// converted and written without one.
struct StandardAtStart {
    StandardAtStart() { StandardPaletteInit(&StandardPalette); }
} standardAtStart;

}  // namespace

PALETTEENTRY SteadyPaletteEntry(int i) {
    const uint32_t c = kSteadyColors[i];
    return PALETTEENTRY{static_cast<BYTE>(c & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                        static_cast<BYTE>((c >> 16) & 0xFF), 0};
}

void StandardPaletteInit(PaletteLog *palette) {
    palette->palVersion = 0x300;
    palette->palNumEntries = kStandardPaletteSize;
    for (int i = 0; i < 256; i++) {
        PALETTEENTRY &entry = palette->palPalEntry[i];
        if (i < kCubeColors) {
            entry.peRed = static_cast<BYTE>(51 * (i / 36));
            entry.peGreen = static_cast<BYTE>(51 * (i / 6 % 6));
            entry.peBlue = static_cast<BYTE>(51 * (i % 6));
            entry.peFlags = PC_RESERVED;
        } else if (i < kStandardPaletteSize) {
            entry = SteadyPaletteEntry(i - kCubeColors);
        } else {
            entry = PALETTEENTRY{255, 255, 255, PC_RESERVED};
        }
    }
    // The lookup's nearest-octant table is made on first use; touching it
    // here moves that cost to start-up.
    (void)OctTreeNearest(0, 0);
}
