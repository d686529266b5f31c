/*
 * Checks NcReadVolume against small netCDF files that ncgen builds from CDL text written in each
 * test. A test makes its file in the fixture's temporary folder, reads it, and then looks at three
 * global results: the volume list, the message box history and the busy state. The chooser that
 * normally picks one of several variables is replaced by a function driven by Chosen and Offered.
 * Because all this state is global, the fixture resets it before and after a test, and loops over
 * case tables clear or close what one case left before the next begins.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <netcdf.h>

#include "core/busy.h"
#include "fixture_files.h"
#include "formats/netcdf_read.h"
#include "globals.h"
#include "outcome_checks.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

using fixture::Messages;
using fixture::Voxels;

// The answer TestChooser gives, counted from 1 in the order of the offered entries. Zero stands
// for cancel, which makes the read return null without a message.
int Chosen = 1;
std::vector<std::string> Offered;
// Stands in for the variable dialog. It records the offered names before answering, so an Offered
// that is still empty after a read means that no choice was asked for.
int TestChooser(const char *, const std::vector<NcVolumeEntry> &entries) {
    Offered.clear();
    for (const auto &e : entries) Offered.push_back(e.Name);
    return Chosen;
}

// Keep is the only volume in the list when a test body starts. A read that succeeds puts its
// volume in front of Keep; a read that fails or is stopped must leave Keep alone in the list with
// no neighbours.
class NetcdfReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.Ok());
        // A machine without ncgen skips the tests instead of failing them, since no fixture file
        // can be made there.
        if (!fixture::HaveNcgen()) GTEST_SKIP() << "ncgen is not installed";
        VolumeCloseAll();
        BusyReset();
        MessageBoxHistoryClear();
        NcSetVariableChooser(TestChooser);
        Chosen = 1;
        Offered.clear();
        Keep = VolumeCreate(2, 2, 2, "keep.vol");
        ASSERT_NE(Keep, nullptr);
    }
    // GoogleTest runs this even when SetUp skipped or an assertion ended the test early, so an
    // armed stop or the test chooser cannot leak into the next test.
    void TearDown() override {
        BusyStopAtPoll(0);
        NcSetVariableChooser(nullptr);
        VolumeCloseAll();
        MessageBoxHistoryClear();
        BusyReset();
    }

    // A classic netCDF file made from CDL by the library's own generator.
    std::string Make(const std::string &name, const std::string &cdl) {
        const std::string path = Dir.File(name);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a string. A failure prints the CDL, and the test goes on with the
        // path.
        EXPECT_TRUE(fixture::NcgenFile(path, "netcdf fixture {\n" + cdl + "}\n")) << cdl;
        return path;
    }

    // Keep must be the head of the list with no neighbour on either side, which rules out a
    // half-made volume left before or after it. The busy message must be gone too.
    void ExpectUntouched(const std::string &what) {
        EXPECT_EQ(VolumeList, Keep) << what;
        EXPECT_EQ(Keep->Prev, nullptr) << what;
        EXPECT_EQ(Keep->Next, nullptr) << what;
        EXPECT_TRUE(BusyMessageText().empty()) << what;
    }

    fixture::TempDir Dir;
    Volume *Keep = nullptr;
};

// z = 2 layers of y = 1 rows of x = 3 values.
std::string Dims() { return "dimensions:\n z = 2 ; y = 1 ; x = 3 ;\n"; }

// Values are scaled to bytes as (value - min) * 255 / (max - min), cut off rather than rounded and
// clamped at both ends. With the range 0 to 1000, 500 gives 127.5 and so 127, while 1001 gives
// 255. NaN becomes 0 and does not count towards the range. Without a signedness attribute shorts
// are unsigned: -5 is read as 65531 and becomes the maximum. A limit that the file does not give
// comes from the data, as with valid_min = 10 and a largest value of 265.
TEST_F(NetcdfReadTest, MapsTypesAndRanges) {
    struct Case {
        const char *name;
        std::string variables;  // declarations after "variables:"
        std::string data;       // values of v
        float min, max;
        std::vector<int> expected;
    } cases[] = {
        {"unsigned bytes as stored",
         "byte v(z, y, x) ;",
         "1, 2, 3, -1, 0, 127",
         0,
         255,
         {1, 2, 3, 255, 0, 127}},
        {"signed bytes shifted",
         "byte v(z, y, x) ; v:signedness = \"signed\" ;",
         "-128, 0, 127, -1, 1, 5",
         -128,
         127,
         {0, 128, 255, 127, 129, 133}},
        {"shorts in a valid range",
         "short v(z, y, x) ; v:valid_range = 0s, 1000s ;",
         "500, 1000, 1001, 0, 250, 999",
         0,
         1000,
         {127, 255, 255, 0, 63, 254}},
        {"floats in a valid range",
         "float v(z, y, x) ; v:valid_range = 0.f, 100.f ;",
         "150, -5, 50, 0, 100, 25",
         0,
         100,
         {255, 0, 127, 0, 255, 63}},
        {"floats without a range",
         "float v(z, y, x) ;",
         "2, 4, NaN, 6, 10, 3",
         2,
         10,
         {0, 63, 0, 127, 255, 31}},
        {"negative shorts signed",
         "short v(z, y, x) ; v:signedness = \"signed\" ;",
         "-5, 0, 5, -1, 1, 3",
         -5,
         5,
         {0, 127, 255, 102, 153, 204}},
        {"negative shorts read unsigned",
         "short v(z, y, x) ;",
         "-5, 3, 5, 4, 6, 7",
         3,
         65531,
         {255, 0, 0, 0, 0, 0}},
        {"longs with valid_min",
         "int v(z, y, x) ; v:valid_min = 10 ;",
         "10, 20, 30, 40, 50, 265",
         10,
         265,
         {0, 10, 20, 30, 40, 255}},
        {"doubles with valid_min and valid_max",
         "double v(z, y, x) ; v:valid_min = 0. ; v:valid_max = 1. ;",
         "0.5, 1, 0.25, 2, -1, 0.75",
         0,
         1,
         {127, 255, 63, 255, 0, 191}},
        {"variable range wins over the global one",
         "float v(z, y, x) ; v:valid_range = 0.f, 10.f ;\n :valid_range = 0.f, 1000.f ; "
         ":signedness = \"signed\" ;",
         "5, 10, 0, 1, 2, 3",
         0,
         10,
         {127, 255, 0, 25, 51, 76}},
    };
    for (const auto &c : cases) {
        MessageBoxHistoryClear();
        // The two-dimensional plane is there to be passed over: v stays the only candidate, so the
        // chooser must not be called. The mixed-case file name shows that the volume's name is put
        // in lower case.
        std::string path = Make("Data.NC", Dims() + "variables:\n " + c.variables +
                                               "\n float plane(y, x) ;\ndata:\n v = " + c.data +
                                               " ;\n plane = 1, 2, 3 ;\n");
        Volume *v = NcReadVolume(path.c_str());
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_TRUE(MessageBoxHistory().empty()) << c.name;
        EXPECT_TRUE(Offered.empty()) << c.name;
        EXPECT_EQ(v->Nx, 3) << c.name;
        EXPECT_EQ(v->Ny, 1) << c.name;
        EXPECT_EQ(v->Nz, 2) << c.name;
        EXPECT_EQ(v->AxisMax[0], 2.0f) << c.name;
        EXPECT_EQ(v->DataMin, c.min) << c.name;
        EXPECT_EQ(v->DataMax, c.max) << c.name;
        EXPECT_EQ(Voxels(v), c.expected) << c.name;
        EXPECT_STREQ(v->Name, "data.nc") << c.name;
        EXPECT_EQ(VolumeList, v) << c.name;
        VolumeClose(v);
    }
}

// With two candidates the chosen variable's name is added to the volume name in lower case,
// whereas the chooser is offered the name as the file spells it. The flat variable is not offered.
TEST_F(NetcdfReadTest, ChoosesOneOfSeveralVolumes) {
    std::string path =
        Make("two.nc", Dims() + "variables:\n float first(z, y, x) ;\n short Second(z, y, x) ;\n"
                                " float flat(y, x) ;\ndata:\n first = 0, 1, 2, 3, 4, 5 ;\n"
                                " Second = 10, 20, 30, 40, 50, 60 ;\n flat = 1, 2, 3 ;\n");
    struct Case {
        int chosen;
        const char *name;
        float max;
    } cases[] = {{1, "two.nc(first)", 5}, {2, "two.nc(second)", 60}};
    for (const auto &c : cases) {
        Chosen = c.chosen;
        Volume *v = NcReadVolume(path.c_str());
        ASSERT_NE(v, nullptr) << c.chosen;
        EXPECT_EQ(Offered, (std::vector<std::string>{"first", "Second"}));
        EXPECT_STREQ(v->Name, c.name);
        // The maximum tells the two variables apart. Their voxels are equal, because both rise in
        // even steps: 1 of 5 and 10 of 50 both scale to 51.
        EXPECT_EQ(v->DataMax, c.max);
        EXPECT_EQ(Voxels(v), (std::vector<int>{0, 51, 102, 153, 204, 255}));
        VolumeClose(v);
    }
    Chosen = 0;
    EXPECT_EQ(NcReadVolume(path.c_str()), nullptr);
    EXPECT_TRUE(MessageBoxHistory().empty());
    ExpectUntouched("cancel");
}

// A file that is missing or is not netCDF gets the same message as one with too few dimensions.
// The record dimension case has no data section, so its t has length 0 and is refused as a bad
// dimension.
TEST_F(NetcdfReadTest, FailuresShowOneMessage) {
    std::string notNetcdf = Dir.File("text.nc");
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before anything reads it.
    std::ofstream(notNetcdf) << "not a netCDF file";
    struct Case {
        const char *name;
        std::string path;
        std::vector<std::string> messages;
    } cases[] = {
        {"two dimensions",
         Make("flat.nc", "dimensions:\n y = 2 ; x = 2 ;\nvariables:\n float v(y, x) ;\ndata:\n v = "
                         "1, 2, 3, 4 ;\n"),
         {"netCDF file must have at least 3 dimensions | netCDF Read"}},
        {"no three-dimensional variable",
         Make("novol.nc", Dims() + "variables:\n float v(y, x) ;\ndata:\n v = 1, 2, 3 ;\n"),
         {"No volumes found in file | netCDF Read"}},
        {"empty record dimension",
         Make("norec.nc",
              "dimensions:\n t = UNLIMITED ; y = 1 ; x = 3 ;\nvariables:\n float v(t, y, x) ;\n"),
         {"Bad Dimension | netCDF Read"}},
        {"not a netCDF file",
         notNetcdf,
         {"netCDF file must have at least 3 dimensions | netCDF Read"}},
        {"missing file",
         Dir.File("missing.nc"),
         {"netCDF file must have at least 3 dimensions | netCDF Read"}},
    };
    for (const auto &c : cases) {
        MessageBoxHistoryClear();
        EXPECT_EQ(NcReadVolume(c.path.c_str()), nullptr) << c.name;
        EXPECT_EQ(Messages(), c.messages) << c.name;
        ExpectUntouched(c.name);
    }
}

TEST_F(NetcdfReadTest, StopLeavesTheListAsItWas) {
    std::string path = Make(
        "stop.nc", Dims() + "variables:\n float v(z, y, x) ;\ndata:\n v = 1, 2, 3, 4, 5, 6 ;\n");
    // The read runs in a child; the program polls while it waits, and a
    // Stop at any of its polls discards the read.
    for (int stopAt : {1}) {
        MessageBoxHistoryClear();
        BusyStopAtPoll(stopAt);
        EXPECT_EQ(NcReadVolume(path.c_str()), nullptr) << stopAt;
        // Zero disarms the stop, so that it cannot hit a later read.
        BusyStopAtPoll(0);
        BusyReset();
        EXPECT_TRUE(MessageBoxHistory().empty()) << stopAt;
        ExpectUntouched("stop");
    }
}

// Only variables with exactly three dimensions count: b has four and is left out even though its t
// has length 1. Nx comes from the last dimension and Nz from the first, whatever they are called,
// so c(x, y, z) has Nx = 2 and Nz = 3. Type 6 is the library's NC_DOUBLE.
TEST_F(NetcdfReadTest, CollectorListsOnlyVolumes) {
    std::string path =
        Make("mixed.nc", "dimensions:\n t = 1 ; z = 2 ; y = 1 ; x = 3 ;\nvariables:\n"
                         " float a(z, y, x) ;\n float b(t, z, y, x) ;\n double c(x, y, z) ;\n"
                         " float d(x) ;\n");
    int id = ncopen(path.c_str(), 0);
    ASSERT_NE(id, -1);
    std::vector<NcVolumeEntry> entries = NcCollectVolumes(id);
    ncclose(id);
    // Fatal on a wrong count, because the checks below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "a");
    EXPECT_EQ(entries[0].Nx, 3);
    EXPECT_EQ(entries[0].Nz, 2);
    EXPECT_EQ(entries[1].Name, "c");
    EXPECT_EQ(entries[1].Type, 6);
    EXPECT_EQ(entries[1].Nx, 2);
    EXPECT_EQ(entries[1].Nz, 3);
}

}  // namespace
