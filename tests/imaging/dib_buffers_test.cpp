/*
 * Checks the headers of newly created 24-bit, 8-bit and RLE bitmaps and the refusal of impossible
 * sizes. Image sizes are compared with hand-worked row strides times the height. A refusal shows
 * as a null result plus an entry in the message history, which is shared state, so the refusal
 * test clears it before each group of calls and once more at the end.
 */
#include <gtest/gtest.h>

#include "imaging/dib_buffers.h"
#include "platform/message_box.h"

namespace {

struct StrideCase {
    int width;
    int64_t stride24, stride8;
};

TEST(DibTest, HeadersAndStrides) {
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes at 24 bits, stored as 16,
    // and 5 bytes at 8 bits, stored as 8. Width 4 needs no padding in either format.
    const StrideCase cases[] = {{1, 4, 4}, {5, 16, 8}, {4, 12, 4}, {257, 772, 260}};
    for (const StrideCase &c : cases) {
        Dib24 *d24 = Dib24Create(c.width, 3);
        ASSERT_NE(d24, nullptr);
        const BITMAPINFOHEADER *h = d24->Header;
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, c.width);
        EXPECT_EQ(h->biHeight, 3);
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, 24);
        EXPECT_EQ(h->biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(h->biSizeImage, static_cast<DWORD>(c.stride24 * 3));
        EXPECT_EQ(h->biXPelsPerMeter, PelsPerMeterX);
        EXPECT_EQ(h->biYPelsPerMeter, PelsPerMeterY);
        EXPECT_EQ(h->biClrUsed, 0u);
        EXPECT_EQ(h->biClrImportant, 0u);
        Dib24Free(d24);

        Dib8 *d8 = Dib8Create(c.width, 3);
        ASSERT_NE(d8, nullptr);
        EXPECT_EQ(d8->Header->biBitCount, 8);
        EXPECT_EQ(d8->Header->biSizeImage, static_cast<DWORD>(c.stride8 * 3));
        EXPECT_EQ(d8->Header->biClrUsed, 236u);
        const uint16_t *indexes = Dib8ColorIndexes(d8);
        // The identity table makes pixel value i select palette entry i. All 256 slots are
        // checked, although biClrUsed is 236.
        for (int i = 0; i < 256; i++) ASSERT_EQ(indexes[i], i);
        Dib8Free(d8);
    }
}

TEST(DibTest, Rle8HeaderCarriesTheDataSize) {
    DibRle8 *d = DibRle8Create(10, 7, 123);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Header->biCompression, static_cast<DWORD>(BI_RLE8));
    EXPECT_EQ(d->Header->biSizeImage, 123u);
    EXPECT_EQ(d->Header->biBitCount, 8);
    EXPECT_EQ(d->Header->biClrUsed, 0u);
    DibRle8Free(d);
}

struct RefusedCase {
    int width, height, size;
};

// Sizes below 1, and images whose byte count would not fit the header's
// 32-bit field, are refused with the pixel message instead of a short buffer.
TEST(DibTest, RefusesSizesBelowOneAndOversizedImages) {
    // The last case sits right on the limit for 8 bits: the width rounds up to a stride of
    // 2147483648, and two rows make 2^32 bytes, one more than a 32-bit field can hold.
    const RefusedCase cases[] = {
        {0, 5, 10}, {5, 0, 10}, {-3, 5, 10}, {100000, 100000, 10}, {0x7FFFFFFF, 2, 10}};
    for (const RefusedCase &c : cases) {
        MessageBoxHistoryClear();
        EXPECT_EQ(Dib24Create(c.width, c.height), nullptr) << c.width << " x " << c.height;
        EXPECT_EQ(Dib8Create(c.width, c.height), nullptr) << c.width << " x " << c.height;
        // One message per refused call, in call order; the fatal assert keeps the indexing below
        // within bounds.
        ASSERT_EQ(MessageBoxHistory().size(), 2u);
        EXPECT_EQ(MessageBoxHistory()[0].text, "Couldn't allocate device independent pixmap.");
        EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
        EXPECT_EQ(MessageBoxHistory()[1].text,
                  "Couldn't allocate device independent 8-bit pixmap.");
    }
    MessageBoxHistoryClear();
    EXPECT_EQ(DibRle8Create(4, 4, 0), nullptr);
    EXPECT_EQ(DibRle8Create(0, 4, 10), nullptr);
    ASSERT_EQ(MessageBoxHistory().size(), 2u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Couldn't allocate device RLE pixmap.");
    MessageBoxHistoryClear();
}

}  // namespace
