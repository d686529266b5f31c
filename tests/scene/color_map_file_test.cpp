/*
 * Writes colour maps to temporary files, reads them back, and compares tables, return codes and
 * recorded message boxes with what the text should give. A TableView supplies a view whose tables
 * start at a known fill, so entries that the reader did not touch can be told from loaded ones.
 * The ColormapFile fixture gives each test its own folder and an empty message history. That
 * history and the tokenizer's current token are shared state, so tests that loop over several
 * files clear the history before each read. Return code 1 stands for a file that cannot be opened
 * or written, while bad content returns 0 and shows a message.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/message_box.h"
#include "scene/color_map_file.h"
#include "scene/keyword_table.h"
#include "scene/tokenizer.h"
#include "view.h"
#include "volume.h"

namespace {

const char *const BadEntry = "Error Loading View: Bad Colormap Entry.";

// A view with nothing but what a colour map touches: the four tables, the
// alpha scale, a render cache to be discarded and a named volume.
struct TableView {
    Volume volume{};
    View view{};
    // The view holds raw pointers into these vectors, so they must keep their size for as long as
    // the view is used.
    std::vector<float> alpha, red, green, blue;
    char name[16] = "brain.vol";

    // Reading tests pass -1, which no test file contains, so an entry still at -1 was not stored.
    explicit TableView(float fill)
        : alpha(ViewTableSize, fill), red(ViewTableSize, fill), green(ViewTableSize, fill),
          blue(ViewTableSize, fill) {
        volume.Name = name;
        view.Volume = &volume;
        view.HasVolume = 1;
        view.AlphaTable = alpha.data();
        view.RedTable = red.data();
        view.GreenTable = green.data();
        view.BlueTable = blue.data();
        view.AlphaScale = 0.75f;
        // Gives the reader a cache to discard: a null pointer after a read means that it was
        // dropped. The destructor frees whatever is left, and free accepts null.
        view.EmptyArray = static_cast<int32_t *>(std::calloc(ViewTableSize, sizeof(int32_t)));
    }
    ~TableView() { std::free(view.EmptyArray); }
    // A copy's view would still point at the first object's tables, and both destructors would
    // free the same EmptyArray.
    TableView(const TableView &) = delete;
    TableView &operator=(const TableView &) = delete;

    // Distinct values in every table that need all six printed decimals.
    void FillPattern() {
        for (int k = 0; k < ViewTableSize; ++k) {
            alpha[k] = static_cast<float>(k) / 255.0f;
            red[k] = 1.0f - static_cast<float>(k) / 300.0f;
            green[k] = 0.5f + 0.4999f * std::sin(static_cast<float>(k));
            // 37 is odd, so k * 37 modulo 256 takes every value from 0 to 255 once and no two
            // entries are equal. The small offset reaches the sixth decimal: entry 0 prints as
            // 0.000001.
            blue[k] = static_cast<float>((k * 37) % 256) / 256.0f + 0.0000013f;
        }
    }
};

class ColormapFile : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        char pattern[] = "/tmp/tesmar-cmp-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string PathOf(const char *name) const { return dir + "/" + name; }

    std::string Write(const char *name, const std::string &text) const {
        std::string path = PathOf(name);
        // Binary mode keeps the CR LF and form feed cases byte for byte. The stream closes when
        // the function returns, so the text is on disk before a caller opens the path.
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path;
    }

    static std::string ReadAll(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// n entries k = 0..n-1 of alpha 0.5, red k/1000, green 0.25, blue 1, each
// followed by its index as a comment, with the given line end.
std::string Entries(int n, const char *lineEnd = "\n") {
    std::string text;
    char line[96];
    for (int k = 0; k < n; ++k) {
        // Red has at most three decimals, so six printed ones lose nothing and a test can compare
        // it exactly with the float of k / 1000.0. Entry 255 gives 0.255000.
        std::snprintf(line, sizeof line, "\t0.500000 %f 0.250000 1.000000\t;\t%d%s", k / 1000.0, k,
                      lineEnd);
        text += line;
    }
    return text;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// Rounding to six decimals moves a value by at most 5e-7; the tolerance of 5.1e-7 leaves a little
// for float rounding. The target starts with other table values and another AlphaScale than the
// source, so nothing can match by having been left alone.
TEST_F(ColormapFile, WrittenTablesReadBackToSixDecimals) {
    TableView source(0.0f);
    source.FillPattern();
    std::string path = PathOf("tables.cmp");
    ASSERT_EQ(ColormapFileWrite(path.c_str(), &source.view), 0);

    TableView target(-1.0f);
    target.view.AlphaScale = 0.3f;
    ASSERT_EQ(ColormapFileRead(&target.view, path.c_str()), 0);
    EXPECT_TRUE(MessageBoxHistory().empty());
    for (int k = 0; k < ViewTableSize; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(target.alpha[k], source.alpha[k], 5.1e-7);
        EXPECT_NEAR(target.red[k], source.red[k], 5.1e-7);
        EXPECT_NEAR(target.green[k], source.green[k], 5.1e-7);
        EXPECT_NEAR(target.blue[k], source.blue[k], 5.1e-7);
    }
    // AlphaScale is written but never read back.
    EXPECT_EQ(target.view.AlphaScale, 0.3f);
    // The cache depends on alpha, so loading a new table has to drop it.
    EXPECT_EQ(target.view.EmptyArray, nullptr);
}

TEST_F(ColormapFile, WriterLinesAndNumberFormats) {
    TableView source(0.0f);
    source.alpha[0] = 1.0f;
    source.green[0] = 0.5f;
    source.blue[0] = 0.25f;
    // This value and the 2/3 below need more than six decimals, which shows that the writer
    // rounds: 0.123457 and 0.666667, not 0.123456 and 0.666666.
    source.red[255] = 0.1234567f;
    source.alpha[255] = 2.0f / 3.0f;
    std::string path = PathOf("lines.cmp");
    ASSERT_EQ(ColormapFileWrite(path.c_str(), &source.view), 0);
    std::vector<std::string> lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 10u + 256u);

    const char *expected[] = {"", ";", "; Tesmar Colormap File", "; Volume Used: brain.vol"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i], expected[i]) << i;
    // "; Creation Date: " and the 24-character date, e.g. "Tue Mar  4 09:05:07 2025".
    ASSERT_EQ(lines[4].size(), 17u + 24u);
    EXPECT_EQ(lines[4].substr(0, 17), "; Creation Date: ");
    // The clock decides the text, so just the layout of the date is checked. It starts at column
    // 17, which puts the spaces after weekday and month at 17 + 3 and 17 + 7 and the colons at 17
    // + 13 and 17 + 16.
    EXPECT_EQ(lines[4][20], ' ');
    EXPECT_EQ(lines[4][24], ' ');
    EXPECT_EQ(lines[4][30], ':');
    EXPECT_EQ(lines[4][33], ':');
    EXPECT_EQ(lines[5], ";");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "AlphaScale 0.750000");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "ColorMap");
    EXPECT_EQ(lines[10], "\t1.000000 0.000000 0.500000 0.250000\t;\t0");
    EXPECT_EQ(lines[11], "\t0.000000 0.000000 0.000000 0.000000\t;\t1");
    EXPECT_EQ(lines[265], "\t0.666667 0.123457 0.000000 0.000000\t;\t255");
}

TEST_F(ColormapFile, WriterNamesNoVolumeWhenTheViewHasNone) {
    TableView source(0.0f);
    // HasVolume stays 1, so the writer has to go by the pointer itself. The label is still
    // written, with its trailing space and no name.
    source.view.Volume = nullptr;
    std::string path = PathOf("novolume.cmp");
    ASSERT_EQ(ColormapFileWrite(path.c_str(), &source.view), 0);
    std::vector<std::string> lines = Lines(ReadAll(path));
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[3], "; Volume Used: ");
}

TEST_F(ColormapFile, WriteFailuresAreReportedToTheCaller) {
    TableView source(0.5f);
    // Output through stdio is buffered, so on the full device an error may surface only when the
    // buffer is flushed or the file closed. A writer that checked nothing but the opening would
    // report success there.
    const std::string paths[] = {
        PathOf("missing-folder/tables.cmp"),  // cannot be created
        "/dev/full",                          // created, but every write fails
    };
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ColormapFileWrite(path.c_str(), &source.view), 1);
    }
    EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(ColormapFile, BlocksThatEndEarlyKeepWhatWasRead) {
    struct Case {
        const char *Name;
        std::string Text;
        // Values are stored one at a time as they are read. With "0.5 0.1" after 100 entries,
        // Complete is 100 and entry 100 keeps alpha 0.5 and red 0.1, while its green and blue stay
        // at the fill. No case stops later than red, so green and blue need no fields here.
        int Complete;     // entries 0..Complete-1 loaded whole
        float PartAlpha;  // alpha and red of entry Complete (-1: not read)
        float PartRed;
        bool Message;
    };
    const Case cases[] = {
        {"whole block", "ColorMap\n" + Entries(256), 256, -1, -1, false},
        {"whole block, CR LF line ends", "ColorMap\r\n" + Entries(256, "\r\n"), 256, -1, -1, false},
        {"whole block without the final line end", "ColorMap\n" + Entries(255) + "0.5 0.255 0.25 1",
         256, -1, -1, false},
        {"entries beyond 256 are not read", "ColorMap\n" + Entries(256) + "9 9 9 9\n", 256, -1, -1,
         false},
        {"ends after 100 entries", "ColorMap\n" + Entries(100), 100, -1, -1, true},
        {"short block followed by a keyword", "ColorMap\n" + Entries(100) + "AlphaScale 0.2\n", 100,
         -1, -1, true},
        {"ends inside an entry", "ColorMap\n" + Entries(100) + "0.5 0.1\n", 100, 0.5f, 0.1f, true},
        {"nan is no number", "ColorMap\n" + Entries(10) + "0.5 nan 0.25 1\n" + Entries(20), 10,
         0.5f, -1, true},
        {"inf is no number", "ColorMap\n" + Entries(10) + "inf 0 0 1\n" + Entries(20), 10, -1, -1,
         true},
        {"hexadecimal is no number", "ColorMap\n" + Entries(10) + "0.5 0x1p-1 0.25 1\n", 10, 0.5f,
         -1, true},
        {"decimal comma is no number", "ColorMap\n" + Entries(10) + "0,5 0 0 1\n", 10, -1, -1,
         true},
        {"trailing letters", "ColorMap\n" + Entries(10) + "0.5abc 0 0 1\n", 10, -1, -1, true},
        {"beyond a float", "ColorMap\n" + Entries(10) + "0.5 1e300 0 1\n", 10, 0.5f, -1, true},
        {"beyond a double", "ColorMap\n" + Entries(10) + "1e999 0 0 1\n", 10, -1, -1, true},
        {"double form feed ends the file", "ColorMap\n" + Entries(50) + "\f\f" + Entries(10), 50,
         -1, -1, true},
        {"empty block", "ColorMap\n", 0, -1, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        MessageBoxHistoryClear();
        std::string path = Write("short.cmp", c.Text);
        TableView target(-1.0f);
        ASSERT_EQ(ColormapFileRead(&target.view, path.c_str()), 0);
        for (int k = 0; k < ViewTableSize; ++k) {
            // With Complete at 256 no k equals it, so the part values of whole blocks are not
            // looked at.
            bool loaded = k < c.Complete;
            bool part = k == c.Complete;
            ASSERT_EQ(target.alpha[k], loaded ? 0.5f : part ? c.PartAlpha : -1.0f) << k;
            ASSERT_EQ(target.red[k], loaded ? static_cast<float>(k / 1000.0)
                                     : part ? c.PartRed
                                            : -1.0f)
                << k;
            ASSERT_EQ(target.green[k], loaded ? 0.25f : -1.0f) << k;
            ASSERT_EQ(target.blue[k], loaded ? 1.0f : -1.0f) << k;
        }
        EXPECT_EQ(target.view.AlphaScale, 0.75f);
        // The cache goes even for the empty block, which loads no entry: meeting the keyword is
        // enough.
        EXPECT_EQ(target.view.EmptyArray, nullptr);
        if (c.Message) {
            ASSERT_EQ(MessageBoxHistory().size(), 1u);
            EXPECT_EQ(MessageBoxHistory()[0].text, BadEntry);
            EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
        } else {
            EXPECT_TRUE(MessageBoxHistory().empty());
        }
    }
}

TEST_F(ColormapFile, SavedViewFileGivesItsColourMapOnly) {
    std::string text = "\n;\n; Tesmar View File\n; Volume Used: brain.vol\n;\n\n"
                       "RayTrace True\nLighting Off\nLight 0.1 0.2 0.3\n"
                       "AlphaScale 0.200000\n\n"
                       "ColorMap\n" +
                       Entries(256) + "\nColorMap\n" +
                       Entries(256, " 9\n") +  // a second block is never read
                       "TitleFont \"Arial\" 12 400 0 0 0\n";
    std::string path = Write("view.tvw", text);
    TableView target(-1.0f);
    // The opposite of the file's "Lighting Off", so a reader that obeyed the other keywords of a
    // view file would be caught below. AlphaScale, 0.2 in the file, is checked in the same way.
    target.view.Lighting = 1;
    ASSERT_EQ(ColormapFileRead(&target.view, path.c_str()), 0);
    EXPECT_TRUE(MessageBoxHistory().empty());
    EXPECT_EQ(target.alpha[0], 0.5f);
    EXPECT_EQ(target.red[255], 0.255f);
    EXPECT_EQ(target.blue[255], 1.0f);
    EXPECT_EQ(target.view.AlphaScale, 0.75f);
    EXPECT_EQ(target.view.Lighting, 1);
}

TEST_F(ColormapFile, FileWithoutATableSaysSoAndChangesNothing) {
    // None of these has a ColorMap keyword that the reader can reach: the first has no text, the
    // second has it inside a comment, and in the third the double form feed ends the file before a
    // complete table.
    const std::string texts[] = {
        "",
        "AlphaScale 0.5\n; ColorMap in a comment only\n",
        "Lighting Off\n\f\fColorMap\n" + Entries(256),
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text.substr(0, 30));
        MessageBoxHistoryClear();
        std::string path = Write("empty.cmp", text);
        TableView target(-1.0f);
        int32_t *cache = target.view.EmptyArray;
        ASSERT_EQ(ColormapFileRead(&target.view, path.c_str()), 0);
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text, BadEntry);
        for (int k = 0; k < ViewTableSize; ++k)
            ASSERT_TRUE(target.alpha[k] == -1.0f && target.red[k] == -1.0f) << k;
        // Alpha is unchanged, so the render cache is still good.
        EXPECT_EQ(target.view.EmptyArray, cache);
    }
}

TEST_F(ColormapFile, UnopenableFileIsLeftToTheCaller) {
    TableView target(-1.0f);
    EXPECT_EQ(ColormapFileRead(&target.view, PathOf("no-such.cmp").c_str()), 1);
    EXPECT_TRUE(MessageBoxHistory().empty());
    EXPECT_EQ(target.alpha[0], -1.0f);
    // A failed open must leave the cache in place too, since no table has changed.
    EXPECT_NE(target.view.EmptyArray, nullptr);
}

TEST_F(ColormapFile, BlockReadLeavesTheEndingTokenForTheCaller) {
    std::string path = Write("block.tvw", Entries(3) + "Lighting Off\n");
    FILE *file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    // ColormapBlockRead is called directly here, without ColormapFileRead around it, so the test
    // prepares the keyword table itself. The file likewise starts at the first entry, as if the
    // ColorMap keyword had already been read.
    KeywordTableInit();
    TableView target(-1.0f);
    EXPECT_EQ(ColormapBlockRead(file, &target.view), 3);
    // The token that ended the block stays in TokenText and is not put back into the file. A
    // caller must therefore handle it before reading on, because the next TokenRead already gives
    // "Off".
    EXPECT_STREQ(TokenText, "Lighting");
    EXPECT_EQ(TokenRead(file), 3);
    EXPECT_STREQ(TokenText, "Off");
    std::fclose(file);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, BadEntry);
}

// Files are written and read in the C locale even where the user's locale
// writes a decimal comma. The test builds such a locale from the system's
// locale sources into its own folder and is skipped where that is not
// possible.
TEST_F(ColormapFile, DecimalCommaLocaleChangesNothing) {
    std::string locales = PathOf("locales");
    ASSERT_EQ(mkdir(locales.c_str(), 0700), 0);
    std::string command =
        "localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "no locale with a decimal comma can be built here";
    // The C library looks for locales in this folder, so it has to be set before setlocale. Each
    // way out of the test clears it again.
    setenv("LOCPATH", locales.c_str(), 1);
    const char *set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (set == nullptr) {
        unsetenv("LOCPATH");
        GTEST_SKIP() << "the decimal-comma locale cannot be selected";
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5");  // the locale is really in force

    TableView source(0.0f);
    source.FillPattern();
    std::string path = PathOf("comma.cmp");
    // Both results are kept and asserted only after the C locale is back. A failing ASSERT returns
    // at once and would leave the decimal comma in force for later tests.
    int written = ColormapFileWrite(path.c_str(), &source.view);
    TableView target(-1.0f);
    int read = ColormapFileRead(&target.view, path.c_str());
    std::string text = ReadAll(path);

    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");

    ASSERT_EQ(written, 0);
    ASSERT_EQ(read, 0);
    EXPECT_NE(text.find("AlphaScale 0.750000\n"), std::string::npos);
    EXPECT_EQ(text.find(','), std::string::npos);
    EXPECT_TRUE(MessageBoxHistory().empty());
    for (int k = 0; k < ViewTableSize; ++k)
        ASSERT_NEAR(target.green[k], source.green[k], 5.1e-7) << k;
}
