// The display palette and PixmapDraw on the platform's 8-bit screen and on
// a true-colour screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "color_reduce_fixture.h"
#include "imaging/display_palette.h"
#include "imaging/pixmap_draw.h"
#include "platform/dc_internal.h"
#include "platform/screen.h"
#include "view.h"

namespace {

struct PixmapDeleter {
    void operator()(Pixmap *p) const { PixmapFree(p); }
};
using PixmapPtr = std::unique_ptr<Pixmap, PixmapDeleter>;

// Four quadrants of colours that are not on the colour cube.
Rgb8 Quadrants(int x, int y) {
    static const Rgb8 colours[4] = {{200, 30, 90}, {17, 140, 230}, {250, 250, 5}, {60, 60, 60}};
    return colours[(x >= 4) + 2 * (y >= 2)];
}

struct OverlayCall {
    HDC dc;
    float scale;
    int dx, dy;
    char which;
};
std::vector<OverlayCall> overlayCalls;

int AnnotationsStub(HDC dc, View *, float scale, int dx, int dy) {
    overlayCalls.push_back({dc, scale, dx, dy, 'n'});
    return 1;
}

// Marks the pixel at the offset in pure red, so the test sees where the
// overlay landed on the screen.
int AxesStub(HDC dc, View *, float scale, int dx, int dy) {
    overlayCalls.push_back({dc, scale, dx, dy, 'a'});
    SetPixel(dc, dx, dy, RGB(255, 0, 0));
    return 1;
}

class DisplayTest : public ColorReduceTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int kScreenWidth = 64, ScreenHeight = 48;

