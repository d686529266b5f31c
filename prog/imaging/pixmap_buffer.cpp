/*
 * Builds a Pixmap around a 24-bit image, adds an 8-bit copy when the display has 8 bits per pixel,
 * and writes single pixels and filled rectangles. Writes go to the 24-bit image only and set
 * Stale, which tells the drawing code to remake the 8-bit copy. The palette state lives inside the
 * Pixmap, so it starts and ends with it.
 */
#include "imaging/pixmap_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/error_box.h"
#include "core/view_settings.h"
#include "imaging/color_reduce.h"
#include "imaging/dib_buffers.h"
#include "imaging/gamma.h"

namespace {

void PaletteStateInit(PaletteState *state, int32_t technique) {
    std::memset(state, 0, sizeof *state);
    state->Palette.palVersion = 0x300;
    state->Palette.palNumEntries = 256;
    // AnimatePalette changes only entries marked PC_RESERVED.
    for (PALETTEENTRY &entry : state->Palette.palPalEntry) entry.peFlags = PC_RESERVED;
    state->Technique = technique;
}

// DIB byte order is blue, green, red: colour 0x0000FF, pure red, puts GammaTable[255] in pixel[2].
void PixelStore(BYTE *pixel, uint32_t colour) {
    pixel[0] = GammaTable[(colour >> 16) & 255];
    pixel[1] = GammaTable[(colour >> 8) & 255];
    pixel[2] = GammaTable[colour & 255];
}

}  // namespace

Pixmap *PixmapCreate(int width, int height, int displayWidth, int displayHeight) {
    Pixmap *pixmap = static_cast<Pixmap *>(std::calloc(1, sizeof(Pixmap)));
    if (!pixmap) {
        ErrorBox("Couldn't allocate pixmap.", "Error");
        return nullptr;
    }
    pixmap->Image = Dib24Create(width, height);
    if (!pixmap->Image) {
        std::free(pixmap);
        return nullptr;
    }
    if (DisplayBitsPerPixel == 8) {
        pixmap->Display8 = Dib8Create(displayWidth, displayHeight);
        if (!pixmap->Display8) {
            Dib24Free(pixmap->Image);
            std::free(pixmap);
            return nullptr;
        }
        pixmap->Has8Bit = 1;
    }
    pixmap->Width = width;
    pixmap->Height = height;
    pixmap->DisplayWidth = displayWidth;
    pixmap->DisplayHeight = displayHeight;
    pixmap->ImageCount = 1;
    pixmap->Stale = 0;
    PaletteStateInit(&pixmap->Palette, ColorTechnique);
    return pixmap;
}

void PixmapPaletteReset(PaletteState *state) {
    if (state->Built) OctTreeClear(state);
    state->Built = 0;
}

void PixmapFree(Pixmap *pixmap) {
    if (!pixmap) return;
    Dib24Free(pixmap->Image);
    if (pixmap->Has8Bit) Dib8Free(pixmap->Display8);
    // The octree hangs from the state inside the Pixmap, so it is emptied before the block goes.
    PixmapPaletteReset(&pixmap->Palette);
    std::free(pixmap);
}

// Writing through this pointer bypasses GammaTable and leaves Stale as it was.
BYTE *PixmapBits(Pixmap *pixmap) { return pixmap->Image->Bits; }

int64_t PixmapStride(const Pixmap *pixmap) { return Dib24Stride(pixmap->Width); }

void PixmapSetPixel(Pixmap *pixmap, int x, int y, uint32_t colour) {
    // Outside coordinates land on the nearest edge pixel; the image must be at least 1 x 1.
    x = std::clamp(x, 0, pixmap->Width - 1);
    y = std::clamp(y, 0, pixmap->Height - 1);
    BYTE *row = pixmap->Image->Bits + PixmapStride(pixmap) * y;
    PixelStore(row + 3 * static_cast<int64_t>(x), colour);
    pixmap->Stale = 1;
}

int PixmapFillRect(Pixmap *pixmap, const RECT *rect, uint32_t colour) {
    // Right and bottom are exclusive: left -5 and right 3 fill columns 0 to 2.
    LONG left = std::max<LONG>(rect->left, 0);
    LONG top = std::max<LONG>(rect->top, 0);
    LONG right = std::min<LONG>(rect->right, pixmap->Width);
    LONG bottom = std::min<LONG>(rect->bottom, pixmap->Height);
    if (left >= right || top >= bottom) return 0;
    BYTE pixel[3];
    PixelStore(pixel, colour);
    int64_t stride = PixmapStride(pixmap);
    for (LONG y = top; y < bottom; y++) {
        BYTE *p = pixmap->Image->Bits + stride * y + 3 * static_cast<int64_t>(left);
        for (LONG x = left; x < right; x++, p += 3) {
            p[0] = pixel[0];
            p[1] = pixel[1];
            p[2] = pixel[2];
        }
    }
    pixmap->Stale = 1;
    return 1;
}
