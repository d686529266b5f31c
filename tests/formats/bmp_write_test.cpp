/*
 * Saves Pixmaps through BmpWrite and examines the files, with the last argument choosing between
 * the 24-bit image and its 8-bit copy. Good saves are checked twice over: outside tools must
 * decode the same pixels, and the header fields, palette and padded rows must sit at their exact
 * offsets. Failed saves must return 0, or -1 when the path cannot be opened, and must leave no
 * partial file. In the 8-bit tests a StubPalette is set up before the save and stays in scope
 * through it, since the expected colours come from it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "fixture_files.h"
#include "formats/bmp_write.h"
#include "image_export_fixture.h"

namespace {

using fixture::Bytes;
using imagefix::EightBitPixmap;
using imagefix::U16At;
using imagefix::U32At;
using PixmapPtr = std::unique_ptr<Pixmap, imagefix::PixmapDeleter>;

TEST(BmpWrite24, OutsideReaderDecodesEveryPixel) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // At 3 bytes per pixel these widths need 1, 3, 1, 2, 3 and 0 bytes of padding, so all four
    // amounts are decoded.
    const int sizes[][2] = {{1, 1}, {3, 2}, {5, 3}, {6, 1}, {7, 4}, {256, 256}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        PixmapPtr p(imagefix::PatternPixmap(size[0], size[1]));
        ASSERT_TRUE(p);
        const std::string path = dir.File("out.bmp");
        ASSERT_EQ(BmpWrite(path.c_str(), p.get(), 0), 1);
        EXPECT_EQ(imagefix::DecodeRgb(dir, path), imagefix::PixmapRgbTopDown(p.get()));
    }
}

TEST(BmpWrite24, HeadersAndPaddedRows) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        int width, height;
        uint32_t rowBytes;
    };
    // The last number is 3 * width rounded up to a multiple of 4: 9 becomes 12, 3 becomes 4, 12
    // stays, 15 becomes 16.
    const Case cases[] = {{3, 2, 12}, {1, 1, 4}, {4, 3, 12}, {5, 2, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        PixmapPtr p(imagefix::PatternPixmap(c.width, c.height));
        ASSERT_TRUE(p);
        // The path is reused on purpose or not, but the order matters: the 78-byte file of 3 x 2
        // is followed by one of 58 bytes, so the size check below also catches old bytes left at
        // the end.
        const std::string path = dir.File("layout.bmp");
        ASSERT_EQ(BmpWrite(path.c_str(), p.get(), 0), 1);
        const Bytes file = fixture::ReadFile(path);
        const uint32_t imageBytes = c.rowBytes * static_cast<uint32_t>(c.height);
        // Stops the test on a wrong length, because the lines below index into the file at fixed
        // offsets.
        ASSERT_EQ(file.size(), 54u + imageBytes);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(U32At(file, 2), 54u + imageBytes);
        EXPECT_EQ(U32At(file, 6), 0u);
        // A 24-bit file carries no palette, so the pixels follow the two headers directly and the
        // colour count at 46 is 0.
        EXPECT_EQ(U32At(file, 10), 54u);
        EXPECT_EQ(U32At(file, 14), 40u);
        EXPECT_EQ(U32At(file, 18), static_cast<uint32_t>(c.width));
        EXPECT_EQ(U32At(file, 22), static_cast<uint32_t>(c.height));
        EXPECT_EQ(U16At(file, 26), 1u);
        EXPECT_EQ(U16At(file, 28), 24u);
        EXPECT_EQ(U32At(file, 30), 0u);
        EXPECT_EQ(U32At(file, 34), imageBytes);
        EXPECT_EQ(U32At(file, 38), static_cast<uint32_t>(PelsPerMeterX));
        EXPECT_EQ(U32At(file, 42), static_cast<uint32_t>(PelsPerMeterY));
        EXPECT_EQ(U32At(file, 46), 0u);
        EXPECT_EQ(U32At(file, 50), 0u);
        // The rows as the image holds them; the marker in its padding is
        // written as zeros.
        EXPECT_EQ(Bytes(file.begin() + 54, file.end()),
                  imagefix::RowsZeroPadded(p->Image->Bits, 3 * c.width, c.rowBytes, c.height));
    }
}

// Covers the separate ways a 24-bit save can fail: a full device, a directory that does not exist,
// a missing 8-bit copy, and a disk that fills up part way.
TEST(BmpWrite, FailuresLeaveNoFile) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    PixmapPtr p(imagefix::PatternPixmap(256, 256));
    ASSERT_TRUE(p);
    // On Linux /dev/full opens normally and fails on writing, which gives 0 rather than -1. The
    // check after it makes sure that cleaning up the failed save did not delete the device node.
    EXPECT_EQ(BmpWrite("/dev/full", p.get(), 0), 0);
    EXPECT_TRUE(imagefix::IsCharDevice("/dev/full"));
    EXPECT_EQ(BmpWrite(dir.File("missing/out.bmp").c_str(), p.get(), 0), -1);
    // An 8-bit write of a Pixmap that has no 8-bit copy writes nothing.
    const std::string no8 = dir.File("no8.bmp");
    EXPECT_EQ(BmpWrite(no8.c_str(), p.get(), 1), 0);
    EXPECT_FALSE(imagefix::FileExists(no8));
    // The whole file is 196662 bytes.
    for (rlim_t limit : {rlim_t(20), rlim_t(100000), rlim_t(196661)}) {
        SCOPED_TRACE(limit);
        const std::string path = dir.File("full.bmp");
        int result = -1;
        {
            // The inner block keeps the limit object alive just for the save, so the checks run
            // after its destructor.
            imagefix::FileSizeLimit full(limit);
            ASSERT_TRUE(full.Ok());
            result = BmpWrite(path.c_str(), p.get(), 0);
        }
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(imagefix::FileExists(path));
    }
}

TEST(BmpWrite8, PillowDecodesIndexesAndPalette) {
    if (!fixture::HavePillow()) GTEST_SKIP() << "Pillow is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        int width, height, colours;
    };
    const Case cases[] = {{1, 1, 216}, {3, 2, 218}, {5, 3, 236}, {7, 2, 2}, {256, 256, 218}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        imagefix::StubPalette palette(c.colours);
        // The remainder keeps each index below the colour count, so no pixel refers to an entry
        // beyond the palette.
        PixmapPtr p(EightBitPixmap(c.width, c.height,
                                   [&](int x, int y) { return (x * 3 + y * 7) % c.colours; }));
        ASSERT_TRUE(p);
        const std::string path = dir.File("out8.bmp");
        ASSERT_EQ(BmpWrite(path.c_str(), p.get(), 1), 1);
        EXPECT_EQ(imagefix::DecodePillow(dir, path, "P"), imagefix::Indexes8TopDown(p.get()));
        Bytes expected;
        // Red sits in the low byte of a colour, and Pillow lists red first. Entries past the
        // colour count are expected as zeros, which fills the list to 768 bytes.
        for (int i = 0; i < 256; ++i) {
            const uint32_t colour = i < c.colours ? imagefix::StubPalette::Colour(i) : 0;
            expected.push_back(colour & 0xFF);
            expected.push_back((colour >> 8) & 0xFF);
            expected.push_back((colour >> 16) & 0xFF);
        }
        EXPECT_EQ(imagefix::PillowPalette(dir, path), expected);
    }
}

TEST(BmpWrite8, HeadersPaletteAndRows) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        int width, height, colours;
        uint32_t pixelsAt, rowBytes;
    };
    // The pixels start at 54 + 4 * colours, for example 54 + 944 = 998 for 236, and the rows are
    // the width rounded up to a multiple of 4.
    const Case cases[] = {
        {5, 3, 236, 998, 8}, {3, 2, 216, 918, 4}, {4, 1, 218, 926, 4}, {1, 1, 256, 1078, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        imagefix::StubPalette palette(c.colours);
        // Within these sizes x + 16 * y gives each pixel its own index, at most 36, so swapped or
        // shifted rows cannot go unnoticed.
        PixmapPtr p(EightBitPixmap(c.width, c.height, [](int x, int y) { return x + 16 * y; }));
        ASSERT_TRUE(p);
        const std::string path = dir.File("layout8.bmp");
        ASSERT_EQ(BmpWrite(path.c_str(), p.get(), 1), 1);
        const Bytes file = fixture::ReadFile(path);
        const uint32_t imageBytes = c.rowBytes * static_cast<uint32_t>(c.height);
        ASSERT_EQ(file.size(), c.pixelsAt + imageBytes);
        EXPECT_EQ(U32At(file, 2), c.pixelsAt + imageBytes);
        EXPECT_EQ(U32At(file, 10), c.pixelsAt);
        EXPECT_EQ(U32At(file, 18), static_cast<uint32_t>(c.width));
        EXPECT_EQ(U32At(file, 22), static_cast<uint32_t>(c.height));
        EXPECT_EQ(U16At(file, 28), 8u);
        EXPECT_EQ(U32At(file, 30), 0u);
        EXPECT_EQ(U32At(file, 34), imageBytes);
        EXPECT_EQ(U32At(file, 46), static_cast<uint32_t>(c.colours));
        EXPECT_EQ(U32At(file, 50), 0u);
        // The file stores blue, green, red and a zero, the reverse of the order in the colour
        // value: 0x00C08040 becomes C0 80 40 00.
        for (int i = 0; i < c.colours; ++i) {
            const uint32_t colour = imagefix::StubPalette::Colour(i);
            const size_t at = 54 + 4 * static_cast<size_t>(i);
            EXPECT_EQ(file[at], (colour >> 16) & 0xFF);
            EXPECT_EQ(file[at + 1], (colour >> 8) & 0xFF);
            EXPECT_EQ(file[at + 2], colour & 0xFF);
            EXPECT_EQ(file[at + 3], 0);
        }
        EXPECT_EQ(Bytes(file.begin() + c.pixelsAt, file.end()),
                  imagefix::RowsZeroPadded(p->Display8->Bits, c.width, c.rowBytes, c.height));
    }
}

TEST(BmpWrite8, FailuresLeaveNoFile) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    imagefix::StubPalette palette(236);
    PixmapPtr p(EightBitPixmap(256, 256, [](int x, int y) { return (x ^ y) % 236; }));
    ASSERT_TRUE(p);
    EXPECT_EQ(BmpWrite("/dev/full", p.get(), 1), 0);
    EXPECT_TRUE(imagefix::IsCharDevice("/dev/full"));
    // The whole file is 998 + 65536 bytes: full in the palette or the rows.
    for (rlim_t limit : {rlim_t(500), rlim_t(40000), rlim_t(66533)}) {
        SCOPED_TRACE(limit);
        const std::string path = dir.File("full8.bmp");
        int result = -1;
        {
            imagefix::FileSizeLimit full(limit);
            ASSERT_TRUE(full.Ok());
            result = BmpWrite(path.c_str(), p.get(), 1);
        }
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(imagefix::FileExists(path));
    }
}

// Whatever the buffers' padding holds, two saves of one image are the same
// file.
TEST(BmpWrite, TwoSavesOfOneImageAreOneFile) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    imagefix::StubPalette palette(236);
    PixmapPtr p(imagefix::PatternPixmap(7, 5));
    ASSERT_TRUE(p);
    // One Pixmap now holds both forms. At width 7 the 24-bit rows have 3 bytes of padding (21 to
    // 24) and the 8-bit rows have 1.
    ASSERT_TRUE(imagefix::Give8BitCopy(p.get(), 7, 5, [](int x, int y) { return x + 7 * y; }));
    for (int eightBit : {0, 1}) {
        SCOPED_TRACE(eightBit ? "8-bit" : "24-bit");
        const std::string first = dir.File("first.bmp"), second = dir.File("second.bmp");
        // 0x5A and 0xA5 differ in every bit, so a padding byte copied from the buffer would make
        // the two files differ. The refill has to come between the two saves.
        imagefix::FillPadding(p.get(), 0x5A);
        ASSERT_EQ(BmpWrite(first.c_str(), p.get(), eightBit), 1);
        imagefix::FillPadding(p.get(), 0xA5);
        ASSERT_EQ(BmpWrite(second.c_str(), p.get(), eightBit), 1);
        EXPECT_EQ(fixture::ReadFile(first), fixture::ReadFile(second));
    }
}

// BmpWrite24 reports the other way round from BmpWrite: here 1 means the write failed. It works on
// a stream the caller opened, and the caller closes it.
TEST(BmpWrite24, ShortWriteOnStreamIsReported) {
    PixmapPtr p(imagefix::PatternPixmap(64, 64));
    ASSERT_TRUE(p);
    // Unbuffered, so that the first write that meets the full device fails.
    std::FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_TRUE(full);
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(BmpWrite24(full, p.get()), 1);
    std::fclose(full);
}

}  // namespace
