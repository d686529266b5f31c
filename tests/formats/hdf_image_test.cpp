// HDF raster images and palettes, read back through the HDF library and
// its dump tool.
// The HDF library defines FAIL and SUCCEED as its result values.
#define GTEST_DONT_DEFINE_FAIL 1
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hdf.h"

#include "fixture_files.h"
#include "formats/hdf_image_write.h"
#include "formats/hdf_palette.h"
#include "formats/image_export.h"
#include "formats/palette_calls.h"
#include "globals.h"
#include "image_export_fixture.h"
#include "imaging/pixmap_buffer.h"
#include "outcome_checks.h"
#include "platform/message_box.h"
#include "view.h"

namespace {

using fixture::Bytes;
using fixture::OnlyMessage;

// Reads the first 24-bit image, 3 bytes per pixel: the restart makes the library begin at the
// file's first image again, and the dimensions must be fetched before the buffer can be sized. A
// failed call gives an empty result, which cannot equal the pixels a test expects.
Bytes ReadTrueColour(const std::string &path, int32 *width, int32 *height) {
    intn interlace = 0;
    DF24restart();
    if (DF24getdims(path.c_str(), width, height, &interlace) != 0) return {};
    Bytes rgb(3 * static_cast<size_t>(*width) * static_cast<size_t>(*height));
    if (DF24getimage(path.c_str(), rgb.data(), *width, *height) != 0) return {};
    return rgb;
}

// Gives each test a fresh folder and a 7 by 5 pixmap, whose 21-byte rows of 24-bit pixels are no
// multiple of four. The message history and PaletteCalls outlive a test, so TearDown resets both
// to keep one test's messages or palette functions from reaching the next.
class HdfImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        MessageBoxHistoryClear();
        pixmap.reset(imagefix::PatternPixmap(kWidth, kHeight));
        ASSERT_TRUE(pixmap);
    }
    void TearDown() override {
        PaletteCalls = PaletteSeamsDefault();
        MessageBoxHistoryClear();
    }
    static constexpr int kWidth = 7, kHeight = 5;
    fixture::TempDir dir;
    std::unique_ptr<Pixmap, imagefix::PixmapDeleter> pixmap;
};

TEST_F(HdfImageTest, TrueColourImageReadsBackTopRowFirst) {
    const std::string path = dir.File("rgb.hdf");
    fixture::WriteFile(path, Bytes(50, 'x'));  // an old file is replaced
    // Zero means success here, unlike ImageFileSave and the palette functions below, which return
    // 1. The last argument selects the 24-bit image with 0 and the 8-bit copy with 1.
    ASSERT_EQ(HdfWriteImage(path.c_str(), pixmap.get(), 0, 0), 0);
    EXPECT_EQ(OnlyMessage(), "");
    int32 w = 0, h = 0;
    const Bytes rgb = ReadTrueColour(path, &w, &h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(rgb, imagefix::PixmapRgbTopDown(pixmap.get()));
}

TEST_F(HdfImageTest, EightBitImageKeepsIndexesAndPalette) {
    imagefix::StubPalette palette(200);
    // An 8-bit copy of another size than the 24-bit image, as on screen.
    ASSERT_TRUE(imagefix::Give8BitCopy(pixmap.get(), 9, 4,
                                       [](int x, int y) { return (x * 29 + y * 3) % 200; }));
    // Both settings must give back identical indexes, so compression may not lose anything. The
    // size read back must be 9 by 4, the 8-bit copy's, not the 7 by 5 of the 24-bit image.
    for (int compress = 0; compress < 2; ++compress) {
        SCOPED_TRACE(compress);
        const std::string path = dir.File("indexed" + std::to_string(compress) + ".hdf");
        ASSERT_EQ(HdfWriteImage(path.c_str(), pixmap.get(), compress, 1), 0);
        EXPECT_EQ(OnlyMessage(), "");
        int32 w = 0, h = 0;
        int hasPalette = 0;
        DFR8restart();
        ASSERT_EQ(DFR8getdims(path.c_str(), &w, &h, &hasPalette), 0);
        EXPECT_EQ(w, 9);
        EXPECT_EQ(h, 4);
        EXPECT_TRUE(hasPalette);
        Bytes indexes(36), pal(768);
        ASSERT_EQ(DFR8getimage(path.c_str(), indexes.data(), w, h, pal.data()), 0);
        EXPECT_EQ(indexes, imagefix::Indexes8TopDown(pixmap.get()));
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = i < 200 ? imagefix::StubPalette::Colour(i) : 0;
            ASSERT_EQ(pal[3 * i], c & 0xFF) << i;
            ASSERT_EQ(pal[3 * i + 1], (c >> 8) & 0xFF) << i;
            ASSERT_EQ(pal[3 * i + 2], (c >> 16) & 0xFF) << i;
        }
    }
}

