#include "ui/slice_preview.h"

#include <algorithm>
#include <cstdlib>

#include "core/error_box.h"
#include "core/float_to_int.h"
#include "imaging/pixmap_buffer.h"
#include "imaging/pixmap_draw.h"
#include "pixmap.h"
#include "view.h"
#include "volume.h"

namespace {

// A table value 0..1 as a channel byte. Tables may hold values a little
// outside 0..1 (a loaded file, rounding): they give the nearest end, never
// wrap round to the other.
uint32_t ChannelByte(float value) {
    int32_t v = FloatToInt32Sat(static_cast<double>(255.0f * value));
    return static_cast<uint32_t>(std::clamp<int32_t>(v, 0, 255));
}

// Voxel rows in memory order, row 0 at the bottom of the picture as in
// every Pixmap.
void Refill(SlicePreview *preview) {
    const Volume *volume = preview->Volume;
    const int nx = volume->Nx, ny = volume->Ny;
    const unsigned char *voxel =
        volume->Voxels + static_cast<int64_t>(nx) * ny * static_cast<int64_t>(preview->Slice);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            PixmapSetPixel(preview->Image, x, y, preview->Lookup[*voxel++]);
    preview->Stale = 0;
}

}  // namespace

SlicePreview *SlicePreviewCreate(int width, int height) {
    SlicePreview *preview = static_cast<SlicePreview *>(std::calloc(1, sizeof(SlicePreview)));
    if (!preview) {
        ErrorBox("Couldn't allocate slice struct.", "Error");
        return nullptr;
    }
    preview->Lookup = static_cast<uint32_t *>(std::calloc(ViewTableSize, sizeof(uint32_t)));
    if (!preview->Lookup) {
        std::free(preview);
        ErrorBox("Couldn't allocate slice lookup table.", "Error");
        return nullptr;
    }
    preview->Width = width;
    preview->Height = height;
    return preview;
}

void SlicePreviewFree(SlicePreview *preview) {
    if (!preview) return;
    PixmapFree(preview->Image);
    std::free(preview->Lookup);
    std::free(preview);
}

void SlicePreviewSetColors(SlicePreview *preview, const float *, const float *red,
                           const float *green, const float *blue) {
    for (int i = 0; i < ViewTableSize; ++i)
        preview->Lookup[i] =
            ChannelByte(red[i]) | ChannelByte(green[i]) << 8 | ChannelByte(blue[i]) << 16;
    preview->Stale = 1;
}

void SlicePreviewSetSlice(View *view, SlicePreview *preview, int z) {
    Volume *volume = view->Volume;
    if (!volume) return;
    // The last view's colours, or the last volume's image, would be shown
    // for a view that may be gone by now.
    if (view != preview->ColorsOf || volume != preview->Volume) {
        SlicePreviewSetColors(preview, view->AlphaTable, view->RedTable, view->GreenTable,
                              view->BlueTable);
        preview->ColorsOf = view;
    }
    preview->Volume = volume;
    z = std::clamp(z, 0, std::max(volume->Nz - 1, 0));
    Pixmap *image = preview->Image;
    if (image && image->Width == volume->Nx && image->Height == volume->Ny) {
        if (z != preview->Slice) preview->Stale = 1;
        preview->Slice = z;
        return;
    }
    PixmapFree(image);
    preview->Image = nullptr;
    // A failure has been shown by PixmapCreate, once; the preview then
    // stays without an image and draws nothing.
    image = PixmapCreate(volume->Nx, volume->Ny, preview->Width, preview->Height);
    if (!image) return;
    // The standard palette: no optimised palette is ever built for a preview.
    image->Palette.Technique = TechniqueStandard;
    preview->Image = image;
    preview->Slice = z;
    preview->Stale = 1;
}

int SlicePreviewSlice(const SlicePreview *preview) { return preview->Slice; }

void SlicePreviewDraw(HDC dc, SlicePreview *preview, const RECT *where) {
    if (!preview || !preview->Image || !preview->Volume) return;
    if (preview->Stale) Refill(preview);
    RECT at = *where;
    PixmapDraw(dc, preview->Image, &at, nullptr);
}
