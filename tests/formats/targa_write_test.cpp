/*
 * Checks the Targa writer from three sides: outside programs decode its files, the bytes are
 * compared with the expected layout, and failed writes must return an error and leave nothing
 * behind. Each test makes a patterned Pixmap, owned by PixmapPtr, and passes it to TgaWrite with a
 * path in a temporary directory. The expected colours come from the pixmap or the pattern itself,
 * not from the project's Targa reader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fixture_files.h"
#include "formats/targa_write.h"
#include "image_export_fixture.h"

namespace {

using fixture::Bytes;
using imagefix::U16At;
using imagefix::U32At;
using PixmapPtr = std::unique_ptr<Pixmap, imagefix::PixmapDeleter>;

TEST(TgaWrite, OutsideReaderDecodesEveryPixel) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // The odd widths give rows of 3, 9, 15 and 21 bytes, none a multiple of four, so padding would
    // show. A size of 256 has a zero low byte and needs the high byte of the 16-bit field.
    const int sizes[][2] = {{1, 1}, {3, 2}, {5, 3}, {7, 1}, {256, 256}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        PixmapPtr p(imagefix::PatternPixmap(size[0], size[1]));
        ASSERT_TRUE(p);
        const std::string path = dir.File("out.tga");
        ASSERT_EQ(TgaWrite(path.c_str(), p.get()), TGA_WRITE_OK);
        const Bytes expected = imagefix::PixmapRgbTopDown(p.get());
        EXPECT_EQ(imagefix::DecodeRgb(dir, path), expected);
        if (fixture::HavePillow()) {
            EXPECT_EQ(imagefix::DecodePillow(dir, path, "RGB"), expected);
        }
    }
}

TEST(TgaWrite, LayoutHasNoRowPadding) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        int width, height;
        size_t bytes;
    };
    // The total is an 18-byte header, three bytes per pixel and a 26-byte footer: 3 x 2 gives 18 +
    // 18 + 26 = 62.
    const Case cases[] = {{3, 2, 62}, {1, 1, 47}, {5, 3, 18 + 45 + 26}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        PixmapPtr p(imagefix::PatternPixmap(c.width, c.height));
        ASSERT_TRUE(p);
        const std::string path = dir.File("layout.tga");
        ASSERT_EQ(TgaWrite(path.c_str(), p.get()), TGA_WRITE_OK);
        const Bytes file = fixture::ReadFile(path);
        ASSERT_EQ(file.size(), c.bytes);
        const Bytes header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 12), header);
        EXPECT_EQ(U16At(file, 12), static_cast<unsigned>(c.width));
        EXPECT_EQ(U16At(file, 14), static_cast<unsigned>(c.height));
        EXPECT_EQ(file[16], 24);
        EXPECT_EQ(file[17], 0);
        // Bottom row first, B, G, R.
        for (int by = 0; by < c.height; ++by)
            for (int x = 0; x < c.width; ++x) {
                unsigned char rgb[3];
                imagefix::PatternColour(x, c.height - 1 - by, rgb);
                // by counts rows upwards as the file does. In the 3 x 2 picture, by = 1 and x = 2
                // give offset 18 + 3 * (3 + 2) = 33, the last pixel of the top row.
                const size_t at = 18 + 3 * (static_cast<size_t>(by) * c.width + x);
                EXPECT_EQ(file[at], rgb[2]);
                EXPECT_EQ(file[at + 1], rgb[1]);
                EXPECT_EQ(file[at + 2], rgb[0]);
            }
        const size_t footer = c.bytes - 26;
        EXPECT_EQ(U32At(file, footer), 0u);
        EXPECT_EQ(U32At(file, footer + 4), 0u);
        // The signature has 17 characters, and the 18th byte compared is its terminating zero.
        EXPECT_EQ(std::memcmp(&file[footer + 8], "TRUEVISION-XFILE.", 18), 0);
    }
}

TEST(TgaWrite, FailuresLeaveNoFile) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    PixmapPtr p(imagefix::PatternPixmap(256, 256));
    ASSERT_TRUE(p);
    EXPECT_EQ(TgaWrite("/dev/full", p.get()), TGA_WRITE_FAILED);
    // The device must still be there: cleaning up after the failed write may not remove it.
    EXPECT_TRUE(imagefix::IsCharDevice("/dev/full"));
    EXPECT_EQ(TgaWrite(dir.File("missing/out.tga").c_str(), p.get()), TGA_WRITE_FAILED);
    // The whole file is 196652 bytes: full in the header, the rows, the footer.
    for (rlim_t limit : {rlim_t(10), rlim_t(50000), rlim_t(196630), rlim_t(196651)}) {
        SCOPED_TRACE(limit);
        const std::string path = dir.File("full.tga");
        int result = -1;
        {
            // The header ends at byte 18 and the rows at 18 + 196608 = 196626, so a limit of
            // 196630 stops the write four bytes into the footer, and 196651 at its last byte. The
            // inner block ends the limit's life before the results are checked.
            imagefix::FileSizeLimit full(limit);
            ASSERT_TRUE(full.Ok());
            result = TgaWrite(path.c_str(), p.get());
        }
        EXPECT_EQ(result, TGA_WRITE_FAILED);
        EXPECT_FALSE(imagefix::FileExists(path));
    }
}

}  // namespace
