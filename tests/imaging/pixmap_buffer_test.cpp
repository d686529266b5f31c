/*
 * Checks the making of a Pixmap and the two ways of drawing on it: single pixels and filled
 * rectangles. The tests read the image's raw bytes back through PixelAt and watch Stale, which
 * drawing sets. Gamma and display depth are globals the drawing and creating code depend on, so
 * the fixture saves them, sets gamma to 1 and puts both back afterwards.
 */
#include <gtest/gtest.h>

#include "imaging/dib_buffers.h"
#include "imaging/gamma.h"
#include "imaging/pixmap_buffer.h"
#include "platform/message_box.h"

namespace {

class PixmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedGamma_ = GammaGet();
        savedDepth_ = DisplayBitsPerPixel;
        GammaSet(1.0f);
    }
    // Runs even when an ASSERT has ended the test body early, so a depth of 8 or a gamma of 2
    // cannot reach later tests.
    void TearDown() override {
        GammaSet(savedGamma_);
        DisplayBitsPerPixel = savedDepth_;
    }
    // Rows are PixmapStride bytes apart, not 3 * Width, because of padding. Row 0 comes first in
    // memory, and each pixel takes three bytes.
    const BYTE *PixelAt(const Pixmap *p, int x, int y) {
        return p->Image->Bits + PixmapStride(p) * y + 3 * x;
    }
    float savedGamma_ = 2.0f;
    int32_t savedDepth_ = 24;
};

TEST_F(PixmapTest, CreateFillsTheRecord) {
    const int depths[] = {24, 8};
    for (int depth : depths) {
        DisplayBitsPerPixel = depth;
        Pixmap *p = PixmapCreate(7, 5, 14, 10);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Width, 7);
        EXPECT_EQ(p->Height, 5);
        EXPECT_EQ(p->DisplayWidth, 14);
        EXPECT_EQ(p->DisplayHeight, 10);
        EXPECT_EQ(p->ImageCount, 1);
        EXPECT_EQ(p->Stale, 0);
        EXPECT_EQ(p->Has8Bit, depth == 8);
        // The second, 8-bit image exists only at a display depth of 8, and it takes the display
        // width, 14, rather than the image width, 7.
        EXPECT_EQ(p->Display8 != nullptr, depth == 8);
        if (p->Display8) {
            EXPECT_EQ(p->Display8->Header->biWidth, 14);
        }
        EXPECT_EQ(p->Palette.Built, 0);
        EXPECT_EQ(p->Palette.LeafCount, 0);
        EXPECT_EQ(p->Palette.Root, nullptr);
        EXPECT_EQ(p->Palette.Technique, TechniqueOctTree);
        EXPECT_EQ(p->Palette.Palette.palVersion, 0x300);
        for (const PALETTEENTRY &e : p->Palette.Palette.palPalEntry) {
            EXPECT_EQ(e.peRed | e.peGreen | e.peBlue, 0);
            EXPECT_EQ(e.peFlags, PC_RESERVED);
        }
        PixmapFree(p);
    }
}

TEST_F(PixmapTest, CreateOfAnImpossibleSizeGivesNoneAndOneMessage) {
    // The history outlives a test, so it is emptied first to make the count of one belong to this
    // call.
    MessageBoxHistoryClear();
    EXPECT_EQ(PixmapCreate(0, 10, 10, 10), nullptr);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Couldn't allocate device independent pixmap.");
    MessageBoxHistoryClear();
}

struct PixelCase {
    int x, y;
    int atX, atY;
};

TEST_F(PixmapTest, SetPixelClampsAndStoresBlueGreenRedThroughGamma) {
    Pixmap *p = PixmapCreate(6, 4, 6, 4);
    ASSERT_NE(p, nullptr);
    // On a 6 by 4 image, (-5, 14) goes to (0, 3) and (100, -1) to (5, 0): each axis is clamped by
    // itself to 0..5 and 0..3.
    const PixelCase cases[] = {{-5, 4 + 10, 0, 3}, {2, 1, 2, 1}, {100, -1, 5, 0}};
    for (const PixelCase &c : cases) {
        p->Stale = 0;
        PixmapSetPixel(p, c.x, c.y, RGB(10, 20, 30));
        const BYTE *px = PixelAt(p, c.atX, c.atY);
        EXPECT_EQ(px[0], 30);
        EXPECT_EQ(px[1], 20);
        EXPECT_EQ(px[2], 10);
        EXPECT_EQ(p->Stale, 1);
    }
    GammaSet(2.0f);
    PixmapSetPixel(p, 0, 0, RGB(64, 0, 255));
    // At gamma 2 the stored value is 255 * sqrt(64 / 255), about 127.7, cut down to 127. The end
    // value 255 stays 255.
    EXPECT_EQ(PixelAt(p, 0, 0)[2], 127);
    EXPECT_EQ(PixelAt(p, 0, 0)[0], 255);
    PixmapFree(p);
}

struct RectCase {
    RECT rect;
    int result;
    int filled;  // pixels expected filled
};

TEST_F(PixmapTest, FillRectClipsToTheImage) {
    const RectCase cases[] = {
        {{-10, 0, -1, 4}, 0, 0},  // wholly left
        {{0, 4, 6, 9}, 0, 0},     // wholly above
        {{2, 2, 2, 3}, 0, 0},     // empty
        {{-3, -3, 2, 1}, 1, 2},  {{4, 1, 100, 3}, 1, 4}, {{0, 0, 6, 4}, 1, 24},
    };
    for (const RectCase &c : cases) {
        Pixmap *p = PixmapCreate(6, 4, 6, 4);
        ASSERT_NE(p, nullptr);
        RECT black = {0, 0, 6, 4};
        PixmapFillRect(p, &black, 0);
        // The black fill counts as drawing too, so the flag is cleared to show only what the next
        // fill does.
        p->Stale = 0;
        EXPECT_EQ(PixmapFillRect(p, &c.rect, RGB(1, 2, 3)) != 0, c.result != 0);
        EXPECT_EQ(p->Stale, c.result);
        int filled = 0;
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 6; x++) {
                const BYTE *px = PixelAt(p, x, y);
                bool inside =
                    x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom;
                if (px[0] == 3 && px[1] == 2 && px[2] == 1) {
                    filled++;
                    EXPECT_TRUE(inside) << x << "," << y;
                }
            }
        }
        // With every filled pixel inside the rectangle, the right count proves the right set: {-3,
        // -3, 2, 1} leaves x 0..1 on row 0, so 2.
        EXPECT_EQ(filled, c.filled);
        PixmapFree(p);
    }
}

}  // namespace
