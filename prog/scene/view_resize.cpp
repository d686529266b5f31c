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
    view->PixmapBlockSize = block;
    view->WindowWidth = width;
    view->WindowHeight = height;
    // A minimised window, or one narrower than a block, still gets a
    // one-pixel image, so the renderer always has rays to cast.
    view->ImageWidth = std::max(width / block, 1);
    view->ImageHeight = std::max(height / block, 1);
    // One pixel at the least keeps the scale finite.
    view->PixelsPerUnit = static_cast<float>(std::max(std::min(width, height), 1)) * 0.5f;
    view->UnitsPerPixel = 1.0f / view->PixelsPerUnit;
    view->ImageUnitsPerPixel = static_cast<float>(block) * view->UnitsPerPixel;
    view->ImagePixelsPerUnit = 1.0f / view->ImageUnitsPerPixel;

    bool hadPixmap = view->Pixmap != nullptr;
    int32_t technique = hadPixmap ? view->Pixmap->Palette.Technique : 0;
    PixmapFree(view->Pixmap);
    view->Pixmap = ViewPixmapCreate(view->ImageWidth, view->ImageHeight, std::max(width, 1),
                                    std::max(height, 1));
    view->RenderFlags |= ImageInvalid;
    if (!view->Pixmap) {
        ErrorBox("Couldn't allocate view.", nullptr);
        return 0;
    }
    if (hadPixmap) view->Pixmap->Palette.Technique = technique;
    return 1;
}