    void SetUp() override {
        ColorReduceTest::SetUp();
        savedX_ = PelsPerMeterX;
        savedY_ = PelsPerMeterY;
        ScreenRecreate(GetParam(), kScreenWidth, ScreenHeight);
        dc_ = DcCreateOnSurface(ScreenSurface(), POINT{0, 0}, nullptr);
        ASSERT_NE(dc_, nullptr);
        ASSERT_EQ(PaletteInit(dc_), 1);
        overlayCalls.clear();
    }
    void TearDown() override {
        PixmapDrawAnnotations = savedAnnotations_;
        PixmapDrawAxes = savedAxes_;
        PaletteUnfreeze();
        SelectPalette(dc_, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        DcDestroy(dc_);
        PaletteRelease();
        PelsPerMeterX = savedX_;
        PelsPerMeterY = savedY_;
        ColorReduceTest::TearDown();
    }
    bool Eight() const { return GetParam() == 8; }

    std::vector<PALETTEENTRY> DisplayEntries() const {
        std::vector<PALETTEENTRY> e(236);
        GetPaletteEntries(DisplayPalette, 0, 236, e.data());
        return e;
    }

    HDC dc_ = nullptr;
    int32_t savedX_ = 0, savedY_ = 0;
    int (*savedAnnotations_)(HDC, View *, float, int, int) = PixmapDrawAnnotations;
    int (*savedAxes_)(HDC, View *, float, int, int) = PixmapDrawAxes;
};

std::string DepthName(const ::testing::TestParamInfo<int> &info) {
    return info.param == 8 ? "Index8" : "True24";
}

TEST_P(DisplayTest, InitReadsTheDisplay) {
    EXPECT_EQ(DisplayBitsPerPixel, Eight() ? 8 : 24);
    EXPECT_EQ(PelsPerMeterX, GetDeviceCaps(dc_, LOGPIXELSX) * 39);
    EXPECT_EQ(PelsPerMeterY, GetDeviceCaps(dc_, LOGPIXELSY) * 39);
    int x = 0, y = 0;
    DisplayResolution(&x, &y);
    EXPECT_EQ(x, PelsPerMeterX);
    ASSERT_NE(DisplayPalette, nullptr);
    std::vector<PALETTEENTRY> e = DisplayEntries();
    EXPECT_EQ(GetPaletteEntries(DisplayPalette, 0, 0, nullptr), 236u);
    EXPECT_EQ(e[36 * 1 + 6 * 2 + 3].peRed, 51);
    EXPECT_EQ(e[36 * 1 + 6 * 2 + 3].peGreen, 102);
    EXPECT_EQ(e[36 * 1 + 6 * 2 + 3].peBlue, 153);
    // The cube animates; the steady colours after it do not.
    for (int i = 0; i < 236; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(e[i].peFlags, i < 216 ? PC_RESERVED : 0);
    }
    EXPECT_EQ(RGB(e[235].peRed, e[235].peGreen, e[235].peBlue), kSteadyColors[19]);
    if (Eight()) {
        // The frame's realisation took the 236 free system slots.
        PALETTEENTRY sys;
        GetSystemPaletteEntries(dc_, 10 + 215, 1, &sys);
        EXPECT_EQ(sys.peRed, 255);
        GetSystemPaletteEntries(dc_, 10 + 235, 1, &sys);
        EXPECT_EQ(RGB(sys.peRed, sys.peGreen, sys.peBlue), kSteadyColors[19]);
        EXPECT_EQ(PaletteRealize(dc_), 0);  // already realised
    }
}

// An octree Pixmap on the 8-bit screen shows its own colours exactly;
// the same Pixmap on a true-colour screen is shown from its 24-bit image.
TEST_P(DisplayTest, DrawShowsTheImageColours) {
    const int techniques[] = {TechniqueOctTree, TechniqueOctTreeErrDiff};
    for (int technique : techniques) {
        PixmapPtr p(PixmapCreate(8, 4, 8, 4));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Has8Bit, Eight() ? 1 : 0);
        p->Palette.Technique = technique;
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 8; x++) PixmapSetPixel(p.get(), x, y, Pack(Quadrants(x, y)));
        RECT where{5, 3, 0, 0};
        PixmapDraw(dc_, p.get(), &where, nullptr);
        if (Eight()) {
            EXPECT_EQ(where.right, 13);
            EXPECT_EQ(where.bottom, 7);
            EXPECT_EQ(p->Stale, 0);
            EXPECT_EQ(p->Palette.Built, 1);
        }
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 8; x++) {
                Rgb8 c = Quadrants(x, 3 - y);  // buffer row 0 is the bottom of the picture
                ASSERT_EQ(ScreenReadPixel(5 + x, 3 + y), RGB(c.r, c.g, c.b))
                    << technique << ": " << x << "," << y;
            }
        }
        EXPECT_EQ(ScreenReadPixel(4, 3), RGB(0, 0, 0));
        EXPECT_EQ(ScreenReadPixel(13, 3), RGB(0, 0, 0));
    }
}

// PaletteAnimate sets the display palette to the one the Pixmap's copy
// uses; on the 8-bit screen what is shown changes colour with it.
TEST_P(DisplayTest, AnimateFollowsThePixmap) {
    PixmapPtr octree(PixmapCreate(8, 4, 8, 4));
    PixmapPtr standard(PixmapCreate(8, 4, 8, 4));
    octree->Palette.Technique = TechniqueOctTree;
    standard->Palette.Technique = TechniqueStandard;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++) {
            PixmapSetPixel(octree.get(), x, y, Pack(Quadrants(x, y)));
            PixmapSetPixel(standard.get(), x, y, Pack({255, 0, 51}));
        }
    RECT where{0, 0, 0, 0};
    PixmapDraw(dc_, octree.get(), &where, nullptr);
    const COLORREF shown = ScreenReadPixel(0, 0);
    EXPECT_EQ(shown, RGB(250, 250, 5));  // the top left: buffer row 3

    PaletteAnimate(dc_, standard.get());
    EXPECT_EQ(reinterpret_cast<HPALETTE>(GetCurrentObject(dc_, OBJ_PAL)), DisplayPalette);
    std::vector<PALETTEENTRY> e = DisplayEntries();
    if (Eight()) {
        for (int i = 0; i < 236; i++) {
            ASSERT_EQ(e[i].peRed, StandardPalette.palPalEntry[i].peRed) << i;
            ASSERT_EQ(e[i].peBlue, StandardPalette.palPalEntry[i].peBlue) << i;
        }
        // The octree image now shows the standard entries of its indexes.
        EXPECT_NE(ScreenReadPixel(0, 0), shown);
        PaletteAnimate(dc_, octree.get());
        EXPECT_EQ(ScreenReadPixel(0, 0), shown);
        // Frozen, the palette keeps what it has.
        PaletteFreeze();
        PaletteAnimate(dc_, standard.get());
        EXPECT_EQ(ScreenReadPixel(0, 0), shown);
        PaletteUnfreeze();
    } else {
        // No Pixmap has an 8-bit copy: the palette is only selected and
        // the octree Pixmap's palette never built.
        EXPECT_EQ(octree->Has8Bit, 0);
        EXPECT_EQ(octree->Palette.Built, 0);
        EXPECT_EQ(e[0].peRed, 0);
        EXPECT_EQ(e[215].peRed, 255);
        EXPECT_EQ(ScreenReadPixel(0, 0), shown);
    }
}

