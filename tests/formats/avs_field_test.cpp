/*
 * Writes small AVS field files into a temporary folder, reads them with FieldRead and checks the
 * volume that results: its value range, its voxels scaled to 0 to 255, its name and its place in
 * the volume list. A file is a text header, ended by two form feeds, and then big-endian values,
 * unless the header names separate data files. The fixture resets the shared volume list, busy
 * state, message history and component chooser around each test, and keeps one volume in the list
 * to show whether a failed read disturbed it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/busy.h"
#include "fixture_files.h"
#include "formats/avs_field.h"
#include "formats/avs_field_header.h"
#include "globals.h"
#include "outcome_checks.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

using fixture::Bytes;
using fixture::Messages;
using fixture::Voxels;

// Values in the external data representation: big-endian, 4 bytes for
// integers and floats, 8 for doubles.
void PutXdrFloat(Bytes &b, float f) {
    // Copying the bytes gives the bit pattern without converting the number: 1.0f is written as 3F
    // 80 00 00.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    fixture::PutU32(b, bits, true);
}

void PutXdrDouble(Bytes &b, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    // The high word goes first, so that the two big-endian halves form one big-endian 8-byte
    // value.
    fixture::PutU32(b, static_cast<uint32_t>(bits >> 32), true);
    fixture::PutU32(b, static_cast<uint32_t>(bits), true);
}

// The comment line carries dim1=9 and field=irregular as bait: a reader that looked for keywords
// inside comments would take the wrong size and type. The form feeds come last, so binary values
// can be appended directly.
Bytes Header(const std::string &text) {
    Bytes b;
    fixture::PutText(b, "# AVS field file (made by the tests: dim1=9 field=irregular)\n" + text +
                            "\f\f");
    return b;
}

// The answer the chooser gives in place of a user: components count from 1, 0 cancels and -1 means
// that no choice was possible.
int Chosen = 1;
int LastVeclen = 0;
int TestChooser(const FieldHeader *h) {
    LastVeclen = h->Veclen;
    return Chosen;
}

class AvsFieldTest : public ::testing::Test {
protected:
    // The old volumes are closed before Keep is created, which makes Keep the only entry in the
    // list; ExpectUntouched relies on that.
    void SetUp() override {
        ASSERT_TRUE(Dir.Ok());
        VolumeCloseAll();
        BusyReset();
        MessageBoxHistoryClear();
        FieldSetComponentChooser(TestChooser);
        Chosen = 1;
        Keep = VolumeCreate(2, 2, 2, "keep.vol");
        ASSERT_NE(Keep, nullptr);
    }
    void TearDown() override {
        // Takes off a stop that a test may have left set by ending early, so that it cannot
        // interrupt a read in the next one.
        BusyStopAtPoll(0);
        FieldSetComponentChooser(nullptr);
        VolumeCloseAll();
        MessageBoxHistoryClear();
        BusyReset();
    }

    std::string Write(const std::string &name, const Bytes &b) {
        std::string path = Dir.File(name);
        fixture::WriteFile(path, b);
        return path;
    }

    std::string WriteText(const std::string &name, const std::string &text) {
        Bytes b;
        fixture::PutText(b, text);
        return Write(name, b);
    }

    // For use after a read that gave no volume: Keep must still be alone in the list, and the busy
    // message and disabled menus must be gone.
    void ExpectUntouched(const std::string &what) {
        EXPECT_EQ(VolumeList, Keep) << what;
        EXPECT_EQ(Keep->Prev, nullptr) << what;
        EXPECT_EQ(Keep->Next, nullptr) << what;
        EXPECT_TRUE(BusyMessageText().empty()) << what;
        EXPECT_FALSE(BusyMenusDisabled()) << what;
    }

    fixture::TempDir Dir;
    Volume *Keep = nullptr;
};

// Voxels are (value - min) / (max - min) * 255, cut to a whole number. With floats from -3 to 5
// the value 1 gives 4 / 8 * 255 = 127.5, stored as 127. NaN takes no part in the range and becomes
// 0.
TEST_F(AvsFieldTest, ReadsTypesWithTheirComputedRange) {
    struct Case {
        const char *name;
        std::string data;
        Bytes values;
        float min, max;
        std::vector<int> expected;
    };
    std::vector<Case> cases;
    {
        Bytes b;
        for (float f : {1.0f, 3.0f, std::nanf(""), 2.0f, 5.0f, 4.0f, 1.5f, -3.0f})
            PutXdrFloat(b, f);
        cases.push_back({"float", "float", b, -3, 5, {127, 191, 0, 159, 255, 223, 143, 0}});
    }
    {
        Bytes b;
        // Read as signed, 0xFFFFFFFF would be -1 and the smallest value; here it must be the
        // largest, which presses the small values down to 0.
        for (uint32_t u : {0u, 10u, 0xFFFFFFFFu, 20u, 30u, 40u, 50u, 60u})
            fixture::PutU32(b, u, true);
        cases.push_back(
            {"unsigned integers", "integer", b, 0, 4294967295.0f, {0, 0, 255, 0, 0, 0, 0, 0}});
    }
    {
        Bytes b;
        for (unsigned s : {100u, 0xFFFFu, 300u, 400u, 500u, 600u, 700u, 800u})
            fixture::PutU16(b, s, true);
        cases.push_back({"unsigned shorts", "short", b, 100, 65535, {0, 255, 0, 1, 1, 1, 2, 2}});
    }
    {
        Bytes b;
        for (double d : {0.0, 0.5, 1.0, 0.25, 0.75, 1.0, 0.0, 0.125}) PutXdrDouble(b, d);
        cases.push_back({"double", "double", b, 0, 1, {0, 127, 255, 63, 191, 255, 0, 31}});
    }
    for (const Case &c : cases) {
        Bytes file = Header("ndim=3\ndim1=2 dim2=2 dim3=2\nnspace=3 veclen=1\ndata=" + c.data +
                            "\nfield=uniform\nunit=kelvin\nmin_ext=0 0 -1\nmax_ext=10 20 1\n");
        fixture::PutBytes(file, c.values);
        Volume *v = FieldRead(Write("Temp.FLD", file).c_str());
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_TRUE(MessageBoxHistory().empty()) << c.name;
        EXPECT_EQ(v->DataMin, c.min) << c.name;
        EXPECT_EQ(v->DataMax, c.max) << c.name;
        EXPECT_EQ(Voxels(v), c.expected) << c.name;
        EXPECT_STREQ(v->Name, "temp.fld") << c.name;
        EXPECT_STREQ(v->DataUnit, "kelvin") << c.name;
        EXPECT_EQ(v->AxisMin[2], -1.0f) << c.name;
        EXPECT_EQ(v->AxisMax[1], 20.0f) << c.name;
        // The new volume goes to the head of the list, in front of Keep.
        EXPECT_EQ(VolumeList, v) << c.name;
        VolumeClose(v);
    }
}

TEST_F(AvsFieldTest, ChoosesOneOfSeveralComponents) {
    // 3 x 2 x 1 points of (u, v, w) shorts: u = 10 i, v = 1000 + i, w = 7.
    Bytes values;
    // The three components of a point lie together, so a chosen one is found at every third value.
    // For v the range is 1000 to 1005, and each step of i adds 51. w is the same everywhere, so
    // its range has no width and all its voxels must be 0. Without labels the name carries the
    // component counted from 0, hence (2) for the third.
    for (unsigned i = 0; i < 6; ++i)
        for (unsigned s : {10 * i, 1000 + i, 7u}) fixture::PutU16(values, s, true);
    struct Case {
        const char *name;
        std::string labels;
        int chosen;
        const char *volumeName;
        float min, max;
        std::vector<int> expected;
    } cases[] = {
        {"second by label",
         "label = u v w",
         2,
         "f.fld(v)",
         1000,
         1005,
         {0, 51, 102, 153, 204, 255}},
        {"first by label", "label = u v w", 1, "f.fld(u)", 0, 50, {0, 51, 102, 153, 204, 255}},
        {"third without labels", "", 3, "f.fld(2)", 7, 7, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        Bytes file = Header("ndim=3 dim1=3 dim2=2 dim3=1 veclen=3 data=short field=uniform " +
                            c.labels + "\n");
        fixture::PutBytes(file, values);
        Chosen = c.chosen;
        Volume *v = FieldRead(Write("F.fld", file).c_str());
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(LastVeclen, 3) << c.name;
        EXPECT_STREQ(v->Name, c.volumeName) << c.name;
        EXPECT_EQ(v->DataMin, c.min) << c.name;
        EXPECT_EQ(v->DataMax, c.max) << c.name;
        EXPECT_EQ(Voxels(v), c.expected) << c.name;
        VolumeClose(v);
    }
}

TEST_F(AvsFieldTest, VariablesInFilesOfTheirOwn) {
    // Component 1 in a binary file of its own; component 2 in a binary file
    // that interleaves it after 4 bytes of junk (skip) and one value
    // (offset), every second value (stride); component 3 as ASCII text
    // after two lines; component 4 behind a record marker.
    Bytes a;
    for (float f : {0.0f, 1.0f, 2.0f, 3.0f}) PutXdrFloat(a, f);
    Write("a.dat", a);
    Bytes b = {0xDE, 0xAD, 0xBE, 0xEF};
    // The -9 values belong to the other interleaved variable. Taking in even one of them would
    // lower the minimum from 10 to -9, so a wrong skip, offset or stride cannot pass.
    for (float f : {-9.0f, 10.0f, -9.0f, 20.0f, -9.0f, 30.0f, -9.0f, 40.0f}) PutXdrFloat(b, f);
    Write("b.dat", b);
    // For text files skip counts lines, not bytes. The digits in the first line would be read as
    // data if it were not skipped, and the values that follow are split by a space, a newline and
    // a tab.
    WriteText("c.txt", "first line 1 2 3\nsecond line\n 5 6\n7\t8\n");
    // The marker holds the length of the record in bytes: four floats of four bytes make 16.
    Bytes d = {0, 0, 0, 16};
    for (float f : {4.0f, 3.0f, 2.0f, 1.0f}) PutXdrFloat(d, f);
    Write("d.dat", d);
    std::string header = "ndim=3 dim1=2 dim2=2 dim3=1 veclen=4 data=float field=uniform\n"
                         "variable 1 file=a.dat filetype=binary\n"
                         "variable 2 file=b.dat filetype=binary skip=4 offset=1 stride=2\n"
                         "variable 3 file=c.txt filetype=ascii skip=2\n"
                         "variable 4 file=d.dat filetype=unformatted\n"
                         "coord 1 file=missing.dat\n";
    std::string fieldPath = Write("vars.fld", Header(header));
    struct Case {
        int chosen;
        float min, max;
        std::vector<int> expected;
    } cases[] = {
        {1, 0, 3, {0, 85, 170, 255}},
        {2, 10, 40, {0, 85, 170, 255}},
        {3, 5, 8, {0, 85, 170, 255}},
        {4, 1, 4, {255, 170, 85, 0}},
    };
    for (const auto &c : cases) {
        Chosen = c.chosen;
        Volume *v = FieldRead(fieldPath.c_str());
        ASSERT_NE(v, nullptr) << c.chosen;
        EXPECT_EQ(v->DataMin, c.min) << c.chosen;
        EXPECT_EQ(v->DataMax, c.max) << c.chosen;
        EXPECT_EQ(Voxels(v), c.expected) << c.chosen;
        VolumeClose(v);
    }
    // No message may appear although the coord line names a file that does not exist, so a uniform
    // field must be read without it.
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// A range counts only when both limits are given. Bytes are never rescaled; the limits just label
// them. For floats a given range of 0 to 1 holds 2 and 4 at 255, while a lone max_val is ignored
// and the range 0 to 4 is computed, so 0.5 becomes 31.
TEST_F(AvsFieldTest, GivenRangesAndBytes) {
    struct Case {
        const char *name;
        std::string header;
        Bytes values;
        float min, max;
        std::vector<int> expected;
    } cases[] = {
        {"bytes keep their values",
         "data=byte min_val=0 max_val=1000",
         {0, 7, 200, 255},
         0,
         1000,
         {0, 7, 200, 255}},
        {"bytes without a range", "data=byte", {1, 2, 3, 4}, 0, 255, {1, 2, 3, 4}},
        {"a given range maps floats",
         "data=float min_val=0 max_val=1",
         {},
         0,
         1,
         {0, 127, 255, 255}},
        {"one limit alone is not a range", "data=float max_val=1", {}, 0, 4, {0, 31, 127, 255}},
    };
    for (const auto &c : cases) {
        Bytes file = Header("ndim=3 dim1=4 dim2=1 dim3=1 field=uniform " + c.header + "\n");
        // An empty value list stands for the four floats that the cases share.
        if (c.values.empty()) {
            for (float f : {0.0f, 0.5f, 2.0f, 4.0f}) PutXdrFloat(file, f);
        } else {
            fixture::PutBytes(file, c.values);
        }
        Volume *v = FieldRead(Write("r.fld", file).c_str());
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->DataMin, c.min) << c.name;
        EXPECT_EQ(v->DataMax, c.max) << c.name;
        EXPECT_EQ(Voxels(v), c.expected) << c.name;
        VolumeClose(v);
    }
}

TEST_F(AvsFieldTest, SingleLayerAndLargerField) {
    // 64 x 64 x 32 XDR floats, and the same field with dim3 = 1.
    for (int nz : {32, 1}) {
        Bytes file = Header("ndim=3 dim1=64 dim2=64 dim3=" + std::to_string(nz) +
                            " nspace=3 veclen=1 data=float field=uniform\n");
        // The values repeat 0 to 255, so the computed range is exactly the voxel range and each
        // voxel must equal its value. One layer of 4096 points already holds the whole range.
        for (int i = 0; i < 64 * 64 * nz; ++i) PutXdrFloat(file, static_cast<float>(i % 256));
        Volume *v = FieldRead(Write("big.fld", file).c_str());
        ASSERT_NE(v, nullptr) << nz;
        EXPECT_EQ(v->Nz, nz);
        EXPECT_EQ(v->DataMin, 0.0f);
        EXPECT_EQ(v->DataMax, 255.0f);
        bool same = true;
        // Gathers the comparison into one flag, so that a wrong field gives a single failure and
        // not up to 131072.
        for (int i = 0; i < 64 * 64 * nz; ++i) same = same && v->Voxels[i] == i % 256;
        EXPECT_TRUE(same) << nz;
        EXPECT_TRUE(BusyMessageText().empty());
        VolumeClose(v);
    }
}

TEST_F(AvsFieldTest, FailuresShowOneMessageAndLeaveTheList) {
    std::string goodHeader = "ndim=3 dim1=2 dim2=2 dim3=1 data=float field=uniform\n";
    Bytes floats;
    for (int i = 0; i < 4; ++i) PutXdrFloat(floats, static_cast<float>(i));
    struct Case {
        const char *name;
        Bytes file;
        int chosen;
        std::vector<std::string> messages;
    };
    // The header is taken by value, so appending the data changes only the copy that is returned.
    auto with = [](Bytes header, const Bytes &data) {
        fixture::PutBytes(header, data);
        return header;
    };
    std::string dir = Dir.File("");
    std::vector<Case> cases = {
        {"wrong magic",
         Bytes{'#', ' ', 'A', 'V', 'X', '\n'},
         1,
         {"Invalid Field File | Read Field"}},
        {"rectilinear",
         Header("ndim=3 dim1=2 dim2=2 dim3=1 field=rectilinear\n"),
         1,
         {"Tesmar can only read 3D regular fields | Read Field"}},
        {"two dimensions",
         Header("ndim=2 dim1=2 dim2=2\n"),
         1,
         {"Tesmar can only read 3D regular fields | Read Field"}},
        {"missing dimension",
         Header("ndim=3 dim1=2 dim2=2 field=uniform\n"),
         1,
         {"Invalid dimensions | Read Field"}},
        {"dimension out of range",
         Header("ndim=3 dim1=2 dim2=2 dim3=1e30 field=uniform\n"),
         1,
         {"Invalid dimensions | Read Field"}},
        {"short data",
         with(Header(goodHeader), Bytes(floats.begin(), floats.end() - 1)),
         1,
         {"Could not read the data of " + dir + "bad.fld | Read Field"}},
        {"short data with a given range",
         with(Header("min_val=0 max_val=1 " + goodHeader), Bytes(floats.begin(), floats.end() - 1)),
         1,
         {"Could not read the data of " + dir + "bad.fld | Read Field"}},
        {"cancel", Header("veclen=2 " + goodHeader), 0, {}},
        {"no choice possible", Header("veclen=2 " + goodHeader), -1, {"Bad choice | Read Field"}},
        {"missing variable file",
         Header(goodHeader + "variable 1 file=nothere.dat\n"),
         1,
         {"Could not open nothere.dat | Read Field"}},
        {"unknown keyword",
         with(Header("Lighting=1 " + goodHeader), floats),
         1,
         {"Unknown Token in View File. | Read Field"}},
    };
    for (const Case &c : cases) {
        MessageBoxHistoryClear();
        Chosen = c.chosen;
        Volume *v = FieldRead(Write("bad.fld", c.file).c_str());
        EXPECT_EQ(Messages(), c.messages) << c.name;
        // A returned volume has joined the list, so it is closed here and the check that the list
        // is untouched is skipped. Any other case that returned one would fail on the name.
        if (v) {
            // Only the unknown keyword is read past.
            EXPECT_STREQ(c.name, "unknown keyword");
            VolumeClose(v);
            continue;
        }
        ExpectUntouched(c.name);
    }
    MessageBoxHistoryClear();
    std::string missing = Dir.File("none.fld");
    EXPECT_EQ(FieldRead(missing.c_str()), nullptr);
    // A field file that cannot be opened is reported under the title FieldRead, unlike the
    // failures above.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Could not open " + missing + " | FieldRead"});
}

// Stopping at the first and at the third poll interrupts the read at different stages. Both must
// return null without a message, since a stop is the user's wish and not an error, and leave no
// partly read volume in the list.
TEST_F(AvsFieldTest, StopLeavesTheListAsItWas) {
    for (int stopAt : {1, 3}) {
        Bytes file = Header("ndim=3 dim1=2 dim2=1 dim3=3 data=float field=uniform\n");
        for (int i = 0; i < 6; ++i) PutXdrFloat(file, static_cast<float>(i));
        std::string path = Write("stop.fld", file);
        MessageBoxHistoryClear();
        BusyStopAtPoll(stopAt);
        EXPECT_EQ(FieldRead(path.c_str()), nullptr) << stopAt;
        BusyStopAtPoll(0);
        BusyReset();
        EXPECT_TRUE(MessageBoxHistory().empty()) << stopAt;
        ExpectUntouched("stop");
    }
}

}  // namespace
