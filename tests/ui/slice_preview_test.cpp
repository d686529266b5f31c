// The slice preview: which slice it shows, in which colours, and when it
// refills its image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame_fixture.h"
#include "imaging/gamma.h"
#include "imaging/pixmap_buffer.h"
#include "pixmap.h"
#include "ui/slice_preview.h"
#include "view.h"
#include "volume.h"

namespace {

// A 4 x 3 x 64 volume whose voxels in slice z all hold z, and a view of it
// whose tables give value v the colour (v, 2v, 3v) mod 256 / 255.
struct PreviewFixture : RunningFrame {
    Volume volume{};
    View view{};
    std::vector<unsigned char> voxels;
    std::vector<float> alpha, red, green, blue;
    SlicePreview *preview = nullptr;
    HDC dc = nullptr;

    void SetUp() override {
        RunningFrame::SetUp();
        GammaSet(1.0f);
        volume.Nx = 4;
        volume.Ny = 3;
        volume.Nz = 64;
        for (int z = 0; z < 64; ++z) voxels.insert(voxels.end(), 12, (unsigned char)z);
        volume.Voxels = voxels.data();
        alpha.assign(256, 1.0f);
        red.resize(256);
        green.resize(256);
        blue.resize(256);
        for (int v = 0; v < 256; ++v) {
            red[v] = (float)(v % 256) / 255.0f;
            green[v] = (float)(2 * v % 256) / 255.0f;
            blue[v] = (float)(3 * v % 256) / 255.0f;
        }
        Attach(&view, alpha, red, green, blue);
        preview = SlicePreviewCreate(40, 30);
        ASSERT_NE(preview, nullptr);
        dc = GetDC(FrameWindow);
    }
    void TearDown() override {
        ReleaseDC(FrameWindow, dc);
        SlicePreviewFree(preview);
        RunningFrame::TearDown();
    }
    void Attach(View *v, std::vector<float> &a, std::vector<float> &r, std::vector<float> &g,
                std::vector<float> &b) {
        v->Volume = &volume;
        v->AlphaTable = a.data();
        v->RedTable = r.data();
        v->GreenTable = g.data();
        v->BlueTable = b.data();
    }
    void Draw() {
        RECT where = {0, 0, 40, 30};
        SlicePreviewDraw(dc, preview, &where);
    }
    // The red, green, blue bytes of the image's pixel (x, y).
    std::vector<int> Pixel(int x, int y) {
        BYTE *p = PixmapBits(preview->Image) + y * PixmapStride(preview->Image) + 3 * x;
        return {p[2], p[1], p[0]};
    }
};

using SlicePreviewTest = PreviewFixture;

TEST_F(SlicePreviewTest, SlicesOutsideTheVolumeShowItsNearestEnd) {
    struct Case {
        int asked, shown;
    } cases[] = {{1000, 63}, {-1, 0}, {63, 63}, {0, 0}, {31, 31}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        SlicePreviewSetSlice(&view, preview, c.asked);
        EXPECT_EQ(SlicePreviewSlice(preview), c.shown);
        Draw();
        EXPECT_EQ(Pixel(1, 2), (std::vector<int>{c.shown, 2 * c.shown % 256, 3 * c.shown % 256}));
    }
}

TEST_F(SlicePreviewTest, TheSameSliceAgainDoesNotRefill) {
    SlicePreviewSetSlice(&view, preview, 10);
    Draw();
    // A mark the next refill would overwrite.
    PixmapSetPixel(preview->Image, 0, 0, 0x123456);
    SlicePreviewSetSlice(&view, preview, 10);
    Draw();
    EXPECT_EQ(Pixel(0, 0), (std::vector<int>{0x56, 0x34, 0x12}));
    SlicePreviewSetSlice(&view, preview, 11);
    Draw();
    EXPECT_EQ(Pixel(0, 0), (std::vector<int>{11, 22, 33}));
}

TEST_F(SlicePreviewTest, ChannelsOutsideTheTableRangeShowTheNearestEnd) {
    red[5] = 1.004f;  // 256 when truncated: kept to 8 bits it would be black
    green[5] = -0.2f;
    blue[5] = 1.0f;
    SlicePreviewSetColors(preview, alpha.data(), red.data(), green.data(), blue.data());
    SlicePreviewSetSlice(&view, preview, 5);
    Draw();
    EXPECT_EQ(Pixel(2, 1), (std::vector<int>{255, 0, 255}));
}

TEST_F(SlicePreviewTest, OpacityPlaysNoPart) {
    SlicePreviewSetSlice(&view, preview, 40);
    Draw();
    std::vector<int> opaque = Pixel(3, 0);
    alpha.assign(256, 0.0f);
    SlicePreviewSetColors(preview, alpha.data(), red.data(), green.data(), blue.data());
    Draw();
    EXPECT_EQ(Pixel(3, 0), opaque);
}

TEST_F(SlicePreviewTest, NewColoursShowAtTheNextDraw) {
    SlicePreviewSetSlice(&view, preview, 7);
    Draw();
    red[7] = 0.0f;
    SlicePreviewSetColors(preview, alpha.data(), red.data(), green.data(), blue.data());
    Draw();
    EXPECT_EQ(Pixel(0, 1), (std::vector<int>{0, 14, 21}));
}

// A preview kept past its view takes the colours of the next view it is
// given, even for the same volume and slice, and shows another volume's
// voxels at once.
TEST_F(SlicePreviewTest, AnotherViewOrVolumeTakesItsOwnColours) {
    SlicePreviewSetSlice(&view, preview, 3);
    Draw();
    View other{};
    std::vector<float> a(256, 1.0f), r(256, 1.0f), g(256, 0.0f), b(256, 0.0f);
    Attach(&other, a, r, g, b);
    SlicePreviewSetSlice(&other, preview, 3);
    Draw();
    EXPECT_EQ(Pixel(0, 0), (std::vector<int>{255, 0, 0}));

    Volume second = volume;
    std::vector<unsigned char> dark(voxels.size(), 200);
    second.Voxels = dark.data();
    View third{};
    Attach(&third, alpha, red, green, blue);
    third.Volume = &second;
    SlicePreviewSetSlice(&third, preview, 3);
    Draw();
    EXPECT_EQ(Pixel(0, 0), (std::vector<int>{200, 400 % 256, 600 % 256}));
}

}  // namespace