// On the 8-bit screen a failed palette build falls back to the standard
// palette with ordered dither.
TEST_P(DisplayTest, FailedBuildFallsBackToStandard) {
    if (!Eight()) GTEST_SKIP() << "palettes are built for 8-bit copies only";
    PixmapPtr p(PixmapCreate(4, 4, 4, 4));
    p->Palette.Technique = TechniqueOctTree;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) PixmapSetPixel(p.get(), x, y, Pack({255, 0, 51}));
    OctTreeNodeSetFailAfter(3);
    RECT where{0, 0, 0, 0};
    PixmapDraw(dc_, p.get(), &where, nullptr);
    OctTreeNodeSetFailAfter(-1);
    EXPECT_EQ(p->Palette.Technique, TechniqueStandard);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(ScreenReadPixel(2, 2), RGB(255, 0, 51));
}

TEST_P(DisplayTest, OverlaysGoOnTopAtTheirOffset) {
    PixmapDrawAnnotations = AnnotationsStub;
    PixmapDrawAxes = AxesStub;
    PixmapPtr p(PixmapCreate(4, 4, 8, 8));
    const RECT all{0, 0, 4, 4};
    PixmapFillRect(p.get(), &all, Pack({0, 0, 255}));
    RECT where{20, 10, 0, 0};
    std::unique_ptr<View, decltype(&std::free)> view(
        static_cast<View *>(std::calloc(1, sizeof(View))), &std::free);
    PixmapDraw(dc_, p.get(), &where, view.get());
    ASSERT_EQ(overlayCalls.size(), 2u);
    EXPECT_EQ(overlayCalls[0].which, 'n');  // annotations first, then axes
    EXPECT_EQ(overlayCalls[1].which, 'a');
    for (const OverlayCall &call : overlayCalls) {
        EXPECT_EQ(call.scale, 1.0f);
        // Into the 8-bit copy's own bitmap at (0, 0), else onto the
        // screen at the image's place.
        EXPECT_EQ(call.dc == dc_, !Eight());
        EXPECT_EQ(call.dx, Eight() ? 0 : 20);
        EXPECT_EQ(call.dy, Eight() ? 0 : 10);
    }
    EXPECT_EQ(ScreenReadPixel(20, 10), RGB(255, 0, 0));
    EXPECT_EQ(ScreenReadPixel(21, 11), RGB(0, 0, 255));
    EXPECT_EQ(ScreenReadPixel(27, 17), RGB(0, 0, 255));  // stretched to 8 x 8
    // Without a view nothing is drawn on top.
    overlayCalls.clear();
    PixmapDraw(dc_, p.get(), &where, nullptr);
    EXPECT_TRUE(overlayCalls.empty());
}

INSTANTIATE_TEST_SUITE_P(Depths, DisplayTest, ::testing::Values(24, 8), DepthName);

}  // namespace
