/*
 * Checks how a numbered file name stands for a series of files. SeqFileName puts another number
 * into the last digit run of the name, and SeqFileRange and SeqFileSeries walk down and up from an
 * opened member to find the first and last numbers on disk. The range tests work on empty files in
 * a temporary folder of their own. Much of the care goes to zero padding, because it decides which
 * names belong to one series.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scene/seq_files.h"

namespace {

struct NameCase {
    const char *Path;
    int N;
    const char *Name;  // "" when the path has no number
};

// A run that starts with '0' keeps its width: 007 with 12 becomes 012. A number too wide for the
// run is written whole, and a minus sign takes up one place of the width, so 01 with -1 becomes
// -1.
const NameCase NameCases[] = {
    {"D:\\IMG\\SLICE007.TIF", 12, "D:\\IMG\\SLICE012.TIF"},
    {"SLICE7.TIF", 12, "SLICE12.TIF"},
    {"SLICE10.TIF", 9, "SLICE9.TIF"},  // no padding: the run does not start with '0'
    {"SLICE007.TIF", 12345, "SLICE12345.TIF"},
    {"/img/slice00.tif", 3, "/img/slice03.tif"},
    {"frame.rl0", 4, "frame.rl4"},   // the run is in the extension
    {"/img2/slice.tif", 5, ""},      // digits in the folder do not count
    {"a1b22c.tif", 7, "a1b7c.tif"},  // the last run only
    {"a1b02c.tif", 7, "a1b07c.tif"},
    {"SLICE.TIF", 3, ""},
    {"", 3, ""},
    {"/img/", 3, ""},
    {"s01.tif", -1, "s-1.tif"},
};

TEST(SeqFilesTest, NameReplacesTheLastDigitRun) {
    for (const NameCase &c : NameCases)
        EXPECT_EQ(SeqFileName(c.Path, c.N), c.Name) << c.Path << " member " << c.N;
    EXPECT_EQ(SeqFileName(nullptr, 1), "");
}

TEST(SeqFilesTest, NameOfAVeryLongPathIsWhole) {
    std::string dir = "/" + std::string(1000, 'd') + "/";
    EXPECT_EQ(SeqFileName((dir + "slice0001.tif").c_str(), 42), dir + "slice0042.tif");
    // The run has 601 digits, and the new number must be padded to the same width.
    std::string wide = "s" + std::string(600, '0') + "1.tif";
    EXPECT_EQ(SeqFileName(wide.c_str(), 2).size(), wide.size());
}

class SeqRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's, so the pattern must be a writable
        // array.
        char pattern[] = "/tmp/tesmar_seq_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    // An empty file is enough, since the walk looks at names and not at contents.
    void Touch(const std::string &name) {
        std::FILE *f = std::fopen((Dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // Both ends are included, and the format decides whether the numbers are padded.
    void TouchSeries(const char *format, int first, int last) {
        for (int i = first; i <= last; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, format, i);
            Touch(name);
        }
    }
    void ExpectRange(const std::string &name, int first, int last) {
        // The start values fit no test here, so an output that is left unwritten shows as a
        // failure.
        int f = -99, l = -99;
        SeqFileRange((Dir + "/" + name).c_str(), &f, &l);
        EXPECT_EQ(f, first) << name;
        EXPECT_EQ(l, last) << name;
    }

    std::string Dir;
};

TEST_F(SeqRangeTest, RangeAroundAMiddleMember) {
    TouchSeries("SLICE%02d.TIF", 1, 20);
    ExpectRange("SLICE05.TIF", 1, 20);
    ExpectRange("SLICE01.TIF", 1, 20);
    ExpectRange("SLICE09.TIF", 1, 20);
}

// Going down from img12.dat, the name must lose a digit between 10 and 9.
TEST_F(SeqRangeTest, UnpaddedSeriesCrossesDigitCounts) {
    TouchSeries("img%d.dat", 8, 12);
    ExpectRange("img12.dat", 8, 12);
    ExpectRange("img8.dat", 8, 12);
}

TEST_F(SeqRangeTest, LoneMemberIsItsOwnRange) {
    Touch("SLICE05.TIF");
    ExpectRange("SLICE05.TIF", 5, 5);
}

// Without a digit run both outputs are still written, as 0.
TEST_F(SeqRangeTest, NameWithoutDigitsHasNoRange) {
    Touch("SLICE.TIF");
    ExpectRange("SLICE.TIF", 0, 0);
}

TEST_F(SeqRangeTest, SeriesMayStartAtZero) {
    TouchSeries("SLICE%02d.TIF", 0, 7);
    ExpectRange("SLICE03.TIF", 0, 7);
}

// Number 4 is missing, so the walk from 2 stops at 3 and the walk from 7 stops at 5.
TEST_F(SeqRangeTest, GapEndsTheWalk) {
    TouchSeries("s%d.raw", 1, 3);
    TouchSeries("s%d.raw", 5, 9);
    ExpectRange("s2.raw", 1, 3);
    ExpectRange("s7.raw", 5, 9);
}

TEST_F(SeqRangeTest, UnpaddedNamesAreOtherFiles) {
    // SLICE5.TIF is not a member of the padded series SLICE05.TIF.
    TouchSeries("SLICE%02d.TIF", 4, 6);
    TouchSeries("SLICE%d.TIF", 1, 3);
    ExpectRange("SLICE05.TIF", 4, 6);
}

TEST_F(SeqRangeTest, UpwardWalkStopsAtTheLastMemberNumber) {
    TouchSeries("f%d.tif", 32765, 32769);
    // The range ends at 32767, the largest 16-bit number, though f32768.tif exists. A member
    // opened above that limit therefore lies outside its own range.
    ExpectRange("f32766.tif", 32765, 32767);
    // The upward walk starts again from the first member.
    ExpectRange("f32769.tif", 32765, 32767);
}

TEST_F(SeqRangeTest, PaddedSeriesOpenedAtAFullWidthMember) {
    // "20" does not start with '0', yet its series is SLICE01..SLICE20: the
    // walk must cross to the padded names below 10.
    struct Case {
        const char *Opened;
        int First, Last;
        const char *FirstName;  // the series' name of its first member
    };
    const Case cases[] = {
        {"SLICE20.TIF", 1, 20, "SLICE01.TIF"},
        {"SLICE10.TIF", 1, 20, "SLICE01.TIF"},
        {"SLICE15.TIF", 1, 20, "SLICE01.TIF"},
        {"SLICE05.TIF", 1, 20, "SLICE01.TIF"},
    };
    TouchSeries("SLICE%02d.TIF", 1, 20);
    for (const Case &c : cases) {
        int f = -99, l = -99;
        std::string series = SeqFileSeries((Dir + "/" + c.Opened).c_str(), &f, &l);
        EXPECT_EQ(f, c.First) << c.Opened;
        EXPECT_EQ(l, c.Last) << c.Opened;
        // The returned path must carry the padding. Putting 1 into SLICE20.TIF would give
        // SLICE1.TIF, which does not exist.
        EXPECT_EQ(SeqFileName(series.c_str(), f), Dir + "/" + c.FirstName) << c.Opened;
        ExpectRange(c.Opened, c.First, c.Last);
    }
}

TEST_F(SeqRangeTest, UnpaddedNeighbourWinsOverPaddedOne) {
    // Both img9.dat and img09.dat exist: the unpadded series is the one the
    // name belongs to, as before.
    TouchSeries("img%d.dat", 8, 12);
    // At 9 both spellings exist and the unpadded one is taken. At 7 only the padded name exists,
    // and it must not extend the series below 8.
    Touch("img09.dat");
    Touch("img07.dat");
    int f = -99, l = -99;
    std::string series = SeqFileSeries((Dir + "/img12.dat").c_str(), &f, &l);
    EXPECT_EQ(f, 8);
    EXPECT_EQ(l, 12);
    EXPECT_EQ(series, Dir + "/img12.dat");
}

TEST_F(SeqRangeTest, FolderIsNoMember) {
    TouchSeries("slice%d.tif", 1, 2);
    // The name fits the series, but only files count, so the range ends at 2.
    std::filesystem::create_directory(Dir + "/slice3.tif");
    ExpectRange("slice1.tif", 1, 2);
}

}  // namespace
