// A view of a small cubic volume seen obliquely, with its annotations and
// axes at their defaults, and a true-colour memory DC to draw them on.
#ifndef TESMAR_TESTS_IMAGING_OVERLAY_FIXTURE_H
#define TESMAR_TESTS_IMAGING_OVERLAY_FIXTURE_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/str_dup.h"
#include "core/transform_math.h"
#include "imaging/axes_defaults.h"
#include "pixmap.h"
#include "platform/gdi.h"
#include "platform/screen.h"
#include "view.h"
#include "volume.h"

namespace overlayfix {

constexpr int kSide = 160;  // window width and height of the view

struct OverlayView {
    Volume volume{};
    View view{};

    OverlayView() {
        volume.Nx = volume.Ny = volume.Nz = 20;
        for (int i = 0; i < 3; ++i) {
            volume.Spacing[i] = 1.0f;
            volume.InvSpacing[i] = 1.0f;
            volume.AxisMin[i] = 0.0f;
            volume.AxisMax[i] = 19.0f;
            view.CropMax[i] = 19;
        }
        view.Volume = &volume;
        view.HasVolume = 1;
        view.WindowWidth = view.WindowHeight = kSide;
        view.ImageWidth = view.ImageHeight = kSide;
        view.PixmapBlockSize = 1;
        view.PixelsPerUnit = kSide / 2.0f;
        view.UnitsPerPixel = 1.0f / view.PixelsPerUnit;
        Transform &xf = view.Transform;
        xf.Scale = 0.5f;
        // An oblique turn, so that three edges of the box are in sight.
        const float q[4] = {0.88f, 0.30f, 0.35f, 0.10f};
        float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (int i = 0; i < 4; ++i) xf.Quat[i] = q[i] / n;
        xf.Flags = QuatValid;
        XformQuatToMatrix(&xf);
        AnnotationsInit(&view);
        AxesInit(&view);
    }
    ~OverlayView() {
        AnnotationsFreeTexts(&view);
        AxesFreeLabels(&view);
    }
    OverlayView(const OverlayView &) = delete;
    OverlayView &operator=(const OverlayView &) = delete;

    void SetText(Annotation *a, const char *text) {
        std::free(a->Text);
        a->Text = StrDup(text);
    }
};

// A memory DC with a true-colour bitmap filled with one colour.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    int width, height;

    Canvas(int w, int h, COLORREF fill = RGB(0, 0, 0)) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(w, h, 1, 32, nullptr);
        previous = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    // Top row first, one COLORREF per pixel.
    std::vector<COLORREF> Pixels() const {
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[1];
        } info{};
        info.header.biSize = 40;
        info.header.biWidth = width;
        info.header.biHeight = -height;
        info.header.biPlanes = 1;
        info.header.biBitCount = 24;
        int stride = (3 * width + 3) & ~3;
        std::vector<BYTE> rows(static_cast<size_t>(stride) * height);
        GetDIBits(dc, bitmap, 0, height, rows.data(), reinterpret_cast<BITMAPINFO *>(&info),
                  DIB_RGB_COLORS);
        std::vector<COLORREF> out;
        out.reserve(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const BYTE *p = rows.data() + static_cast<size_t>(stride) * y + 3 * x;
                out.push_back(RGB(p[2], p[1], p[0]));
            }
        return out;
    }
};

// The smallest box holding every pixel of colour c; empty when none has it.
inline RECT InkBox(const std::vector<COLORREF> &pixels, int width, COLORREF c,
                   int *count = nullptr) {
    RECT box{0, 0, 0, 0};
    bool any = false;
    int n = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != c) continue;
        int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        ++n;
        if (!any) {
            box = RECT{x, y, x + 1, y + 1};
            any = true;
            continue;
        }
        if (x < box.left) box.left = x;
        if (y < box.top) box.top = y;
        if (x + 1 > box.right) box.right = x + 1;
        if (y + 1 > box.bottom) box.bottom = y + 1;
    }
    if (count) *count = n;
    return box;
}

// Every test draws on a true-colour screen, whatever the environment asks.
inline void TrueColourScreen() { ScreenRecreate(24, 64, 48); }

}  // namespace overlayfix

#endif
