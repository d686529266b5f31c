/*
 * Checks the table that turns a word of a scene file into its numeric code. Known words are looked
 * up in several spellings, and the hash is also tested on its own against fixed bucket numbers. A
 * lookup upper-cases its argument in place, so the tests hand it writable copies instead of string
 * literals. Words that share a bucket must all stay reachable, and a near miss must come back as
 * null. KeywordTableInit also resets the tokenizer's end flag, which ties the two modules
 * together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/keyword_table.h"
#include "scene/tokenizer.h"

namespace {

// The code is a literal number and not a Kw constant, so a table entry whose code changes shows as
// a failure. Two words may share a code: Long and integer both have 268.
struct WordCode {
    const char *Word;
    int Code;
};

// Every word the files use, with the code the readers switch on. A typo in
// the table shows as a word that is not found or finds the wrong code.
const WordCode kAllKeywords[] = {
    {"Begin", 1},
    {"End", 2},
    {"Lighting", 3},
    {"Light", 4},
    {"AutoRender", 5},
    {"Interpolate", 6},
    {"ColorMap", 7},
    {"QuantMethod", 8},
    {"GradMethod", 9},
    {"Translation", 10},
    {"Scale", 11},
    {"RotationMat", 12},
    {"Ambient", 13},
    {"BackgroundColor", 14},
    {"WallColor", 15},
    {"WallOpacity", 16},
    {"WallReflectance", 17},
    {"SurfaceScale", 18},
    {"PixmapBlockSize", 19},
    {"Perspective", 20},
    {"CropMin", 21},
    {"CropMax", 22},
    {"WallPlanes", 23},
    {"SlicePlanes", 24},
    {"SliceDir", 25},
    {"SliceValid", 26},
    {"RayTrace", 27},
    {"KeyFrame", 28},
    {"Loop", 29},
    {"Bounce", 30},
    {"FramesPerSecond", 31},
    {"WindowSize", 32},
    {"Refine", 33},
    {"OverSample", 34},
    {"AlphaScale", 35},
    {"SectionPlane", 36},
    {"AnimateDataset", 38},
    {"FramesPerDataset", 39},
    {"BounceData", 40},
    {"IsosurfaceLevel", 41},
    {"UserSliceDirection", 42},
    {"VolumeMode", 43},
    {"IsosurfaceMode", 44},
    {"SliceMode", 45},
    {"FloatingPoint", 46},
    {"AxesLabelFont", 48},
    {"AxesNumFont", 49},
    {"TitleFont", 50},
    {"SubtitleFont", 51},
    {"CommentFont", 52},
    {"TitleRect", 53},
    {"SubtitleRect", 54},
    {"CommentRect", 55},
    {"TitleText", 56},
    {"SubtitleText", 57},
    {"CommentText", 64},
    {"AxisXText", 65},
    {"AxisYText", 66},
    {"AxisZText", 67},
    {"AxesMode", 68},
    {"AnnotationMode", 69},
    {"AxesNumFormat", 70},
    {"AxisXSpec", 71},
    {"AxisYSpec", 72},
    {"AxisZSpec", 73},
    {"Nx", 128},
    {"Ny", 129},
    {"Nz", 130},
    {"Signed", 131},
    {"Max", 132},
    {"Min", 133},
    {"Type", 134},
    {"ByteSwap", 136},
    {"Name", 137},
    {"Offset", 138},
    {"ndim", 144},
    {"dim1", 145},
    {"dim2", 146},
    {"dim3", 147},
    {"nspace", 148},
    {"veclen", 149},
    {"data", 150},
    {"field", 151},
    {"min_ext", 154},
    {"max_ext", 155},
    {"label", 156},
    {"unit", 157},
    {"min_val", 158},
    {"max_val", 159},
    {"variable", 160},
    {"coord", 161},
    {"file", 162},
    {"filetype", 163},
    {"skip", 164},
    {"stride", 165},
    {"True", 256},
    {"False", 257},
    {"On", 258},
    {"Off", 259},
    {"Standard", 260},
    {"OctTree", 261},
    {"OctTreeErrDiff", 262},
    {"Low", 263},
    {"Normal", 264},
    {"High", 265},
    {"Byte", 266},
    {"Short", 267},
    {"Long", 268},
    {"integer", 268},
    {"Float", 269},
    {"Double", 270},
    {"Ascii", 271},
    {"X", 272},
    {"Y", 273},
    {"Z", 274},
    {"Volume", 275},
    {"Slice", 276},
    {"Isosurface", 277},
    {"User1", 278},
    {"User2", 279},
    {"User3", 280},
    {"unformatted", 281},
    {"binary", 282},
    {"uniform", 283},
    {"rectilinear", 284},
    {"irregular", 285},
    {"StandardErrDiff", 286},
};
// The size of the array divided by the size of one row is the number of rows. When KEYWORD_COUNT
// changes, the rows above must follow, or the test does not compile.
static_assert(sizeof kAllKeywords / sizeof kAllKeywords[0] == KEYWORD_COUNT,
              "every keyword is listed once");

// Changes only the ASCII letters A to Z, so the locale has no say and the underscore in min_ext
// stays as it is.
std::string Lower(const char *word) {
    std::string s(word);
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Gives the spelling that the expected bucket numbers below are worked out for.
std::string Upper(const char *word) {
    std::string s(word);
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Takes the word by value because the lookup writes upper-case letters into it. No code listed
// above is negative, so -1 can stand for a word that is not found.
int CodeOf(std::string word) {
    KeywordEntry *entry = KeywordLookup(&word[0]);
    return entry ? entry->Code : -1;
}

}  // namespace

TEST(KeywordTable, EveryWordFindsItsCodeWhateverItsCase) {
    KeywordTableInit();
    for (const WordCode &k : kAllKeywords) {
        SCOPED_TRACE(k.Word);
        EXPECT_EQ(CodeOf(k.Word), k.Code);
        EXPECT_EQ(CodeOf(Lower(k.Word)), k.Code);
        EXPECT_EQ(CodeOf(Upper(k.Word)), k.Code);
    }
}

TEST(KeywordTable, WordsSharingABucketAreAllFound) {
    // Independently computed buckets: these names collide in the table.
    struct Case {
        // Shorter groups are filled up with nullptr, which the loop skips.
        const char *Words[5];
        int Bucket;
    };
    const Case cases[] = {
        {{"Lighting", "Min", "data", "True", nullptr}, 27},
        {{"Light", "AxisYText", "Z", "User2", "StandardErrDiff"}, 90},
        {{"AxisXText", "integer", "binary", nullptr, nullptr}, 74},
        {{"Begin", "End", nullptr, nullptr, nullptr}, 96},
    };
    KeywordTableInit();
    for (const Case &c : cases) {
        for (const char *word : c.Words) {
            if (word == nullptr) continue;
            SCOPED_TRACE(word);
            // For END the sum is 4 * 69 + 2 * 78 + 68 = 500, and 500 modulo 101 is bucket 96.
            EXPECT_EQ(KeywordHash(Upper(word).c_str()), c.Bucket);
            // The lookup gets a copy, so word keeps its mixed case for the comparison with the
            // entry's name.
            std::string text = word;
            KeywordEntry *entry = KeywordLookup(&text[0]);
            ASSERT_NE(entry, nullptr);
            EXPECT_STREQ(entry->Name, word);
        }
    }
}

TEST(KeywordTable, IntegerAndLongAreTwoEntriesOfOneCode) {
    // Neither word is spelled as in the table, yet the names checked below are the table's own
    // spellings.
    std::string integer = "INTEGER", lng = "long";
    KeywordEntry *a = KeywordLookup(&integer[0]);
    KeywordEntry *b = KeywordLookup(&lng[0]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Code, KwLong);
    EXPECT_EQ(b->Code, KwLong);
    EXPECT_STREQ(a->Name, "integer");
    EXPECT_STREQ(b->Name, "Long");
}

// The sum is kept in 32 bits. Forty Z give 90 * (2^40 - 1), which wraps to 2^32 - 90, and that is
// 79 modulo 101. Forty bytes of -23 wrap to 23 in the same way. Read as unsigned, \xE9 would be
// 233 and land in bucket 31 instead of 45.
TEST(KeywordTable, HashIsDoublingSumOfSignedBytesModulo101) {
    struct Case {
        const char *Word;
        int Bucket;
    };
    const Case cases[] = {
        {"", 0},
        {"A", 65},
        {"AB", 95},    // 2 * 65 + 66 = 196
        {"\xE9", 45},  // -23 as a signed byte, wrapped to 2^32 - 23
        {"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", 79},  // wraps past 2^31
        {"\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"
         "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9",
         23},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Word);
        EXPECT_EQ(KeywordHash(c.Word), c.Bucket);
    }
}

TEST(KeywordTable, OtherWordsAreNotFound) {
    // The near misses lack the last letter, have one too many or have a blank for the underscore,
    // so a lookup that matched only a prefix would show.
    const char *words[] = {
        "",
        "0.40",
        "Lightin",
        "Lightings",
        "ColorMapX",
        "min ext",
        "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
        "\xE9\xE9\xE9",
    };
    KeywordTableInit();
    for (const char *word : words) {
        SCOPED_TRACE(word);
        EXPECT_EQ(CodeOf(word), -1);
    }
}

TEST(KeywordTable, LookupUpperCasesTheWordInPlace) {
    char word[] = "min_ext";
    KeywordEntry *entry = KeywordLookup(word);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Code, KwMinExt);
    EXPECT_STREQ(word, "MIN_EXT");

    // The word is changed even when the lookup fails, so a caller that needs the original spelling
    // must keep a copy.
    char unknown[] = "banana";
    EXPECT_EQ(KeywordLookup(unknown), nullptr);
    EXPECT_STREQ(unknown, "BANANA");
}

TEST(KeywordTable, InitClearsTheEndOfTheLastRead) {
    TokenAtEnd = 1;
    KeywordTableInit();
    EXPECT_EQ(TokenAtEnd, 0);
}
