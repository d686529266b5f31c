/*
 * Shows a Pixmap by one of two routes, chosen by whether it has an 8-bit copy. The 8-bit route
 * settles the palette, refreshes a stale copy, and composes image and overlays in a memory bitmap
 * before one blit. The other stretches the 24-bit image straight onto the device context and draws
 * the overlays there.
 */
#include "imaging/pixmap_draw.h"

#include "imaging/annotation_draw.h"
#include "imaging/axes_draw.h"
#include "imaging/color_reduce.h"
#include "imaging/display_palette.h"

int (*PixmapDrawAnnotations)(HDC dc, View *view, float scale, int dx,
                             int dy) = OverlayDrawAnnotations;
int (*PixmapDrawAxes)(HDC dc, View *view, float scale, int dx, int dy) = OverlayDrawAxes;

namespace {

void OverlaysDraw(HDC dc, View *view, int dx, int dy) {
    // Without a view the image is shown alone.
    if (!view) return;
    PixmapDrawAnnotations(dc, view, 1.0f, dx, dy);
    PixmapDrawAxes(dc, view, 1.0f, dx, dy);
}

// These techniques need no palette built from the image.
bool UsesStandard(int32_t technique) {
    return technique == TechniqueStandard || technique == TechniqueStandardErrDiff;
}

void DrawEightBit(HDC dc, Pixmap *pixmap, RECT *where, View *view) {
    HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    PaletteState *state = &pixmap->Palette;
    if (!state->Built && !UsesStandard(state->Technique)) {
        if (PaletteBuild(pixmap))
            pixmap->Stale = 1;  // the copy was mapped onto an older palette
        else
            state->Technique = TechniqueStandard;
    }
    where->right = where->left + pixmap->DisplayWidth;
    where->bottom = where->top + pixmap->DisplayHeight;
    PaletteAnimate(dc, pixmap);
    // Conversion comes after the build because it maps pixels onto the current palette.
    if (pixmap->Stale) {
        PixmapConvert8(pixmap);
        pixmap->Stale = 0;
    }
    // The copy's colour table holds indexes into DisplayPalette, which
    // PaletteAnimate has left selected in dc.
    const Dib8 *copy = pixmap->Display8;
    HBITMAP bitmap =
        CreateDIBitmap(dc, copy->Header, CBM_INIT, copy->Bits,
                       reinterpret_cast<const BITMAPINFO *>(copy->Header), DIB_PAL_COLORS);
    HDC memory = bitmap ? CreateCompatibleDC(dc) : nullptr;
    if (memory) {
        HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
        HPALETTE previousPalette =
            DisplayPalette ? SelectPalette(memory, DisplayPalette, FALSE) : nullptr;
        // The bitmap's origin is the image's corner, so the offset is 0, 0; the blit moves
        // everything to where.
        OverlaysDraw(memory, view, 0, 0);
        BitBlt(dc, where->left, where->top, pixmap->DisplayWidth, pixmap->DisplayHeight, memory, 0,
               0, SRCCOPY);
        if (previousPalette) SelectPalette(memory, previousPalette, FALSE);
        // GDI does not delete a bitmap still selected into a device context, so the old one goes
        // back first.
        SelectObject(memory, previousBitmap);
        DeleteDC(memory);
    }
    if (bitmap) DeleteObject(bitmap);
    SetCursor(previousCursor);
}

}  // namespace

void PixmapDraw(HDC dc, Pixmap *pixmap, RECT *where, View *view) {
    if (!pixmap || !pixmap->Image || !where) return;
    if (pixmap->Has8Bit && pixmap->Display8) {
        DrawEightBit(dc, pixmap, where, view);
        return;
    }
    const Dib24 *image = pixmap->Image;
    // A 320 x 240 image with a 640 x 480 display size is doubled both ways here.
    StretchDIBits(dc, where->left, where->top, pixmap->DisplayWidth, pixmap->DisplayHeight, 0, 0,
                  pixmap->Width, pixmap->Height, image->Bits,
                  reinterpret_cast<const BITMAPINFO *>(image->Header), DIB_RGB_COLORS, SRCCOPY);
    // Drawn straight onto dc, so the overlays need where's corner as their offset.
    OverlaysDraw(dc, view, where->left, where->top);
}
