// Surface allocation and resizing.
#include "platform/surface.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Largest surface accepted: keeps stride * height inside a signed 32-bit
// product, so no size computed from a file can overflow.
constexpr int64_t kMaxSurfaceBytes = 0x7FFFFFFF;

// Works out row and total size, and leaves the outputs untouched on failure. At 32 bits, 1024 x
// 768 gives a stride of 4096 and 3145728 bytes, while 30000 x 30000 would need 3600000000 and is
// refused.
bool SurfaceGeometry(int width, int height, int bitsPerPixel, int *stride, size_t *bytes) {
    if (width < 0 || height < 0) return false;
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 32) return false;
    int bpp = bitsPerPixel == 32 ? 4 : 1;
    int64_t s = (int64_t)width * bpp;
    int64_t total = s * height;
    // The stride is tested on its own because a height of 0 makes the total 0 however wide the row
    // is.
    if (s > kMaxSurfaceBytes || total > kMaxSurfaceBytes) return false;
    *stride = (int)s;
    *bytes = (size_t)total;
    return true;
}

}  // namespace

Surface *SurfaceCreate(int width, int height, int bitsPerPixel) {
    int stride;
    size_t bytes;
    if (!SurfaceGeometry(width, height, bitsPerPixel, &stride, &bytes)) return nullptr;
    Surface *s = new (std::nothrow) Surface;
    if (!s) return nullptr;
    s->width = width;
    s->height = height;
    s->bitsPerPixel = bitsPerPixel;
    s->stride = stride;
    s->pixels = nullptr;
    // An empty surface keeps a null pixel pointer, so null here does not mean failure.
    if (bytes) {
        s->pixels = static_cast<uint8_t *>(std::calloc(bytes, 1));
        if (!s->pixels) {
            delete s;
            return nullptr;
        }
    }
    return s;
}

void SurfaceFree(Surface *s) {
    if (!s) return;
    std::free(s->pixels);
    delete s;
}

bool SurfaceResize(Surface *s, int width, int height) {
    int stride;
    size_t bytes;
    if (!SurfaceGeometry(width, height, s->bitsPerPixel, &stride, &bytes)) return false;
    // The new block is obtained before the old one is released, so a failed allocation loses
    // nothing.
    uint8_t *pixels = nullptr;
    if (bytes) {
        pixels = static_cast<uint8_t *>(std::calloc(bytes, 1));
        if (!pixels) return false;
    }
    int rows = height < s->height ? height : s->height;
    // Going from 10 x 4 to 6 x 8 at 32 bits copies 4 rows of 24 bytes. If either size is empty,
    // the loop copies nothing and never touches a null pixel pointer.
    int rowBytes = stride < s->stride ? stride : s->stride;
    for (int y = 0; y < rows && rowBytes > 0; ++y)
        std::memcpy(pixels + (size_t)y * stride, s->pixels + (size_t)y * s->stride, rowBytes);
    std::free(s->pixels);
    s->pixels = pixels;
    s->width = width;
    s->height = height;
    s->stride = stride;
    return true;
}
