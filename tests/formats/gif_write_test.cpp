/*
 * Writes 8-bit pixmaps with GifWrite and checks the result in two ways: Pillow decodes whole
 * pictures, and small files are compared byte by byte at fixed offsets. ExpectedPalette builds the
 * wanted colour table from StubPalette::Colour, while the wanted indexes are taken from the pixmap
 * itself. The last test makes writes fail through the path, a file size limit and a pixmap without
 * an 8-bit copy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "fixture_files.h"
#include "formats/gif_write.h"
#include "image_export_fixture.h"

namespace {

using fixture::Bytes;
using imagefix::EightBitPixmap;
using imagefix::StubPalette;
using imagefix::U16At;
using PixmapPtr = std::unique_ptr<Pixmap, imagefix::PixmapDeleter>;

// Packs red first, from the low byte of each colour. Entries from count on are black, so the
// result has 768 bytes whatever the count.
Bytes ExpectedPalette(int count) {
    Bytes b;
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = i < count ? StubPalette::Colour(i) : 0;
        b.push_back(c & 0xFF);
        b.push_back((c >> 8) & 0xFF);
        b.push_back((c >> 16) & 0xFF);
    }
    return b;
}

TEST(GifWrite, PillowDecodesIndexesAndPalette) {
    if (!fixture::HavePillow()) GTEST_SKIP() << "Pillow is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::mt19937 random(7);
    struct Case {
        int width, height, colours;
        bool noise;  // random indexes over all 256 values: every code width and many Clears
    };
    // Apart from 256 the widths are odd, so rows whose length is no multiple of four are covered.
    // Noise may draw indexes 254 and 255, beyond the 254 colours; they must come back unchanged
    // too.
    const Case cases[] = {
        {1, 1, 216, false},     {3, 2, 216, false},    {5, 3, 218, false},   {7, 1, 236, false},
        {256, 256, 218, false}, {256, 256, 254, true}, {301, 97, 254, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        StubPalette palette(c.colours);
        PixmapPtr p(EightBitPixmap(c.width, c.height, [&](int x, int y) {
            return c.noise ? static_cast<int>(random() & 0xFF) : (x * 3 + y * 5) % c.colours;
        }));
        ASSERT_TRUE(p);
        const std::string path = dir.File("out.gif");
        ASSERT_EQ(GifWrite(path.c_str(), p.get()), GIF_WRITE_OK);
        EXPECT_EQ(imagefix::DecodePillow(dir, path, "P"), imagefix::Indexes8TopDown(p.get()));
        EXPECT_EQ(imagefix::PillowPalette(dir, path), ExpectedPalette(c.colours));
        if (fixture::HaveConvert()) {
            EXPECT_EQ(imagefix::IdentifySize(path),
                      std::to_string(c.width) + " " + std::to_string(c.height));
        }
    }
}

TEST(GifWrite, SinglePixelFileLayout) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    StubPalette palette(218);
    PixmapPtr p(EightBitPixmap(1, 1, [](int, int) { return 5; }));
    ASSERT_TRUE(p);
    const std::string path = dir.File("one.gif");
    ASSERT_EQ(GifWrite(path.c_str(), p.get()), GIF_WRITE_OK);
    const Bytes file = fixture::ReadFile(path);
    // Screen 13, colour table 768, descriptor 10, code size 1, one sub-block
    // of 4 bytes (27 bits) with its length, the end block and the trailer.
    ASSERT_EQ(file.size(), 13u + 768 + 10 + 1 + 5 + 1 + 1);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF87a");
    EXPECT_EQ(U16At(file, 6), 1u);
    EXPECT_EQ(U16At(file, 8), 1u);
    // The top bit announces a global colour table and the low three bits, 7, give its size:
    // 2^(7+1) = 256 entries, hence the 768 bytes.
    EXPECT_EQ(file[10], 0xF7);
    EXPECT_EQ(file[11], 0);
    EXPECT_EQ(file[12], 0);
    EXPECT_EQ(Bytes(file.begin() + 13, file.begin() + 13 + 768), ExpectedPalette(218));
    // Starts at 13 + 768 = 781: separator, position 0,0, size 1 by 1 and flags, then the code size
    // 8 and the sub-block length 4, which end at 793.
    const Bytes descriptor = {',', 0, 0, 0, 0, 1, 0, 1, 0, 7, 8, 4};
    EXPECT_EQ(Bytes(file.begin() + 781, file.begin() + 793), descriptor);
    // Clear 256, pixel 5, End 257 in 9 bits each, low bits first.
    const uint32_t codes = 256u | (5u << 9) | (257u << 18);
    // codes is 0x100 | 0xA00 | 0x4040000 = 0x04040B00, so the bytes are 00, 0B, 04, 04 before the
    // empty block and the trailer.
    const Bytes data = {static_cast<unsigned char>(codes & 0xFF),
                        static_cast<unsigned char>((codes >> 8) & 0xFF),
                        static_cast<unsigned char>((codes >> 16) & 0xFF),
                        static_cast<unsigned char>((codes >> 24) & 0xFF),
                        0,
                        ';'};
    EXPECT_EQ(Bytes(file.begin() + 793, file.end()), data);
}

// The palette offers 256 colours, but entries 254 and 255 must be written as black.
TEST(GifWrite, PaletteIsCutAt254Colours) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    StubPalette palette(256);
    PixmapPtr p(EightBitPixmap(4, 4, [](int x, int y) { return x + 4 * y; }));
    ASSERT_TRUE(p);
    const std::string path = dir.File("cut.gif");
    ASSERT_EQ(GifWrite(path.c_str(), p.get()), GIF_WRITE_OK);
    const Bytes file = fixture::ReadFile(path);
    ASSERT_GT(file.size(), 13u + 768);
    EXPECT_EQ(Bytes(file.begin() + 13, file.begin() + 13 + 768), ExpectedPalette(254));
}

TEST(GifWrite, FailuresLeaveNoFile) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    StubPalette palette(216);
    PixmapPtr p(EightBitPixmap(256, 256, [](int x, int y) { return (x * y) % 216; }));
    ASSERT_TRUE(p);
    // The device opens but refuses the data. Cleaning up after the failure must not remove the
    // device node, which the next check confirms.
    EXPECT_EQ(GifWrite("/dev/full", p.get()), GIF_WRITE_FAILED);
    EXPECT_TRUE(imagefix::IsCharDevice("/dev/full"));
    EXPECT_EQ(GifWrite(dir.File("missing/out.gif").c_str(), p.get()), GIF_WRITE_FAILED);
    // 100 bytes end inside the colour table, which spans offsets 13 to 780; 3000 and 9000 end in
    // the image data, so the picture must compress to more than that.
    for (rlim_t limit : {rlim_t(100), rlim_t(3000), rlim_t(9000)}) {
        SCOPED_TRACE(limit);
        const std::string path = dir.File("full.gif");
        int result = -1;
        {
            // The inner scope ends the limit object before the result is checked.
            imagefix::FileSizeLimit full(limit);
            ASSERT_TRUE(full.Ok());
            result = GifWrite(path.c_str(), p.get());
        }
        EXPECT_EQ(result, GIF_WRITE_FAILED);
        EXPECT_FALSE(imagefix::FileExists(path));
    }
    // Without an 8-bit copy there is nothing to write.
    PixmapPtr plain(imagefix::PatternPixmap(4, 4));
    ASSERT_TRUE(plain);
    const std::string none = dir.File("none.gif");
    EXPECT_EQ(GifWrite(none.c_str(), plain.get()), GIF_WRITE_FAILED);
    EXPECT_FALSE(imagefix::FileExists(none));
}

}  // namespace
