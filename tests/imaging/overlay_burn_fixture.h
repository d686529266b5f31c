// A fixture for burning a view's annotations and axes into its Pixmap: a
// true-colour screen, a dressed view, pixmaps of one background byte and
// the pixels the overlays light.
#ifndef TESMAR_TESTS_IMAGING_OVERLAY_BURN_FIXTURE_H
#define TESMAR_TESTS_IMAGING_OVERLAY_BURN_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "imaging/annotation_draw.h"
#include "imaging/axes_draw.h"
#include "imaging/color_reduce.h"
#include "imaging/dib_buffers.h"
#include "imaging/overlay_burn.h"
#include "imaging/pixmap_buffer.h"
#include "overlay_fixture.h"
#include "platform/message_box.h"

namespace overlayfix {

constexpr uint32_t kTitleRed = 0x0000FF;  // red | green << 8 | blue << 16
constexpr uint32_t kLabelGreen = 0x00C000;
constexpr BYTE kBackground = 40;  // every byte of the image before the burn

const char CreateMessage[] =
    "Tesmar could not create a temporary bitmap to add your axes and annotations.";
const char kUseMessage[] =
    "Tesmar could not use a temporary bitmap to add your axes and annotations.";

struct PixmapDeleter {
    void operator()(Pixmap *p) const { PixmapFree(p); }
};
using PixmapPtr = std::unique_ptr<Pixmap, PixmapDeleter>;

class OverlayBurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        TrueColourScreen();
        savedDepth_ = DisplayBitsPerPixel;
        MessageBoxHistoryClear();
        OverlayBurnInjectFault(OverlayBurnFaultNone, 0);
    }
    void TearDown() override {
        OverlayBurnInjectFault(OverlayBurnFaultNone, 0);
        DisplayBitsPerPixel = savedDepth_;
        StandardExtraColors = 0;
        MessageBoxHistoryClear();
    }

    // A view with a title and a note, its axes shown.
    static void Dress(OverlayView &v) {
        v.SetText(&v.view.Title, "Burnt title");
        v.SetText(&v.view.Comment, "note");
        v.view.Title.Color = kTitleRed;
        v.view.Subtitle.Color = 0x123456;
        v.view.Comment.Color = 0xABCDEF;
        v.view.Axes.AxesMode = AxesShown;
        v.view.Axes.LabelColor = kLabelGreen;
        v.view.Axes.NumColor = 0x808080;
    }

    // A kSide x kSide pixmap, every byte kBackground; with eight an 8-bit copy
    // on the standard palette with the two overlay entries reserved.
    PixmapPtr MakePixmap(bool eight) {
        DisplayBitsPerPixel = eight ? 8 : 24;
        PixmapPtr p(PixmapCreate(kSide, kSide, kSide, kSide));
        EXPECT_TRUE(p);
        std::memset(p->Image->Bits, kBackground, p->Image->Header->biSizeImage);
        if (eight) {
            std::memset(p->Display8->Bits, kBackground, p->Display8->Header->biSizeImage);
            p->Palette.Technique = TechniqueStandard;
            PaletteAddOverlayColors(&p->Palette, kTitleRed, kLabelGreen);
        }
        return p;
    }

    static std::vector<BYTE> Bytes(const Pixmap *p, bool eight) {
        const BYTE *b = eight ? p->Display8->Bits : p->Image->Bits;
        DWORD n = eight ? p->Display8->Header->biSizeImage : p->Image->Header->biSizeImage;
        return std::vector<BYTE>(b, b + n);
    }

    // Where the overlays light up, drawn in white on black by the drawing
    // functions themselves: 1 texts, 2 axes, top row first.
    static std::vector<int> Lit(OverlayView &v, bool texts, bool axes) {
        std::vector<int> lit(kSide * kSide, 0);
        OverlayView white;
        Dress(white);
        white.view.Title.Color = white.view.Subtitle.Color = white.view.Comment.Color = 0xFFFFFF;
        white.view.Axes.LabelColor = white.view.Axes.NumColor = 0xFFFFFF;
        white.view.Title.Flags = v.view.Title.Flags;
        white.view.Axes.AxesMode = v.view.Axes.AxesMode;
        for (int part = 1; part <= 2; ++part) {
            if ((part == 1 && !texts) || (part == 2 && !axes)) continue;
            Canvas canvas(kSide, kSide);
            if (part == 1)
                OverlayDrawAnnotations(canvas.dc, &white.view, 1.0f, 0, 0);
            else
                OverlayDrawAxes(canvas.dc, &white.view, 1.0f, 0, 0);
            std::vector<COLORREF> pixels = canvas.Pixels();
            for (size_t i = 0; i < pixels.size(); ++i)
                if (pixels[i] == RGB(255, 255, 255)) lit[i] = part;
        }
        return lit;
    }

    int32_t savedDepth_ = 24;
};

}  // namespace overlayfix

#endif
