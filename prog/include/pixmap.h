// A view's image: a 24-bit device-independent bitmap at render size and, on
// a 256-colour display, an 8-bit copy at window size with its own optimised
// palette; and the three device-independent bitmap buffers.
#ifndef TESMAR_PIXMAP_H
#define TESMAR_PIXMAP_H

#include <cstdint>

#include "platform/gdi.h"

struct OctTreeNode;

// Header block and pixel rows, both owned by the record. Rows are bottom-up:
// row 0 of Bits is the bottom row of the picture.
struct Dib24 {
    BITMAPINFOHEADER *Header;  // 40 bytes
    BYTE *Bits;                // Height rows of (3 x Width + 3) & ~3 bytes: blue, green, red
};

// The header block is 1064 bytes: the 40-byte header, then 256 16-bit
// indexes into the realised logical palette, then spare room.
struct Dib8 {
    BITMAPINFOHEADER *Header;
    BYTE *Bits;  // Height rows of (Width + 3) & ~3 bytes
};

struct DibRle8 {
    BITMAPINFOHEADER *Header;  // 40 bytes
    BYTE *Bits;                // biSizeImage bytes of run-length data
};

// A logical palette with room for all 256 entries.
struct PaletteLog {
    WORD palVersion;  // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[256];
};

enum ColorTechniqueKind {
    TechniqueStandard = 1,
    TechniqueOctTree = 2,
    TechniqueOctTreeErrDiff = 3,
    TechniqueStandardErrDiff = 4,
};

struct PaletteState {
    OctTreeNode *Levels[8];  // the octree's nodes, listed per depth
    OctTreeNode *Root;
    int32_t LeafCount;
    PaletteLog Palette;
    int32_t Technique;  // a ColorTechniqueKind
    int32_t Built;      // the optimised palette matches the image
};

struct Pixmap {
    Dib24 *Image;    // Width x Height
    Dib8 *Display8;  // DisplayWidth x DisplayHeight; only when Has8Bit
    int32_t Width, Height;
    int32_t DisplayWidth, DisplayHeight;
    int32_t Has8Bit;
    int32_t Stale;       // set by every pixel write: the 8-bit copy must be converted again
    int32_t ImageCount;  // images of Width x Height stacked in Image
    PaletteState Palette;
};

#endif
