// HDF movies read back through the HDF library: an 8-bit image per frame,
// each with the movie's palette, top row first; an older file replaced,
// and failures leaving no file.
#define GTEST_DONT_DEFINE_FAIL 1
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_files.h"
#include "formats/hdf_movie_write.h"
#include "hdf_movie_images.h"
#include "image_export_fixture.h"
#include "movie_fixture.h"
#include "outcome_checks.h"
#include "platform/message_box.h"

namespace {

using fixture::Bytes;

constexpr int kWidth = 65, kHeight = 48;

std::vector<Bytes> Pictures(int n) {
    std::vector<Bytes> pictures;
    for (int i = 0; i < n; ++i)
        pictures.push_back(moviefix::MovingPicture(kWidth, kHeight, i, 230));
    return pictures;
}

class HdfMovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        MessageBoxHistoryClear();
    }
    void TearDown() override { MessageBoxHistoryClear(); }
    fixture::TempDir dir;
};

TEST_F(HdfMovieTest, EveryFrameReadsBackWithItsPalette) {
    const std::string path = dir.File("spin.hdf");
    // An older movie of five frames: the library would append to it.
    moviefix::MoviePtr older = moviefix::MovieOf(Pictures(5), kWidth, kHeight, 1, 0);
    ASSERT_EQ(HDFWriteMovie(path.c_str(), older.get()), 0);
    for (int colours : {230, 0}) {
        SCOPED_TRACE(colours);
        const std::vector<Bytes> pictures = Pictures(3);
        moviefix::MoviePtr movie = moviefix::MovieOf(pictures, kWidth, kHeight, 1, colours);
        ASSERT_NE(movie, nullptr);
        ASSERT_EQ(HDFWriteMovie(path.c_str(), movie.get()), 0);
        EXPECT_EQ(fixture::OnlyMessage(), "");
        const std::vector<hdffix::RasterImage> images = hdffix::RasterImages(path);
        ASSERT_EQ(images.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const hdffix::RasterImage &image = images[static_cast<size_t>(i)];
            EXPECT_EQ(image.Width, kWidth);
            EXPECT_EQ(image.Height, kHeight);
            EXPECT_TRUE(image.HasPalette);
            const Bytes &palette = image.Palette;
            EXPECT_TRUE(image.Indexes ==
                        fixture::FlipRows(pictures[static_cast<size_t>(i)], kWidth, kHeight));
            for (int k = 0; k < 256; ++k) {
                uint32_t c = 0;
                if (colours && k < colours) c = moviefix::PaletteColour(k);
                if (!colours && k < 216)
                    c = 51u * (k / 36) | (51u * (k / 6 % 6)) << 8 | (51u * (k % 6)) << 16;
                ASSERT_EQ(palette[3 * k], c & 255) << k;
                ASSERT_EQ(palette[3 * k + 1], (c >> 8) & 255) << k;
                ASSERT_EQ(palette[3 * k + 2], (c >> 16) & 255) << k;
            }
        }
    }
}

TEST_F(HdfMovieTest, AFailedWriteLeavesNoFile) {
    moviefix::MoviePtr movie = moviefix::MovieOf(Pictures(3), kWidth, kHeight, 1, 230);
    ASSERT_NE(movie, nullptr);
    const std::string whole = dir.File("whole.hdf");
    ASSERT_EQ(HDFWriteMovie(whole.c_str(), movie.get()), 0);
    const rlim_t size = fixture::ReadFile(whole).size();
    // A full disk part way through the frames, and at the last byte, where
    // the HDF library meets it in the flush of its final close. Twice over:
    // a failure must not spoil the library for the writes after it.
    for (rlim_t limit : {size / 20, size / 2, size * 3 / 4, size - 1, size / 20, size - 1}) {
        SCOPED_TRACE(limit);
        MessageBoxHistoryClear();
        const std::string path = dir.File("full.hdf");
        int result;
        {
            imagefix::FileSizeLimit fsize(limit);
            ASSERT_TRUE(fsize.Ok());
            result = HDFWriteMovie(path.c_str(), movie.get());
        }
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(imagefix::FileExists(path));
        EXPECT_EQ(fixture::MessageTexts().size(), 1u);
    }
}

}  // namespace
