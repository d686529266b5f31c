/*
 * Writes import templates to text files and reads them back, and feeds handwritten text to the
 * reader to pin down what it accepts. The fixture holds the template T that is read into and a
 * temporary directory for the files. Reading overlays T: a field that the text does not set keeps
 * its earlier value, so tests with several cases initialise T again before each one. Complaints
 * from the reader are checked through the message box history, which is cleared around every test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "formats/import_template_file.h"
#include "formats/raw_import.h"
#include "outcome_checks.h"
#include "platform/message_box.h"

namespace {

using fixture::MessageTexts;

class ImportTemplateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.Ok());
        MessageBoxHistoryClear();
        ImportTemplateInit(&T);
    }
    void TearDown() override {
        // T owns its name, whether that came from a file or is still null, so it is released here.
        std::free(T.Name);
        MessageBoxHistoryClear();
    }

    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before the reader opens it.
    void ReadText(const std::string &text) {
        std::string path = Dir.File("t.imp");
        std::ofstream(path) << text;
        ImportTemplateRead(&T, path.c_str());
    }

    fixture::TempDir Dir;
    ImportTemplate T;
};

TEST_F(ImportTemplateFileTest, WritesTheLinesAndReadsThemBack) {
    // The source is a separate template, so the values checked in T further down can have come
    // only from the file.
    ImportTemplate t;
    ImportTemplateInit(&t);
    t.Name = strdup("/data/CT_Head.RAW");
    t.Nx = 256;
    t.Ny = 128;
    t.Nz = 99;
    t.Signed = 1;
    // This minimum and the maximum below have exact binary values and survive being written with
    // six decimals, so they can be compared for equality after the round trip.
    t.Min = -1024.5f;
    t.Max = 3071.25f;
    t.Type = ImportShort;
    t.ByteSwap = 1;
    t.Offset = 512;
    // Set to the opposite of the default: T still has 1 after reading, which shows that the flag
    // is not in the file.
    t.WholeVolume = 0;
    std::string path = Dir.File("head.imp");
    ASSERT_EQ(ImportTemplateWrite(&t, path.c_str()), 0);

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 16u);
    // Entry 3 is a placeholder, because that line carries the creation date and is matched by
    // pattern instead.
    std::vector<std::string> expected = {"",
                                         ";",
                                         "; Tesmar Template File",
                                         "",
                                         ";",
                                         "",
                                         "Name = /data/CT_Head.RAW",
                                         "Nx = 256",
                                         "Ny = 128",
                                         "Nz = 99",
                                         "Signed = True",
                                         "Min = -1024.500000",
                                         "Max = 3071.250000",
                                         "Type = Short",
                                         "ByteSwap = True",
                                         "Offset = 512"};
    for (size_t i = 0; i < lines.size(); ++i)
        if (i != 3) {
            EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
        }
    // The date varies from run to run, so only its shape is checked: weekday, month, two-digit
    // day, time and four-digit year.
    EXPECT_TRUE(
        std::regex_match(lines[3], std::regex("; Creation Date: [A-Z][a-z]{2} [A-Z][a-z]{2} \\d\\d "
                                              "\\d\\d:\\d\\d:\\d\\d \\d{4}")))
        << lines[3];

    ImportTemplateRead(&T, path.c_str());
    EXPECT_STREQ(T.Name, "/data/CT_Head.RAW");
    EXPECT_EQ(T.Nx, 256);
    EXPECT_EQ(T.Ny, 128);
    EXPECT_EQ(T.Nz, 99);
    EXPECT_EQ(T.Signed, 1);
    EXPECT_EQ(T.Min, -1024.5f);
    EXPECT_EQ(T.Max, 3071.25f);
    EXPECT_EQ(T.Type, ImportShort);
    EXPECT_EQ(T.ByteSwap, 1);
    EXPECT_EQ(T.Offset, 512);
    EXPECT_EQ(T.WholeVolume, 1);  // not stored
    EXPECT_TRUE(MessageBoxHistory().empty());

    // Every type word round-trips.
    for (int type = ImportByte; type <= ImportAscii; ++type) {
        t.Type = type;
        ASSERT_EQ(ImportTemplateWrite(&t, path.c_str()), 0);
        // T still holds the type of the previous round, and no two successive types are equal, so
        // a word that failed to read would show up here.
        ImportTemplateRead(&T, path.c_str());
        EXPECT_EQ(T.Type, type);
    }
    std::free(t.Name);
}

// Keywords match in any case, the equals sign is optional, and ; and # start comments that run to
// the end of the line, so "; Nz = 5" does not replace the 30 before it. A keyword found where a
// value should be is not swallowed: "Type = Nx 3" reports the type and still sets Nx to 3. The
// same holds for "Signed Nx 5", and for a name left empty at the end of its line.
TEST_F(ImportTemplateFileTest, ReadsKeywordsValuesAndComments) {
    struct Case {
        const char *name;
        std::string text;
        // -1 for a dimension and 0 for the others are the initial values, so they mean that the
        // text left the field alone. Fractions are cut, 12.9 to 12, while 1e20 is too large and
        // leaves its field as it was.
        int nx, ny, nz, isSigned, type, swap, offset;
        // 0 and 255 are the initial range, expected wherever the text gives none.
        float min, max;
        const char *path;
        // In order, and empty when the text must be read in silence. "Volume" as a type brings a
        // message, but "Ushort" does not; both leave the type unchanged and the reading goes on.
        std::vector<std::string> messages;
    } cases[] = {
        {"any case",
         "nx = 10\nNY=20 nZ 30 ; Nz = 5\n# Offset = 9\n",
         10,
         20,
         30,
         0,
         0,
         0,
         0,
         0,
         255,
         nullptr,
         {}},
        {"integer is Long",
         "Type = integer\n",
         -1,
         -1,
         -1,
         0,
         ImportLong,
         0,
         0,
         0,
         255,
         nullptr,
         {}},
        {"booleans", "Signed = On ByteSwap = true", -1, -1, -1, 1, 0, 1, 0, 0, 255, nullptr, {}},
        {"boolean missing before a keyword",
         "Signed Nx 5 ByteSwap",
         5,
         -1,
         -1,
         0,
         0,
         0,
         0,
         0,
         255,
         nullptr,
         {}},
        {"numbers truncated",
         "Nx 12.9 Min -0.5 Max 2e3 Offset 7.7",
         12,
         -1,
         -1,
         0,
         0,
         0,
         7,
         -0.5f,
         2000,
         nullptr,
         {}},
        {"number out of range keeps the field",
         "Nx 1e20 Ny 1e400 Nz 4",
         -1,
         -1,
         4,
         0,
         0,
         0,
         0,
         0,
         255,
         nullptr,
         {}},
        {"a keyword in place of the type",
         "Type = Nx 3",
         3,
         -1,
         -1,
         0,
         0,
         0,
         0,
         0,
         255,
         nullptr,
         {"Error Loading Template: Invalid Type."}},
        {"invalid value word",
         "Type = Volume Nx 3",
         3,
         -1,
         -1,
         0,
         0,
         0,
         0,
         0,
         255,
         nullptr,
         {"Error Loading Template: Invalid Type."}},
        {"type word not in the table",
         "Type = Ushort Nx 3",
         3,
         -1,
         -1,
         0,
         0,
         0,
         0,
         0,
         255,
         nullptr,
         {}},
        {"unknown table words",
         "Ambient 3 Nx 2 True",
         2,
         -1,
         -1,
         0,
         0,
         0,
         0,
         0,
         255,
         nullptr,
         {"Unknown Token in Template File.", "Unknown Token in Template File."}},
        {"name keeps its case",
         "Name = /Data/Head.RAW Nx 1",
         1,
         -1,
         -1,
         0,
         0,
         0,
         0,
         0,
         255,
         "/Data/Head.RAW",
         {}},
        {"empty name keeps the next line",
         "Name = \nNx = 64\n",
         64,
         -1,
         -1,
         0,
         0,
         0,
         0,
         0,
         255,
         nullptr,
         {}},
        {"two form feeds end the file", "Nx 4\f\fNy 9", 4, -1, -1, 0, 0, 0, 0, 0, 255, nullptr, {}},
    };
    for (const auto &c : cases) {
        MessageBoxHistoryClear();
        std::free(T.Name);
        // Needed for each case, since a field that the text does not mention would otherwise still
        // show the previous case's value.
        ImportTemplateInit(&T);
        ReadText(c.text);
        EXPECT_EQ(T.Nx, c.nx) << c.name;
        EXPECT_EQ(T.Ny, c.ny) << c.name;
        EXPECT_EQ(T.Nz, c.nz) << c.name;
        EXPECT_EQ(T.Signed, c.isSigned) << c.name;
        EXPECT_EQ(T.Type, c.type) << c.name;
        EXPECT_EQ(T.ByteSwap, c.swap) << c.name;
        EXPECT_EQ(T.Offset, c.offset) << c.name;
        EXPECT_EQ(T.Min, c.min) << c.name;
        EXPECT_EQ(T.Max, c.max) << c.name;
        if (c.path)
            EXPECT_STREQ(T.Name, c.path) << c.name;
        else
            EXPECT_EQ(T.Name, nullptr) << c.name;
        EXPECT_EQ(MessageTexts(), c.messages) << c.name;
    }
}

// Whatever the data file's path holds, the template the program writes
// names it whole when read back, and the lines after it still count.
TEST_F(ImportTemplateFileTest, EveryPathReadsBackWhole) {
    // Each path is awkward for a format split at blanks: spaces, quotes, comment signs, an equals
    // sign. The drive path contains a real tab after "tab", a final backslash could be taken to
    // escape a closing quote, and the last path is 305 characters long.
    const std::string cases[] = {
        "/data/CT_Head.RAW",
        "/a b/c.raw",
        "/scans/\"best\" one.raw",
        "/q\"uote/x.raw",
        "C:\\Data\\tab\there.raw",
        "/d;e#f=g/h.raw",
        "\"",
        "/trailing\\",
        "/" + std::string(300, 'x') + ".raw",
    };
    for (const std::string &name : cases) {
        SCOPED_TRACE(name);
        ImportTemplate t;
        ImportTemplateInit(&t);
        t.Name = strdup(name.c_str());
        // Nx is written after the name, so reading 7 back shows that the reader found the true end
        // of the path.
        t.Nx = 7;
        const std::string path = Dir.File("path.imp");
        ASSERT_EQ(ImportTemplateWrite(&t, path.c_str()), 0);
        std::free(t.Name);
        std::free(T.Name);
        ImportTemplateInit(&T);
        ImportTemplateRead(&T, path.c_str());
        ASSERT_NE(T.Name, nullptr);
        EXPECT_EQ(std::string(T.Name), name);
        EXPECT_EQ(T.Nx, 7);
        EXPECT_TRUE(MessageBoxHistory().empty());
    }
}

// A quoted path may stand anywhere a plain one may: the file goes on after
// its closing quote, and an unclosed one runs to the end.
TEST_F(ImportTemplateFileTest, QuotedPathsAmongOtherWords) {
    // Inside quotes \" stands for a quote, so /a\"b is read as /a"b. The unclosed path takes in
    // the newline and the Nx line as well, which leaves Nx at -1. An empty pair of quotes gives no
    // name, and the next line is still read.
    struct Case {
        const char *text;
        const char *name;
        int nx;
    } cases[] = {
        {"Name = \"/x y/z.raw\" Nx 3\n", "/x y/z.raw", 3},
        {"Name=\"/a\\\"b\"\nNx = 4 ; comment\n", "/a\"b", 4},
        {"Name = \"/open end\nNx = 5\n", "/open end\nNx = 5\n", -1},
        {"Name = \"\"\nNx = 6\n", nullptr, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::free(T.Name);
        ImportTemplateInit(&T);
        ReadText(c.text);
        if (c.name)
            EXPECT_STREQ(T.Name, c.name);
        else
            EXPECT_EQ(T.Name, nullptr);
        EXPECT_EQ(T.Nx, c.nx);
    }
}

// A template that cannot be opened leaves T as it was, so Nx is still 5. Writing returns 1 on
// failure, against 0 on success. Neither shows a message, so a caller has to check the result of a
// write itself.
TEST_F(ImportTemplateFileTest, FilesThatCannotBeOpenedOrCreated) {
    T.Nx = 5;
    ImportTemplateRead(&T, Dir.File("missing.imp").c_str());
    EXPECT_EQ(T.Nx, 5);
    EXPECT_EQ(ImportTemplateWrite(&T, Dir.File("no/such/dir/t.imp").c_str()), 1);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

}  // namespace
