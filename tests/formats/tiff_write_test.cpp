/*
 * Writes patterned pixmaps with TiffWrite and checks the files from two sides. Outside programs
 * decode the pixels and look for warnings, while a small directory parser in this test checks the
 * exact layout: tag order, strip tables, text fields and the transfer curve. The remaining tests
 * cover the date text and failed writes, which must leave no file behind. The gamma setting is
 * shared by the whole process and shapes the transfer curve, so the fixture saves it before each
 * test and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "formats/tiff_write.h"
#include "image_export_fixture.h"
#include "imaging/gamma.h"

namespace {

using fixture::Bytes;
using imagefix::U16At;
using imagefix::U32At;
using PixmapPtr = std::unique_ptr<Pixmap, imagefix::PixmapDeleter>;

// For a value too large for the entry, value is an offset into the file; for one that fits, it is
// the value itself.
struct Entry {
    unsigned tag, type;
    uint32_t count, value;
};

// The first directory of a little-endian file, as a reader sees it.
std::vector<Entry> Directory(const Bytes &file) {
    std::vector<Entry> entries;
    if (file.size() < 8) return entries;
    const uint32_t at = U32At(file, 4);
    // A directory start beyond the file gives an empty list, and the loop below stops at the last
    // entry that lies wholly inside the file. The tests therefore see damage as a wrong number of
    // entries and not as a read past the buffer.
    if (at + 2 > file.size()) return entries;
    const unsigned n = U16At(file, at);
    for (unsigned i = 0; i < n && at + 2 + 12 * (i + 1) <= file.size(); ++i) {
        const size_t e = at + 2 + 12 * i;
        Entry entry{U16At(file, e), U16At(file, e + 2), U32At(file, e + 4), U32At(file, e + 8)};
        // A single SHORT fills only the first two bytes of the field, so the other two are left
        // out of the value.
        if (entry.type == 3 && entry.count == 1) entry.value = U16At(file, e + 8);
        entries.push_back(entry);
    }
    return entries;
}

// The result points into entries and is valid only while that vector lives unchanged; an absent
// tag gives null.
const Entry *Find(const std::vector<Entry> &entries, unsigned tag) {
    for (const Entry &e : entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

class TiffWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        savedGamma = GammaGet();
    }
    void TearDown() override { GammaSet(savedGamma); }
    fixture::TempDir dir;
    // TearDown also runs when SetUp stopped early, and then restores this default.
    float savedGamma = 2.0f;
};

TEST_F(TiffWriteTest, OutsideReadersDecodeEveryPixel) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
    struct Case {
        int width, height, compress;
    };
    // Runs from a single pixel through odd widths to images of many strips, mostly with and
    // without LZW.
    const Case cases[] = {
        {1, 1, 0}, {1, 1, 1},     {3, 2, 0},     {3, 2, 1},    {5, 3, 0},
        {7, 5, 1}, {256, 256, 0}, {256, 256, 1}, {1000, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " compress " +
                     std::to_string(c.compress));
        PixmapPtr p(imagefix::PatternPixmap(c.width, c.height));
        ASSERT_TRUE(p);
        const std::string path = dir.File("out.tif");
        ASSERT_EQ(TiffWrite(path.c_str(), p.get(), c.compress, 0), TIFF_WRITE_OK);
        EXPECT_EQ(imagefix::DecodeRgb(dir, path), imagefix::PixmapRgbTopDown(p.get()));
        // libtiff's own reader finds nothing to complain about.
        const imagefix::CommandOutput tiffinfo = imagefix::RunCapture("tiffinfo -D '" + path + "'");
        EXPECT_TRUE(tiffinfo.ok);
        const std::string &info = tiffinfo.text;
        // The Predictor tag (value 1, none) is known to libtiff only for the
        // codecs that use one; it names it unknown for uncompressed files.
        std::string warnings;
        // Goes through the output line by line. A last line without a newline ends at the text's
        // end, which moves start past the size and finishes the loop.
        size_t start = 0;
        while (start < info.size()) {
            size_t end = info.find('\n', start);
            if (end == std::string::npos) end = info.size();
            const std::string line = info.substr(start, end - start);
            if (line.find("Warning") != std::string::npos &&
                !(c.compress == 0 && line.find("tag 317") != std::string::npos))
                warnings += line + "\n";
            start = end + 1;
        }
        EXPECT_EQ(warnings, "");
        EXPECT_NE(info.find(c.compress ? "LZW" : "None"), std::string::npos) << info;
    }
}

TEST_F(TiffWriteTest, DirectoryAndStripLayout) {
    struct Case {
        int width, height;
        uint32_t rowsPerStrip, strips;
    };
    // The expected rows per strip fit 2048 divided by the 3 x width bytes of a row, rounded down
    // but at least 1. Width 3 gives 2048 / 9 = 227; width 682 needs 2046 bytes and gives 1; width
    // 683 needs 2049 and is still given one row.
    const Case cases[] = {
        {256, 256, 2, 128}, {1000, 2, 1, 2}, {3, 1, 227, 1},
        {682, 5, 1, 5},     {683, 2, 1, 2},  {341, 5, 2, 3},
    };
    const unsigned tags[18] = {254, 256, 257, 258, 259, 262, 273, 277, 278,
                               279, 282, 283, 284, 296, 301, 305, 306, 317};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(TiffRowsPerStrip(c.width), static_cast<int>(c.rowsPerStrip));
        PixmapPtr p(imagefix::PatternPixmap(c.width, c.height));
        ASSERT_TRUE(p);
        const std::string path = dir.File("layout.tif");
        ASSERT_EQ(TiffWrite(path.c_str(), p.get(), 0, 0), TIFF_WRITE_OK);
        const Bytes file = fixture::ReadFile(path);
        ASSERT_GT(file.size(), 1566u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 2), "II");
        EXPECT_EQ(U16At(file, 2), 42u);
        const std::vector<Entry> entries = Directory(file);
        // Has to stop the test on a wrong count, because the loop below indexes 18 entries without
        // further checks.
        ASSERT_EQ(entries.size(), 18u);
        for (int i = 0; i < 18; ++i) EXPECT_EQ(entries[i].tag, tags[i]);
        EXPECT_EQ(Find(entries, 256)->value, static_cast<uint32_t>(c.width));
        EXPECT_EQ(Find(entries, 257)->value, static_cast<uint32_t>(c.height));
        EXPECT_EQ(Find(entries, 278)->value, c.rowsPerStrip);
        const Entry *offsets = Find(entries, 273), *counts = Find(entries, 279);
        ASSERT_EQ(offsets->count, c.strips);
        ASSERT_EQ(counts->count, c.strips);
        // One strip: the entries hold its offset and size themselves.
        std::vector<uint32_t> stripAt, stripBytes;
        for (uint32_t s = 0; s < c.strips; ++s) {
            stripAt.push_back(c.strips == 1 ? offsets->value : U32At(file, offsets->value + 4 * s));
            stripBytes.push_back(c.strips == 1 ? counts->value
                                               : U32At(file, counts->value + 4 * s));
        }
        EXPECT_EQ(stripAt[0], 1566u);
        uint32_t rowsLeft = static_cast<uint32_t>(c.height);
        for (uint32_t s = 0; s < c.strips; ++s) {
            // The last strip holds what is left: 341 x 5 at two rows per strip gives 2, 2 and 1
            // rows, so 2046, 2046 and 1023 bytes.
            const uint32_t rows = rowsLeft < c.rowsPerStrip ? rowsLeft : c.rowsPerStrip;
            EXPECT_EQ(stripBytes[s], rows * 3 * static_cast<uint32_t>(c.width));
            if (s > 0) {
                // The strips follow each other without gaps.
                EXPECT_EQ(stripAt[s], stripAt[s - 1] + stripBytes[s - 1]);
            }
            rowsLeft -= rows;
        }
        const Entry *software = Find(entries, 305);
        EXPECT_EQ(software->count, 12u);
        // The text has 11 characters; comparing 12 bytes includes the terminating zero that the
        // count also covers.
        EXPECT_EQ(std::memcmp(&file[software->value], "Tesmar 1.00", 12), 0);
        const Entry *date = Find(entries, 306);
        EXPECT_EQ(date->count, 20u);
        EXPECT_EQ(file[date->value + 19], 0);
        // The link follows the 2-byte count and 18 entries of 12 bytes, 218 bytes after the
        // directory's start.
        EXPECT_EQ(U32At(file, U32At(file, 4) + 2 + 18 * 12), 0u);  // no next directory
    }
}

TEST_F(TiffWriteTest, TransferFunctionFollowsGamma) {
    const float gammas[] = {1.0f, 2.0f, 1.2f, 0.45f};
    for (float g : gammas) {
        SCOPED_TRACE(g);
        ASSERT_EQ(GammaSet(g), 1);
        PixmapPtr p(imagefix::PatternPixmap(2, 2));
        ASSERT_TRUE(p);
        const std::string path = dir.File("gamma.tif");
        ASSERT_EQ(TiffWrite(path.c_str(), p.get(), 1, 0), TIFF_WRITE_OK);
        const Bytes file = fixture::ReadFile(path);
        const std::vector<Entry> entries = Directory(file);
        const Entry *transfer = Find(entries, 301);
        ASSERT_TRUE(transfer);
        EXPECT_EQ(transfer->count, 768u);
        ASSERT_EQ(transfer->value, 30u);
        for (int channel = 0; channel < 3; ++channel) {
            // Each channel has its own curve of 256 two-byte values, 512 bytes. Three of them from
            // offset 30 end at 1566, where the layout test finds the first strip.
            const size_t base = 30 + 512 * channel;
            EXPECT_EQ(U16At(file, base), 0u);
            EXPECT_EQ(U16At(file, base + 2 * 255), 65535u);
            for (int i : {1, 64, 128, 200}) {
                // The cast drops the fraction, so the writer must truncate and not round. For
                // entry 128 at gamma 2 the product is about 16512.502, which has to be stored as
                // 16512.
                const unsigned expected =
                    static_cast<unsigned>(65535.0 * std::pow(i / 255.0, static_cast<double>(g)));
                EXPECT_EQ(U16At(file, base + 2 * i), expected) << "entry " << i;
            }
        }
    }
}

TEST(TiffDateTimeText, Fields) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char *text;
    };
    const Case cases[] = {
        {1994, 3, 7, 9, 5, 3, "1994:03:07 09:05:03"},
        {2024, 12, 31, 23, 59, 59, "2024:12:31 23:59:59"},
        {2000, 1, 1, 0, 0, 0, "2000:01:01 00:00:00"},
    };
    for (const Case &c : cases) {
        std::tm when{};
        // A tm counts years from 1900 and months from 0.
        when.tm_year = c.year - 1900;
        when.tm_mon = c.month - 1;
        when.tm_mday = c.day;
        when.tm_hour = c.hour;
        when.tm_min = c.minute;
        when.tm_sec = c.second;
        char text[20];
        // The filler makes a missing terminator visible: the comparison covers all 20 bytes, 19
        // characters and the zero.
        std::memset(text, 'x', sizeof text);
        TiffDateTimeText(when, text);
        EXPECT_EQ(std::string(text, 20), std::string(c.text, 20));
    }
}

TEST_F(TiffWriteTest, FailuresLeaveNoFile) {
    PixmapPtr p(imagefix::PatternPixmap(256, 256));
    ASSERT_TRUE(p);
    // A full device: the failure is seen, and the device itself is left alone.
    EXPECT_EQ(TiffWrite("/dev/full", p.get(), 0, 0), TIFF_WRITE_FAILED);
    EXPECT_EQ(TiffWrite("/dev/full", p.get(), 1, 0), TIFF_WRITE_FAILED);
    // Removing a partly written file after a failure must not remove a device that was given as
    // the path.
    EXPECT_TRUE(imagefix::IsCharDevice("/dev/full"));
    // A folder that does not exist.
    EXPECT_EQ(TiffWrite(dir.File("missing/out.tif").c_str(), p.get(), 0, 0), TIFF_WRITE_FAILED);
    // The disk fills up in the strips, or just before the directory.
    // The whole file is 199452 bytes.
    const rlim_t limits[] = {100, 4000, 197000, 199200, 199400, 199451};
    // The strips run from 1566 to 198174. A limit of 100 therefore stops the writer before them,
    // 4000 and 197000 inside them, and the others after them, the last one a single byte short of
    // the full size.
    for (rlim_t limit : limits) {
        SCOPED_TRACE(limit);
        const std::string path = dir.File("full.tif");
        int result = -1;
        {
            // The limit is meant for the write alone, so it is confined to this block; result is
            // declared outside to be checked once the block has ended.
            imagefix::FileSizeLimit full(limit);
            ASSERT_TRUE(full.Ok());
            result = TiffWrite(path.c_str(), p.get(), 0, 0);
        }
        EXPECT_EQ(result, TIFF_WRITE_FAILED);
        EXPECT_FALSE(imagefix::FileExists(path));
    }
}

}  // namespace
