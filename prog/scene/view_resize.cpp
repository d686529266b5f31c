#include <algorithm>

#include "core/error_box.h"
#include "imaging/pixmap_buffer.h"
#include "scene/view_alloc.h"
#include "scene/view_lifecycle.h"
#include "view.h"

namespace {

constexpr int32_t kBlockSizeMax = 16;

}  // namespace

int ViewResize(View *view, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    int32_t block = std::clamp(view->PixmapBlockSize, 1, kBlockSizeMax);
    // A minimised window, or one narrower than a block, still gets a
    // one-pixel image, so the renderer always has rays to cast.
    int32_t imageWidth = std::max(width / block, 1);
    int32_t imageHeight = std::max(height / block, 1);
    // The new Pixmap is made while the old one still stands, so that a
    // failure leaves the view showing its old image at its old scale.
    Pixmap *pixmap =
        ViewPixmapCreate(imageWidth, imageHeight, std::max(width, 1), std::max(height, 1));
    if (!pixmap) {
        ErrorBox("Couldn't allocate view.", nullptr);
        return 0;
    }
    if (view->Pixmap) {
        pixmap->Palette.Technique = view->Pixmap->Palette.Technique;
        PixmapFree(view->Pixmap);
    }
    view->Pixmap = pixmap;
    view->PixmapBlockSize = block;
    view->WindowWidth = width;
    view->WindowHeight = height;
    view->ImageWidth = imageWidth;
    view->ImageHeight = imageHeight;
    // One pixel at the least keeps the scale finite.
    view->PixelsPerUnit = static_cast<float>(std::max(std::min(width, height), 1)) * 0.5f;
    view->UnitsPerPixel = 1.0f / view->PixelsPerUnit;
    view->ImageUnitsPerPixel = static_cast<float>(block) * view->UnitsPerPixel;
    view->ImagePixelsPerUnit = 1.0f / view->ImageUnitsPerPixel;
    view->RenderFlags |= ImageInvalid;
    return 1;
}
