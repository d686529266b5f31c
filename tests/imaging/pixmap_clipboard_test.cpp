// The Pixmap's image as a packed DIB in global memory.
#include <gtest/gtest.h>

#include <cstring>

#include "color_reduce_fixture.h"
#include "imaging/pixmap_clipboard.h"

namespace {

// Builds the value byte by byte, so neither the alignment of p nor the byte order of the machine
// matters. The casts keep a high top byte from being shifted into the sign of an int.
uint32_t Le32(const BYTE *p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const BYTE *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

using PixmapClipboardTest = ColorReduceTest;

TEST_F(PixmapClipboardTest, PackedDibOfTheBottomLeftCorner) {
    struct Case {
        int w, h;
    };
    // The image is 5 by 3. Widths 5, 3 and 1 need 1, 3 and 1 padding bytes a row, and width 4
    // needs none.
    const Case cases[] = {{5, 3}, {3, 2}, {1, 1}, {4, 3}};
    for (const Case &c : cases) {
        Pixmap *p = PixmapCreate(5, 3, 5, 3);
        ASSERT_NE(p, nullptr);
        // Padding bytes of the image's rows hold garbage that must not
        // travel.
        std::memset(p->Image->Bits, 0xAB, p->Image->Header->biSizeImage);
        // Red tells the column and green the row, so a shifted or flipped copy shows up as wrong
        // values.
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 5; x++) PixmapSetPixel(p, x, y, Pack({10 * x, 20 * y, 7}));
        HGLOBAL block = PixmapToGlobalDib(p, c.w, c.h);
        ASSERT_NE(block, nullptr);
        // Rows are rounded up to a multiple of four bytes: a width of 3 gives 9 bytes, stored as
        // 12, so the 3 by 2 case takes 40 + 24 = 64 bytes in all.
        const uint32_t stride = (3 * c.w + 3) & ~3u;
        ASSERT_EQ(GlobalSize(block), 40 + stride * c.h);
        const BYTE *b = static_cast<const BYTE *>(GlobalLock(block));
        EXPECT_EQ(Le32(b), 40u);
        EXPECT_EQ(Le32(b + 4), static_cast<uint32_t>(c.w));
        EXPECT_EQ(Le32(b + 8), static_cast<uint32_t>(c.h));
        EXPECT_EQ(Le16(b + 12), 1);
        EXPECT_EQ(Le16(b + 14), 24);
        EXPECT_EQ(Le32(b + 16), 0u);  // no compression
        EXPECT_EQ(Le32(b + 20), stride * c.h);
        EXPECT_EQ(Le32(b + 24), static_cast<uint32_t>(PelsPerMeterX));
        EXPECT_EQ(Le32(b + 28), static_cast<uint32_t>(PelsPerMeterY));
        EXPECT_EQ(Le32(b + 32), 0u);
        for (int y = 0; y < c.h; y++) {
            // Pixels follow the 40-byte header directly, with no colour table, and the lowest row
            // comes first.
            const BYTE *row = b + 40 + stride * y;
            for (int x = 0; x < c.w; x++) {
                EXPECT_EQ(row[3 * x], 7);
                EXPECT_EQ(row[3 * x + 1], 20 * y);
                EXPECT_EQ(row[3 * x + 2], 10 * x);
            }
            for (uint32_t pad = 3 * c.w; pad < stride; pad++)
                EXPECT_EQ(row[pad], 0) << c.w << "x" << c.h;
        }
        GlobalUnlock(block);
        GlobalFree(block);
        PixmapFree(p);
    }
}

TEST_F(PixmapClipboardTest, RefusesSizesOutsideTheImage) {
    Pixmap *p = PixmapCreate(5, 3, 5, 3);
    // Counted after the Pixmap exists, so any difference at the end comes from the refused calls.
    const int live = GlobalMemLiveBlocks();
    const int sizes[][2] = {{6, 3}, {5, 4}, {0, 3}, {5, 0}, {-1, 2}};
    for (const auto &s : sizes)
        EXPECT_EQ(PixmapToGlobalDib(p, s[0], s[1]), nullptr) << s[0] << "x" << s[1];
    // The size is valid this time, so the null result comes from the failed allocation. The
    // setting goes back to -1 before anything else allocates.
    GlobalMemSetFailAfter(0);
    EXPECT_EQ(PixmapToGlobalDib(p, 5, 3), nullptr);
    GlobalMemSetFailAfter(-1);
    EXPECT_EQ(GlobalMemLiveBlocks(), live);
    PixmapFree(p);
}

}  // namespace
