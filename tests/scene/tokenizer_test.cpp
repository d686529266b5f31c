/*
 * Checks the reader that splits a scene file into words and numbers. KeywordTableInit starts a
 * read by clearing the end flag; each TokenRead then leaves one token in the shared TokenText
 * buffer, and the keyword, number and copy functions work on that current token. Blanks, equals
 * signs and line ends separate tokens, comments run to the line end, and two form feeds in a row
 * end the input as the end of the file does. The last tests cover texts that need quotes to
 * survive a round trip.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scene/keyword_table.h"
#include "scene/tokenizer.h"

namespace {

// An anonymous temporary file holding the given bytes, positioned at start.
struct TextInput {
    // Null when the temporary file could not be made, so each test checks it before reading.
    FILE *File;
    explicit TextInput(const std::string &bytes) : File(std::tmpfile()) {
        if (File != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), File);
            // C requires a reposition between writing to a stream and reading from it; here it
            // also goes back to the first byte.
            std::rewind(File);
        }
    }
    ~TextInput() {
        if (File != nullptr) std::fclose(File);
    }
    // A copy would close the same file a second time.
    TextInput(const TextInput &) = delete;
    TextInput &operator=(const TextInput &) = delete;
};

// Reads up to the token of length 0 that marks the end. The start of the read belongs here,
// because a flag left over from an earlier file would make this one look exhausted.
std::vector<std::string> AllTokens(FILE *file) {
    std::vector<std::string> tokens;
    KeywordTableInit();
    // Bounded so that a tokenizer that never ends fails instead of hanging.
    for (int i = 0; i < 100; ++i) {
        int length = TokenRead(file);
        if (length == 0) break;
        EXPECT_EQ(length, TokenLength());
        // Stores a copy of the text, since the next read overwrites the buffer.
        tokens.push_back(TokenText);
    }
    return tokens;
}

}  // namespace

TEST(Tokenizer, SplitsTextIntoTokens) {
    struct Case {
        const char *Name;
        std::string Text;
        std::vector<std::string> Tokens;
    };
    const Case cases[] = {
        {"empty input", "", {}},
        {"only separators", " \t\r\n==\n", {}},
        {"equals sign separates", "Ambient=0.40 ; the ambient light\n", {"Ambient", "0.40"}},
        {"blanks, tabs and equals", "\t=a==b\t\n c", {"a", "b", "c"}},
        {"CR LF line ends", "Lighting\r\nOff\r\n", {"Lighting", "Off"}},
        {"comment to the line end", "a ;b c\nd", {"a", "d"}},
        {"hash comment ends a token", "a#x y\r\nb", {"a", "b"}},
        {"comment ends at CR", "; note\rx", {"x"}},
        {"comment running to the end", "a ; no line end", {"a"}},
        {"only a comment", "# nothing here", {}},
        {"end of file closes a token", "x", {"x"}},
        {"double form feed ends the input",
         "CropMin 0 0 0\f\fCropMax 9 9 9\n",
         {"CropMin", "0", "0", "0"}},
        {"double form feed right after a token", "a b\f\fc", {"a", "b"}},
        {"double form feed while skipping", "a \f\f b", {"a"}},
        {"form feed at the very end", "a\f", {"a"}},
        {"lone form feed", "\f", {}},
        {"form feed inside a token is dropped", "ab\fcd ef", {"abcd", "ef"}},
        {"form feed before a token is dropped", "\fx y", {"x", "y"}},
        {"form feed before a separator", "a\f b", {"a", "b"}},
        {"form feed before a comment", "a\f;c\nb", {"a", "b"}},
        {"double form feed inside a comment", "a ; c\f\f\nb", {"a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TextInput input(c.Text);
        ASSERT_NE(input.File, nullptr);
        EXPECT_EQ(AllTokens(input.File), c.Tokens);
        // The flag must be set whether the input ended at the end of the file or at a double form
        // feed.
        EXPECT_EQ(TokenAtEnd, 1);
    }
}

TEST(Tokenizer, NothingAfterADoubleFormFeedIsRead) {
    const std::string text = "CropMin 0 0 0\f\fCropMax 9 9 9\n";
    TextInput input(text);
    ASSERT_NE(input.File, nullptr);
    EXPECT_EQ(AllTokens(input.File).size(), 4u);
    // The position is 15: 13 characters of text and the two form feeds. The reader has not looked
    // at the byte after them.
    EXPECT_EQ(std::ftell(input.File), static_cast<long>(text.find("CropMax")));
    // Exhausted input stays exhausted until the next read starts.
    EXPECT_EQ(TokenRead(input.File), 0);
    EXPECT_STREQ(TokenText, "");
    // The extra read returned no token and must not have moved the file either.
    EXPECT_EQ(std::ftell(input.File), static_cast<long>(text.find("CropMax")));
}

TEST(Tokenizer, LongTokenKeepsItsFirst255Characters) {
    std::string word;
    for (int i = 0; i < 300; ++i) word += static_cast<char>('a' + i % 26);
    TextInput input(word + " next");
    ASSERT_NE(input.File, nullptr);
    KeywordTableInit();
    ASSERT_EQ(TokenRead(input.File), TOKEN_MAX_LENGTH);
    EXPECT_EQ(std::string(TokenText), word.substr(0, TOKEN_MAX_LENGTH));
    // The 45 letters beyond the limit are read and dropped. Otherwise they would come back here as
    // a token of their own.
    ASSERT_EQ(TokenRead(input.File), 4);
    EXPECT_STREQ(TokenText, "next");
}

// The flag can be set together with a valid token: b is returned although the end of the file
// closed it. A reader must use the token before it acts on the flag; only the call after that
// returns 0.
TEST(Tokenizer, EndFlagMarksATokenThatTheEndClosed) {
    TextInput input("a b");
    ASSERT_NE(input.File, nullptr);
    KeywordTableInit();
    int atEnd = 0;
    EXPECT_EQ(TokenNext(input.File, &atEnd), 1);
    EXPECT_EQ(atEnd, 0);
    EXPECT_EQ(TokenNext(input.File, &atEnd), 1);
    EXPECT_STREQ(TokenText, "b");
    EXPECT_EQ(atEnd, 1);
    EXPECT_EQ(TokenNext(input.File, &atEnd), 0);

    // A new read starts afresh on another file.
    TextInput next("c");
    ASSERT_NE(next.File, nullptr);
    KeywordTableInit();
    EXPECT_EQ(TokenRead(next.File), 1);
    EXPECT_STREQ(TokenText, "c");
}

// The function has three outcomes: a boolean word sets the output and returns null, a command word
// is returned with the output unchanged, and anything else, the end of input included, returns
// null and changes nothing.
TEST(Tokenizer, ReadBoolTakesOnlyBooleanWords) {
    struct Case {
        const char *Text;
        int ReturnedCode;  // 0: nothing returned
        int Out;           // -1: left unchanged
    };
    const Case cases[] = {
        {"True", 0, 1},
        {"on", 0, 1},
        {"FALSE", 0, 0},
        {"Off", 0, 0},
        {"Lighting", KwLighting, -1},  // a command: handed back, not consumed
        {"ndim", KwNdim, -1},
        {"High", 0, -1},  // a value word, but no boolean
        {"1", 0, -1},
        {"banana", 0, -1},
        {"", 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        TextInput input(c.Text);
        ASSERT_NE(input.File, nullptr);
        KeywordTableInit();
        int out = -1;
        KeywordEntry *entry = TokenReadBool(input.File, &out);
        // No keyword has the code 0, so 0 can stand for a null entry.
        EXPECT_EQ(entry ? entry->Code : 0, c.ReturnedCode);
        EXPECT_EQ(out, c.Out);
    }
}

TEST(Tokenizer, CommandWordMetByReadBoolStaysTheCurrentToken) {
    TextInput input("Lighting Off");
    ASSERT_NE(input.File, nullptr);
    KeywordTableInit();
    int out = 7;
    KeywordEntry *entry = TokenReadBool(input.File, &out);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Code, KwLighting);
    // The caller can act on the command without reading again. The next call moves on to Off and
    // stores 0.
    EXPECT_EQ(TokenKeyword(), entry);
    EXPECT_EQ(TokenReadBool(input.File, &out), nullptr);
    EXPECT_EQ(out, 0);
}

// A text without a leading number still succeeds, with the value 0. The result is 0 only for
// numbers a double cannot hold, whether too large, like 1e999, or too small, like 1e-400.
TEST(Tokenizer, ToNumberTakesTheLeadingDecimalNumber) {
    struct Case {
        const char *Text;
        double Value;
        int Result;
    };
    const Case cases[] = {
        {"0.40", 0.40, 1},     {"-3.5e2", -350.0, 1},
        {"+2", 2.0, 1},        {".5", 0.5, 1},
        {"5.", 5.0, 1},        {"12abc", 12.0, 1},
        {"1e", 1.0, 1},  // an exponent needs a digit
        {"1E+", 1.0, 1},       {"2E-1x", 0.2, 1},
        {"1,5", 1.0, 1},  // never a decimal comma, whatever the locale
        {"abc", 0.0, 1},       {"", 0.0, 1},
        {"-", 0.0, 1},         {".", 0.0, 1},
        {"nan", 0.0, 1},       {"inf", 0.0, 1},
        {"-Infinity", 0.0, 1}, {"0x1A", 0.0, 1},  // hexadecimal is not read: only its leading 0
        {"1e999", 0.0, 0},     {"-1e999", 0.0, 0},
        {"1e-400", 0.0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        // Starts at a value that no row expects, which shows that the output is written in the
        // failing rows too.
        double value = 99.0;
        EXPECT_EQ(TokenToNumber(c.Text, &value), c.Result);
        EXPECT_DOUBLE_EQ(value, c.Value);
    }
}

// Stricter than the conversion above: 12abc is refused here, where TokenToNumber takes the 12.
TEST(Tokenizer, IsNumberWantsTheWholeToken) {
    struct Case {
        const char *Text;
        int Result;
        double Value;
    };
    const Case cases[] = {
        {"0.500000", 1, 0.5}, {"-1e5", 1, -1e5}, {"7", 1, 7.0},   {"12abc", 0, 0.0},
        {"0x10", 0, 0.0},     {"nan", 0, 0.0},   {"inf", 0, 0.0}, {"1e999", 0, 0.0},
        {"-", 0, 0.0},        {"", 0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        double value = 0.0;
        EXPECT_EQ(TokenIsNumber(c.Text, &value), c.Result);
        EXPECT_DOUBLE_EQ(value, c.Value);
    }
}

TEST(Tokenizer, CopyNeedsRoomForTheTerminatingZero) {
    TextInput input("abc");
    ASSERT_NE(input.File, nullptr);
    KeywordTableInit();
    ASSERT_EQ(TokenRead(input.File), 3);
    struct Case {
        int Capacity;
        int Result;
        const char *Copied;
    };
    // The capacity counts the closing zero, so abc needs 4. When the room is too small the target
    // keeps its old text; nothing is cut to fit.
    const Case cases[] = {{4, 1, "abc"}, {10, 1, "abc"}, {3, 0, "xy"}, {0, 0, "xy"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Capacity);
        char dst[10] = "xy";
        EXPECT_EQ(TokenCopy(dst, c.Capacity), c.Result);
        EXPECT_STREQ(dst, c.Copied);
    }
}

TEST(Tokenizer, KeywordAndNumberOfTheCurrentToken) {
    TextInput input("lighting 0.25");
    ASSERT_NE(input.File, nullptr);
    KeywordTableInit();
    ASSERT_GT(TokenRead(input.File), 0);
    KeywordEntry *entry = TokenKeyword();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Code, KwLighting);
    ASSERT_GT(TokenRead(input.File), 0);
    // The same token can be tried as a keyword and then as a number, because a failed lookup does
    // not consume it.
    EXPECT_EQ(TokenKeyword(), nullptr);
    double value = 0.0;
    EXPECT_EQ(TokenNumber(&value), 1);
    EXPECT_DOUBLE_EQ(value, 0.25);
}

// Quoting is only for the texts the plain tokenizer would split or cut, and
// what TokenQuote writes TokenReadText gives back whole, plain or quoted.
TEST(Tokenizer, QuotedTextsReadBackWhole) {
    struct Case {
        std::string Text;
        bool Quoted;
    };
    // The last row is one character longer than the plain limit of 255, so it needs quotes
    // although it has no separator. A backslash alone does not call for quotes.
    const Case cases[] = {
        {"/data/head.raw", false},
        {"C:\\data\\x.raw", false},
        {"a b", true},
        {"tab\there", true},
        {"x=y", true},
        {"a;b#c", true},
        {"say \"hi\"", true},
        {"end\\", false},
        {"line\nend", true},
        {std::string(256, 'w'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string written = TokenQuote(c.Text);
        EXPECT_EQ(written != c.Text, c.Quoted) << written;
        // The word that follows shows that reading stops right at the end of the text.
        TextInput input(written + " next");
        ASSERT_NE(input.File, nullptr);
        KeywordTableInit();
        std::string text;
        // The result tells the two forms apart: 2 for a quoted text, 1 for a plain one.
        EXPECT_EQ(TokenReadText(input.File, &text), c.Quoted ? 2 : 1);
        EXPECT_EQ(text, c.Text);
        // A quoted text leaves the current token empty, so its content cannot be taken for a
        // keyword.
        EXPECT_EQ(std::string(TokenText), c.Quoted ? "" : c.Text);
        ASSERT_EQ(TokenReadText(input.File, &text), 1);
        EXPECT_EQ(text, "next");
    }
    // An empty text is written as nothing at all, not as a pair of quotes.
    EXPECT_EQ(TokenQuote(""), "");
}
