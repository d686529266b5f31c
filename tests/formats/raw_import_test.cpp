/*
 * Checks the raw importer, which turns headerless binary or ASCII data into a Volume as an
 * ImportTemplate describes it. A test writes its bytes to a temporary file, gets a template for it
 * from the fixture, sets type, range, offset or byte order, and calls ImportReadVolume, one of the
 * slice readers, or ImportSurvey, which fills in the range. Results are judged by the voxels, the
 * volume list, the message boxes and the busy state. That state is global, so the fixture resets
 * it around each test, and the case loops clear the message history wherever a row may show a box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/busy.h"
#include "fixture_files.h"
#include "formats/raw_import.h"
#include "formats/read_failure.h"
#include "globals.h"
#include "outcome_checks.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

using fixture::Bytes;
using fixture::MessageTexts;
using fixture::Voxels;

// Worded slightly differently from SurveyError, so a test can tell whether the import or the
// survey reported the fault.
const char *const ReadError =
    "An error occurred while reading the file.  The dimensions given may be invalid.";
const char *const SurveyError =
    "An error occurred reading the file.  The dimensions given may be incorrect.";

// The bits are copied into an integer of the same size, so that the byte order is set by PutU32
// and not by the machine running the test.
void PutF32(Bytes &b, float f, bool bigEndian) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    fixture::PutU32(b, bits, bigEndian);
}

// Written as two 32-bit halves. Big-endian puts the high half first: 1.0 is 0x3FF0000000000000, so
// its file bytes start with 3F F0.
void PutF64(Bytes &b, double d, bool bigEndian) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    uint32_t lo = static_cast<uint32_t>(bits), hi = static_cast<uint32_t>(bits >> 32);
    if (bigEndian) {
        fixture::PutU32(b, hi, true);
        fixture::PutU32(b, lo, true);
    } else {
        fixture::PutU32(b, lo);
        fixture::PutU32(b, hi);
    }
}

// Owns the templates handed out during a test, so a test body never frees them. Keep is the one
// volume present at the start and serves to show whether a failed import touched the list.
class RawImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.Ok());
        VolumeCloseAll();
        BusyReset();
        MessageBoxHistoryClear();
        Keep = VolumeCreate(2, 2, 2, "keep.vol");
        ASSERT_NE(Keep, nullptr);
    }
    void TearDown() override {
        BusyStopAtPoll(0);
        VolumeCloseAll();
        MessageBoxHistoryClear();
        BusyReset();
        // The name comes from strdup and the template from new, so each is released in its own
        // way.
        for (ImportTemplate *t : Made) {
            std::free(t->Name);
            delete t;
        }
    }

    // A template of the data file, owned by the fixture.
    ImportTemplate *Template(const std::string &name, const Bytes &data, int nx, int ny, int nz,
                             int type) {
        // The same name may be used again within a test; the file is then overwritten, so a loop
        // can call this once for each row. Earlier templates of that name see the new contents.
        std::string path = Dir.File(name);
        fixture::WriteFile(path, data);
        ImportTemplate *t = new ImportTemplate;
        // Gives every field its default before the few set below. Tests rely on this for the
        // offset, the range and the byte order they do not mention.
        ImportTemplateInit(t);
        t->Name = strdup(path.c_str());
        t->Nx = nx;
        t->Ny = ny;
        t->Nz = nz;
        t->Type = type;
        Made.push_back(t);
        return t;
    }

    // The default range of 0 to 255 stays in force, so whole numbers from 0 to 255 come out as
    // voxels unchanged, which keeps the expected lists of the ASCII tests readable.
    ImportTemplate *Text(const std::string &text, int nx, int ny, int nz) {
        Bytes b;
        fixture::PutText(b, text);
        return Template("data.txt", b, nx, ny, nz, ImportAscii);
    }

    // Besides the list and the busy message, the menus must be enabled again; an import that
    // returned early without ending its busy state would show here.
    void ExpectUntouched(const std::string &what) {
        EXPECT_EQ(VolumeList, Keep) << what;
        EXPECT_EQ(Keep->Prev, nullptr) << what;
        EXPECT_EQ(Keep->Next, nullptr) << what;
        EXPECT_TRUE(BusyMessageText().empty()) << what;
        EXPECT_FALSE(BusyMenusDisabled()) << what;
    }

    fixture::TempDir Dir;
    Volume *Keep = nullptr;
    std::vector<ImportTemplate *> Made;
};

// Voxels are (value - Min) * 255 / (Max - Min), clamped to 0 and 255 and cut off to a whole
// number. The same bytes are often read both signed and unsigned, so that only the flag can
// explain the difference.
TEST_F(RawImportTest, BinaryTypesSignednessAndByteOrder) {
    struct Case {
        const char *name;
        int type, isSigned, swap;
        float min, max;
        Bytes data;
        std::vector<int> expected;
    };
    std::vector<Case> cases;
    {
        Bytes b;
        // 0xFFFD is 65533 unsigned, above the range and so 255, but -3 signed, below the range and
        // so 0.
        for (unsigned v : {500u, 1001u, 0u, 0xFFFDu}) fixture::PutU16(b, v);
        cases.push_back({"unsigned short", ImportShort, 0, 0, 0, 1000, b, {127, 255, 0, 255}});
        cases.push_back({"signed short", ImportShort, 1, 0, 0, 1000, b, {127, 255, 0, 0}});
    }
    {
        Bytes b;
        // With the range -1000 to 1000, 250 is 1250 of 2000 and gives 159, and -3 is 997 of 2000
        // and gives 127.
        for (unsigned v : {500u, 1000u, 250u, 0xFFFDu}) fixture::PutU16(b, v, true);
        cases.push_back(
            {"big-endian signed short", ImportShort, 1, 1, -1000, 1000, b, {191, 255, 159, 127}});
    }
    {
        Bytes b;
        // Signed, 0x80000000 is the lowest value and gives 0, and 0x01000000 lies just far enough
        // above zero to give 128. Read in the wrong byte order it would be 1 and give 127.
        for (uint32_t v : {0xFFFFFFFFu, 0x80000000u, 0u, 0x01000000u}) fixture::PutU32(b, v, true);
        cases.push_back(
            {"big-endian unsigned long", ImportLong, 0, 1, 0, 4294967295.0f, b, {255, 127, 0, 0}});
        cases.push_back({"big-endian signed long",
                         ImportLong,
                         1,
                         1,
                         -2147483648.0f,
                         2147483647.0f,
                         b,
                         {127, 0, 127, 128}});
    }
    {
        // Signed, 0x80 is -128 and gives 0, and 0xFF is -1 and gives 127.
        Bytes b = {0x80, 0x7F, 0x00, 0xFF};
        cases.push_back({"signed bytes", ImportByte, 1, 0, -128, 127, b, {0, 255, 128, 127}});
        cases.push_back({"unsigned bytes", ImportByte, 0, 0, 0, 255, b, {128, 127, 0, 255}});
    }
    for (bool big : {false, true}) {
        Bytes b;
        // NaN has no place in the range and is expected as voxel 0.
        for (float f : {0.5f, 2.0f, -1.0f, std::nanf("")}) PutF32(b, f, big);
        cases.push_back(
            {big ? "big-endian floats" : "floats", ImportFloat, 0, big, 0, 1, b, {127, 255, 0, 0}});
        Bytes d;
        for (double v : {0.5, 1.0 + 1e-9, -1.0, 0.25}) PutF64(d, v, big);
        cases.push_back({big ? "big-endian doubles" : "doubles",
                         ImportDouble,
                         0,
                         big,
                         0,
                         1,
                         d,
                         {127, 255, 0, 63}});
    }
    for (const Case &c : cases) {
        ImportTemplate *t = Template("data.raw", c.data, 2, 2, 1, c.type);
        t->Signed = c.isSigned;
        t->ByteSwap = c.swap;
        t->Min = c.min;
        t->Max = c.max;
        Volume *v = ImportReadVolume(t);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(Voxels(v), c.expected) << c.name;
        // The volume takes its range from the template, not from the data: the unsigned shorts
        // reach 65533 but DataMax stays 1000.
        EXPECT_EQ(v->DataMin, c.min) << c.name;
        EXPECT_EQ(v->DataMax, c.max) << c.name;
        EXPECT_TRUE(MessageBoxHistory().empty()) << c.name;
        VolumeClose(v);
    }
}

// The odd header length puts the shorts at odd file positions. The range 0 to 51 makes a step of
// 10 exactly 50 voxel units, since 255 / 51 is 5.
TEST_F(RawImportTest, OffsetLayersAndTemplateCopy) {
    // 7 bytes of header, then three 2 x 1 layers of shorts.
    Bytes b = {9, 9, 9, 9, 9, 9, 9};
    for (unsigned v : {0u, 10u, 20u, 30u, 40u, 50u}) fixture::PutU16(b, v);
    ImportTemplate *t = Template("Layers.RAW", b, 2, 1, 3, ImportShort);
    t->Offset = 7;
    t->Min = 0;
    t->Max = 51;
    Volume *v = ImportReadVolume(t);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Voxels(v), (std::vector<int>{0, 50, 100, 150, 200, 250}));
    EXPECT_EQ(VolumeList, v);
    EXPECT_EQ(v->Next, Keep);
    EXPECT_STREQ(v->Name, "layers.raw");
    ASSERT_NE(v->Template, nullptr);
    // The volume keeps its own copy of the template, name included: the pointers differ while the
    // text is the same. Each side can therefore free its own.
    EXPECT_NE(v->Template->Name, t->Name);
    EXPECT_STREQ(v->Template->Name, t->Name);
    EXPECT_EQ(v->Template->Offset, 7);
    EXPECT_EQ(v->Template->Type, ImportShort);

    // One layer holds Nx * Ny = 2 bytes.
    unsigned char layer[2];
    struct {
        int k, ok;
        std::vector<int> expected;
    } slices[] = {{0, 1, {0, 50}}, {2, 1, {200, 250}}, {3, 0, {}}, {-1, 0, {}}};
    // Layers count from 0, so with Nz = 3 both 3 and -1 are refused with 0. Layer 2 also has to
    // skip the header, as the whole import does.
    for (const auto &s : slices) {
        EXPECT_EQ(ImportReadSlice(layer, t, s.k), s.ok) << s.k;
        if (s.ok) {
            EXPECT_EQ(std::vector<int>(layer, layer + 2), s.expected) << s.k;
        }
    }
}

// Whatever goes wrong, the result is null and the list is as before. Data that ends too soon gives
// one box, whether a layer or a group of values is cut: the first row has 7 of 8 bytes, the second
// 5 of 8. Invalid dimensions give no box and no noted failure.
TEST_F(RawImportTest, FailuresLeaveTheListAsItWas) {
    struct Case {
        const char *name;
        Bytes data;
        int nx, ny, nz, type, offset;
        bool missingFile;
        std::vector<std::string> messages;
    } cases[] = {
        {"short last layer", Bytes(2 * 2 * 2 - 1, 1), 2, 2, 2, ImportByte, 0, false, {ReadError}},
        {"short within a chunk of shorts",
         Bytes(5, 1),
         2,
         2,
         1,
         ImportShort,
         0,
         false,
         {ReadError}},
        {"offset past the end", Bytes(4, 1), 2, 2, 1, ImportByte, 10, false, {ReadError}},
        {"negative offset", Bytes(4, 1), 2, 2, 1, ImportByte, -4, false, {ReadError}},
        // Noted for the opener to say instead (checked below).
        {"missing file", Bytes(), 2, 2, 1, ImportByte, 0, true, {}},
        {"invalid dimensions", Bytes(4, 1), 2, 0, 1, ImportByte, 0, false, {}},
        {"unknown type", Bytes(4, 1), 2, 2, 1, 9, 0, false, {ReadError}},
    };
    for (const auto &c : cases) {
        MessageBoxHistoryClear();
        ImportTemplate *t = Template("bad.raw", c.data, c.nx, c.ny, c.nz, c.type);
        t->Offset = c.offset;
        // Template has just written the file, so it has to be taken away again.
        if (c.missingFile) std::remove(t->Name);
        // The noted failure outlives a call, so it is cleared for the check below to see only what
        // this import noted.
        ReadFailureClear();
        EXPECT_EQ(ImportReadVolume(t), nullptr) << c.name;
        EXPECT_EQ(MessageTexts(), c.messages) << c.name;
        EXPECT_EQ(ReadFailureLast().Kind, c.missingFile ? ReadFailureOpen : ReadFailureNone)
            << c.name;
        if (!c.messages.empty()) {
            // The type field also carries button flags; the mask leaves only the icon bits to
            // compare.
            EXPECT_EQ(MessageBoxHistory()[0].type & MB_ICONMASK, MB_ICONWARNING) << c.name;
        }
        ExpectUntouched(c.name);
    }
}

// The files hold three layers, and a stop as late as the third poll must still throw away
// everything read so far. If an import polled less often than stopAt, it would succeed and the
// null check would fail.
TEST_F(RawImportTest, StopLeavesTheListAsItWas) {
    struct Case {
        const char *name;
        int type;
        int stopAt;
    } cases[] = {{"binary first poll", ImportByte, 1},
                 {"binary last poll", ImportByte, 3},
                 {"ascii second poll", ImportAscii, 2}};
    for (const auto &c : cases) {
        MessageBoxHistoryClear();
        Bytes b;
        if (c.type == ImportAscii)
            fixture::PutText(b, "1 2 3 4 5 6 7 8 9 10 11 12");
        else
            b = Bytes(12, 5);
        ImportTemplate *t = Template("stop.raw", b, 2, 2, 3, c.type);
        // Armed just before the import, so that the count of polls starts with it.
        BusyStopAtPoll(c.stopAt);
        EXPECT_EQ(ImportReadVolume(t), nullptr) << c.name;
        BusyStopAtPoll(0);
        BusyReset();
        EXPECT_TRUE(MessageBoxHistory().empty()) << c.name;
        ExpectUntouched(c.name);
    }
}

// Space, tab, CR, newline, comma, semicolon and braces all separate values, and a run of them
// counts as one. A token is read as far as it is a number: 2.5e1x gives 25. It may have up to 63
// characters; the row for that uses "1." and 61 zeros, and one of 64 is reported as not ASCII.
// Values beyond the needed count are ignored, and -3 is clamped to 0.
TEST_F(RawImportTest, AsciiSeparatorsAndTokenLengths) {
    std::string t63(63, '1'), t64(64, '1');
    struct Case {
        const char *name;
        std::string text;
        int nx;
        std::vector<int> expected;  // empty: the import fails
        std::vector<std::string> messages;
    } cases[] = {
        {"every separator", "1,2;3{4}5\n6", 6, {1, 2, 3, 4, 5, 6}, {}},
        {"runs of separators and CR", " \t1,,2\r\n\r\n3;;{4}} 5 6\n", 6, {1, 2, 3, 4, 5, 6}, {}},
        {"last value without separator", "7 8 9", 3, {7, 8, 9}, {}},
        {"trailing text ignored", "1 2 3 4", 3, {1, 2, 3}, {}},
        {"leading number of a token", "2.5e1x 1e2 -3", 3, {25, 100, 0}, {}},
        {"63 characters", "5 " + t63.substr(0, 1) + "." + std::string(61, '0'), 2, {5, 1}, {}},
        {"64 characters", "5 " + t64, 2, {}, {"File is not ASCII"}},
        {"two values missing", "1", 3, {}, {ReadError}},
    };
    for (const auto &c : cases) {
        MessageBoxHistoryClear();
        ImportTemplate *t = Text(c.text, c.nx, 1, 1);
        Volume *v = ImportReadVolume(t);
        EXPECT_EQ(MessageTexts(), c.messages) << c.name;
        if (c.expected.empty()) {
            EXPECT_EQ(v, nullptr) << c.name;
            ExpectUntouched(c.name);
            // A failed import has no volume to compare or close.
            continue;
        }
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(Voxels(v), c.expected) << c.name;
        VolumeClose(v);
    }
    MessageBoxHistoryClear();
    // The long-token box tells the story alone, with its own caption.
    EXPECT_EQ(ImportReadVolume(Text(t64, 1, 1, 1)), nullptr);
    // Fatal, because the next line indexes the first box. A second box, such as the general read
    // error, would also be caught here.
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].caption, "ASCII Error");
}

// Text values have no fixed width, so the place of a layer follows only from counting the values
// before it. The reader must carry both a partial token and a partial layer from one read to the
// next.
TEST_F(RawImportTest, AsciiLayersAcrossChunks) {
    // Three layers of 20 x 20 values written as wide tokens, so that layers
    // and tokens end in the middle of the 1024-byte reads.
    std::string text = "header!";
    std::vector<int> expected;
    // 20 * 20 * 3 = 1200 values. Counting modulo 251 keeps them within a byte and makes the layers
    // differ, as 400 is no multiple of 251: layer 1 starts with 149 and layer 2 with 47.
    for (int i = 0; i < 1200; ++i) {
        text += std::to_string(i % 251) + ".000" + (i % 7 == 0 ? "\n" : " , ");
        expected.push_back(i % 251);
    }
    ImportTemplate *t = Text(text, 20, 20, 3);
    // Skips the seven characters of "header!", which would otherwise run into the first value.
    t->Offset = 7;
    Volume *v = ImportReadVolume(t);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Voxels(v), expected);

    std::vector<unsigned char> layer(400);
    // Layer 2 is values 800 to 1199, so the two layers before it have to be read past.
    ASSERT_EQ(ImportReadSlice(layer.data(), t, 2), 1);
    EXPECT_EQ(std::vector<int>(layer.begin(), layer.end()),
              std::vector<int>(expected.begin() + 800, expected.end()));
    // Takes the file name as an argument of its own and gives that file's first layer, values 0 to
    // 399.
    ASSERT_EQ(ImportReadStackSlice(layer.data(), t->Name, t), 1);
    EXPECT_EQ(std::vector<int>(layer.begin(), layer.end()),
              std::vector<int>(expected.begin(), expected.begin() + 400));
}

// The survey writes the smallest and largest value into the template, in the type and signedness
// set there. With WholeVolume at 0 it looks at one layer only: the stack row finds 500 and 65533
// and must not see the 20 and 7 of the second layer.
TEST_F(RawImportTest, SurveyFindsTheRange) {
    struct Case {
        const char *name;
        int type, isSigned, whole;
        Bytes data;
        int nz;
        float min, max;
    };
    std::vector<Case> cases;
    {
        Bytes b;
        for (unsigned v : {500u, 0xFFFDu, 20u, 7u}) fixture::PutU16(b, v);
        cases.push_back({"signed shorts", ImportShort, 1, 1, b, 1, -3, 500});
        cases.push_back({"unsigned shorts", ImportShort, 0, 1, b, 1, 7, 65533});
        cases.push_back({"one layer of a stack", ImportShort, 0, 0, b, 2, 500, 65533});
    }
    {
        Bytes b;
        for (uint32_t v : {5u, 0xFFFFFFFFu}) fixture::PutU32(b, v);
        // A float cannot hold 4294967295 exactly. The expected value is rounded in the same way as
        // the result, so the exact comparison still holds.
        cases.push_back({"unsigned longs", ImportLong, 0, 1, b, 1, 5, 4294967295.0f});
    }
    {
        Bytes b;
        // NaN stands first and last, so the search may not simply start from the first value; it
        // has to skip NaN wherever it occurs.
        for (float f : {std::nanf(""), 3.0f, -2.5f, std::nanf("")}) PutF32(b, f, false);
        cases.push_back({"floats with NaN", ImportFloat, 0, 1, b, 1, -2.5f, 3});
    }
    {
        Bytes b;
        fixture::PutText(b, "4;-8 {16}\n2");
        cases.push_back({"ascii", ImportAscii, 0, 1, b, 1, -8, 16});
    }
    for (const Case &c : cases) {
        MessageBoxHistoryClear();
        // The shape follows the amount of data: four values are 2 x 2 x 1 as a whole or 1 x 2 x 2
        // as a stack. The longs are only two values and need 1 x 2 x 1.
        int nx = c.whole ? 2 : 1;
        if (c.type == ImportLong) nx = 1;
        ImportTemplate *t = Template("survey.raw", c.data, nx, 2, c.nz, c.type);
        t->Signed = c.isSigned;
        t->WholeVolume = c.whole;
        EXPECT_EQ(ImportSurvey(t), 1) << c.name;
        EXPECT_EQ(t->Min, c.min) << c.name;
        EXPECT_EQ(t->Max, c.max) << c.name;
        EXPECT_TRUE(MessageBoxHistory().empty()) << c.name;
    }
}

// The result tells only whether the file could be opened: bad contents still return 1 and are
// reported by a box, while a missing file returns 0 without one. "abcdef" is 6 of the 8 bytes
// needed, and the 80 characters without a separator are longer than a token may be.
TEST_F(RawImportTest, SurveyFailures) {
    struct Case {
        const char *name;
        int type;
        std::string text;
        int result;
        std::vector<std::string> messages;
    } cases[] = {
        {"short binary", ImportShort, "abcdef", 1, {SurveyError}},
        {"too few ascii values", ImportAscii, "1 2", 1, {SurveyError}},
        {"not ascii", ImportAscii, std::string(80, 'x'), 1, {"File is not ASCII"}},
        {"missing file", ImportByte, "", 0, {}},
    };
    for (const auto &c : cases) {
        MessageBoxHistoryClear();
        Bytes b;
        fixture::PutText(b, c.text);
        ImportTemplate *t = Template("survey.raw", b, 2, 2, 1, c.type);
        if (c.text.empty()) std::remove(t->Name);
        // Neither number is a default or occurs in the data, so any write to the range by a failed
        // survey would show.
        t->Min = 11;
        t->Max = 22;
        EXPECT_EQ(ImportSurvey(t), c.result) << c.name;
        EXPECT_EQ(t->Min, 11) << c.name;
        EXPECT_EQ(t->Max, 22) << c.name;
        EXPECT_EQ(MessageTexts(), c.messages) << c.name;
    }
}

// A survey of equal values leaves Min and Max the same, a range of width zero that cannot be
// divided by. Importing with that same template must still succeed and give all zero voxels, for
// whole numbers, floating point and text alike.
TEST_F(RawImportTest, ConstantFileAfterSurvey) {
    struct Case {
        const char *name;
        int type;
        Bytes data;
    };
    std::vector<Case> cases;
    cases.push_back({"bytes", ImportByte, Bytes(8, 7)});
    Bytes f;
    for (int i = 0; i < 8; ++i) PutF32(f, 7.0f, false);
    cases.push_back({"floats", ImportFloat, f});
    Bytes d;
    for (int i = 0; i < 8; ++i) PutF64(d, 7.0, false);
    cases.push_back({"doubles", ImportDouble, d});
    Bytes a;
    fixture::PutText(a, "7 7 7 7 7 7 7 7");
    cases.push_back({"ascii", ImportAscii, a});
    for (const Case &c : cases) {
        ImportTemplate *t = Template("constant.raw", c.data, 2, 2, 2, c.type);
        ASSERT_EQ(ImportSurvey(t), 1) << c.name;
        EXPECT_EQ(t->Min, 7) << c.name;
        EXPECT_EQ(t->Max, 7) << c.name;
        Volume *v = ImportReadVolume(t);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(Voxels(v), std::vector<int>(8, 0)) << c.name;
        VolumeClose(v);
    }
}

// A fresh template is not valid until its dimensions are set; with 1 x 1 x 1 it is, even before it
// has a name.
TEST_F(RawImportTest, TemplateHelpers) {
    ImportTemplate t;
    ImportTemplateInit(&t);
    EXPECT_EQ(ImportTemplateValid(&t), 0);
    EXPECT_EQ(t.Max, 255.0f);
    EXPECT_EQ(t.WholeVolume, 1);
    t.Nx = t.Ny = t.Nz = 1;
    EXPECT_EQ(ImportTemplateValid(&t), 1);
    t.Name = strdup("");
    ImportTemplate *copy = ImportTemplateCopy(&t);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name, nullptr);
    // The copy is released with free, unlike the fixture's own templates, which come from new.
    std::free(copy);
    std::free(t.Name);
    // Indexed by type number. Types 5 and 6 are answered with 0, so a caller must not divide by
    // the size without checking it.
    int sizes[] = {1, 2, 4, 4, 8, 0, 0};
    for (int type = 0; type <= 6; ++type) EXPECT_EQ(ImportTypeSize(type), sizes[type]) << type;
}

}  // namespace
