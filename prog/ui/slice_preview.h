// A slice preview: one Z slice of a volume (the XY plane at index z) in the
// colours of a view's red, green and blue tables, scaled into a rectangle of
// a dialog. Opacity plays no part. The colour table editor shows one while
// the tables are edited.
#ifndef TESMAR_UI_SLICE_PREVIEW_H
#define TESMAR_UI_SLICE_PREVIEW_H

#include <cstdint>

#include "platform/gdi.h"

struct Pixmap;
struct View;
struct Volume;

struct SlicePreview {
    struct Volume *Volume;  // the volume shown; none until the first slice is set
    struct View *ColorsOf;  // the view whose tables Lookup was last built from
    Pixmap *Image;          // Nx x Ny of the volume, shown at Width x Height
    int32_t Slice;          // the slice shown, 0..Nz - 1
    int32_t Width, Height;
    int32_t Stale;     // Image must be refilled before it is drawn
    uint32_t *Lookup;  // 256 colours R | G << 8 | B << 16, one per voxel value
};

// A preview drawn into width x height pixels, or none after a message.
SlicePreview *SlicePreviewCreate(int width, int height);
void SlicePreviewFree(SlicePreview *preview);

// Shows slice z (clamped into the volume) of the view's volume. A view or
// volume other than the last one takes its colours afresh; a failed image
// allocation is shown and leaves the preview without an image.
void SlicePreviewSetSlice(View *view, SlicePreview *preview, int z);
// Rebuilds the colours from the tables (alpha is not used); the image is
// refilled at the next draw.
void SlicePreviewSetColors(SlicePreview *preview, const float *alpha, const float *red,
                           const float *green, const float *blue);
int SlicePreviewSlice(const SlicePreview *preview);
// Draws the image at the rectangle's left and top, refilling it first when
// stale; without an image nothing is drawn.
void SlicePreviewDraw(HDC dc, SlicePreview *preview, const RECT *where);

#endif