TEST_F(HdfImageTest, ExportedImageOpensInTheDumpTool) {
    if (!fixture::Run("command -v hdp")) GTEST_SKIP() << "hdp not installed";
    View *saved = CurrentView;
    // ImageFileSave takes the picture from the global CurrentView, so a zeroed View stands in for
    // the real one. It only borrows the pixmap, which the fixture still owns after the View is
    // freed.
    View *view = static_cast<View *>(std::calloc(1, sizeof(View)));
    view->Pixmap = pixmap.get();
    view->PixmapBlockSize = 1;
    CurrentView = view;
    const std::string path = dir.File("export.HDF");
    const int written = ImageFileSave(path.c_str(), 1, 0);
    // Restored before the first assertion after the save: a failing ASSERT returns at once and
    // would leave the global pointing at freed memory.
    CurrentView = saved;
    std::free(view);
    ASSERT_EQ(written, 1);
    EXPECT_EQ(OnlyMessage(), "");
    const imagefix::CommandOutput out = imagefix::RunCapture("hdp dumprig -h '" + path + "'");
    ASSERT_TRUE(out.ok) << out.text;
    EXPECT_NE(out.text.find("24-bit raster image without palette"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("width=7;  height=5"), std::string::npos) << out.text;
    int32 w = 0, h = 0;
    EXPECT_EQ(ReadTrueColour(path, &w, &h), imagefix::PixmapRgbTopDown(pixmap.get()));
}

// The pixmap is valid, so the missing folder alone causes the failure. Just one message may
// appear; its caption is compared, but its text comes from the library and is left open.
TEST_F(HdfImageTest, FailedWriteShowsTheLibraryText) {
    const std::string path = dir.File("no_such_folder/x.hdf");
    EXPECT_NE(HdfWriteImage(path.c_str(), pixmap.get(), 0, 0), 0);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].caption, "HDF Error");
    EXPECT_FALSE(imagefix::FileExists(path));
}

// Builds a View by hand with four zeroed tables of 256 floats, the part of it these tests fill and
// compare. TearDown frees the tables before the View that holds their pointers.
class HdfPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        MessageBoxHistoryClear();
        view = static_cast<View *>(std::calloc(1, sizeof(View)));
        for (float **t : {&view->AlphaTable, &view->RedTable, &view->GreenTable, &view->BlueTable})
            *t = static_cast<float *>(std::calloc(256, sizeof(float)));
    }
    void TearDown() override {
        for (float *t : {view->AlphaTable, view->RedTable, view->GreenTable, view->BlueTable})
            std::free(t);
        std::free(view);
        MessageBoxHistoryClear();
    }
    fixture::TempDir dir;
    View *view = nullptr;
};

TEST_F(HdfPaletteTest, WrittenBytesAndReadBackTables) {
    // The expected bytes fit neither plain truncation nor rounding of value * 255: 0.999 gives
    // 254.745 but must become 255, while 0.5 gives 127.5 and must become 127, and 0.002 gives 0.51
    // and must become 0.
    struct Case {
        float value;
        unsigned char byte;
    };
    // Out-of-range values and NaN are limited rather than cast.
    const Case cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0},  {0.999f, 255},
                          {0.002f, 0}, {1.7f, 255}, {-0.3f, 0}, {NAN, 0}};
    const int n = static_cast<int>(sizeof cases / sizeof cases[0]);
    // Red repeats the eight cases 32 times. Green rises and blue falls in steps of 1/255, so entry
    // i must be stored as exactly i and 255 - i; swapped channels would show.
    for (int i = 0; i < 256; ++i) {
        view->RedTable[i] = cases[i % n].value;
        view->GreenTable[i] = static_cast<float>(i) / 255.0f;
        view->BlueTable[i] = 1.0f - static_cast<float>(i) / 255.0f;
    }
    const std::string path = dir.File("pal.hdf");
    ASSERT_EQ(HdfWritePalette(view, path.c_str()), 1);
    Bytes pal(768);
    DFPrestart();
    ASSERT_EQ(DFPgetpal(path.c_str(), pal.data()), 0);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(pal[3 * i], cases[i % n].byte) << i;
        ASSERT_EQ(pal[3 * i + 1], i) << i;
        ASSERT_EQ(pal[3 * i + 2], 255 - i) << i;
    }
    // The file holds only red, green and blue, so reading must leave alpha alone. The tables start
    // at zero, which makes 0.25 a recognisable mark.
    view->AlphaTable[7] = 0.25f;
    ASSERT_EQ(HdfReadPalette(view, path.c_str()), 1);
    for (int i = 0; i < 256; ++i) {
        // Compared exactly, so the reader must scale by this same float factor. The trip is lossy:
        // 0.5 is stored as 127 and returns as about 0.498.
        ASSERT_EQ(view->RedTable[i], static_cast<float>(cases[i % n].byte) * 0.003921569f) << i;
        ASSERT_EQ(view->GreenTable[i], static_cast<float>(i) * 0.003921569f) << i;
    }
    EXPECT_EQ(view->AlphaTable[7], 0.25f);
    EXPECT_EQ(OnlyMessage(), "");
}

TEST_F(HdfPaletteTest, FailuresShowOneMessage) {
    // A mark in the zeroed table: a read that fails must not have touched the colours already
    // there.
    view->RedTable[3] = 0.5f;
    EXPECT_EQ(HdfReadPalette(view, dir.File("missing.hdf").c_str()), 0);
    EXPECT_EQ(OnlyMessage(), "File not found | HDF Error");
    EXPECT_EQ(view->RedTable[3], 0.5f);
    // Cleared so that the next check sees the write's message alone, not the one left by the
    // failed read.
    MessageBoxHistoryClear();
    EXPECT_EQ(HdfWritePalette(view, dir.File("no_such_folder/p.hdf").c_str()), 0);
    EXPECT_EQ(OnlyMessage(), "An error occurred writing the HDF palette. | Error");
}

}  // namespace
