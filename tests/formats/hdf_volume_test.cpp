// The HDF volume reader and writer against files made with the HDF library
// itself and checked with its dump tool.
// The HDF library defines FAIL and SUCCEED as its result values.
#define GTEST_DONT_DEFINE_FAIL 1
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hdf.h"

#include "core/busy.h"
#include "fixture_files.h"
#include "formats/hdf_datasets.h"
#include "formats/hdf_errors.h"
#include "formats/hdf_info_tag.h"
#include "formats/hdf_volume_read.h"
#include "formats/hdf_volume_write.h"
#include "formats/value_mapping.h"
#include "globals.h"
#include "hdf_fixture.h"
#include "image_export_fixture.h"
#include "outcome_checks.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

using fixture::Bytes;
using fixture::HdfAddSet;
using fixture::OnlyMessage;

std::vector<uint8> ByteRamp(size_t n, unsigned seed) {
    std::vector<uint8> v(n);
    // The step of 7 shares no factor with 256, so values repeat only after 256 elements and a
    // shifted or swapped voxel shows. ByteRamp(4, 0) gives 0, 7, 14, 21. Tests call it again with
    // the same arguments to get the expected bytes.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8>((i * 7 + seed) & 0xFF);
    return v;
}

// The chooser seam's record of what it was offered and its scripted answer.
struct ChooserScript {
    // The answer counts sets from 1, and 0 stands for cancel. It lives in a function-local static,
    // so it outlasts a test; a test that installs Choose sets it before each read.
    static int &Answer() {
        static int answer = 1;
        return answer;
    }
    static std::vector<HdfDatasetEntry> &Offered() {
        static std::vector<HdfDatasetEntry> offered;
        return offered;
    }
    static int Choose(const char *, const std::vector<HdfDatasetEntry> &sets) {
        // The list is copied because the reader's vector is only lent for the call, while the test
        // looks at the entries after the read has ended.
        Offered() = sets;
        return Answer();
    }
};

// Each test writes files into its own temporary folder and reads them through the real reader. The
// message history, the busy state, the choosers and VolumeList are shared by the whole process, so
// SetUp and TearDown put them back around each test. ReadOk and ReadFails also check these shared
// states, not just the returned volume.
class HdfVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        MessageBoxHistoryClear();
        BusyReset();
        // Volumes may already be in the list, so the head is remembered as the mark to compare
        // with and to close down to.
        listBefore = VolumeList;
    }
    // A test that stops at a failed ASSERT leaves its volumes open. New volumes go in at the head
    // of the list, so closing the head until the remembered one is reached removes just those that
    // this test added.
    void TearDown() override {
        while (VolumeList && VolumeList != listBefore) VolumeClose(VolumeList);
        HdfSetDatasetChooser(nullptr);
        HdfSetSaveChooser(nullptr);
        // Takes back a stop that a test armed; left in place, it could break off a read in a later
        // test.
        BusyStopAtPoll(0);
        BusyReset();
        MessageBoxHistoryClear();
    }
    // Read through the reader, expecting a volume and no message.
    Volume *ReadOk(const std::string &path) {
        // The checks here do not end the test, so the result can still be null. Callers assert it
        // before they use it.
        Volume *v = HdfReadVolume(path.c_str());
        EXPECT_TRUE(v);
        EXPECT_EQ(OnlyMessage(), "");
        EXPECT_FALSE(BusyMenusDisabled());
        return v;
    }
    // Expecting none, one message (or none), the list as it was, busy ended.
    void ReadFails(const std::string &path, const std::string &message) {
        // Some tests call this several times, and a message left from the call before would be
        // counted with the new one.
        MessageBoxHistoryClear();
        EXPECT_EQ(HdfReadVolume(path.c_str()), nullptr);
        EXPECT_EQ(OnlyMessage(), message);
        EXPECT_EQ(VolumeList, listBefore);
        EXPECT_FALSE(BusyMenusDisabled());
    }

    fixture::TempDir dir;
    Volume *listBefore = nullptr;
};

// Sizes go into the file slowest first, so {2, 3, 4} comes back as Nz 2, Ny 3, Nx 4, with the
// voxel bytes in unchanged order. With no tag and no scales, each axis runs from 0 to its size
// less one, and byte data gets the range 0 to 255.
TEST_F(HdfVolumeTest, ByteSetWithoutTagReadsFullRangeAndIndexAxes) {
    const std::string path = dir.File("Bytes.HDF");
    const std::vector<uint8> data = ByteRamp(4 * 3 * 2, 5);
    ASSERT_TRUE(HdfAddSet(path, DFNT_UINT8, {2, 3, 4}, data));
    Volume *v = ReadOk(path);
    ASSERT_TRUE(v);
    EXPECT_EQ(VolumeList, v);
    EXPECT_EQ(v->Next, listBefore);
    EXPECT_EQ(v->Nx, 4);
    EXPECT_EQ(v->Ny, 3);
    EXPECT_EQ(v->Nz, 2);
    EXPECT_EQ(Bytes(v->Voxels, v->Voxels + data.size()), Bytes(data.begin(), data.end()));
    EXPECT_EQ(v->DataMin, 0.0f);
    EXPECT_EQ(v->DataMax, 255.0f);
    const float axisMax[3] = {3, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v->AxisMin[i], 0.0f);
        EXPECT_EQ(v->AxisMax[i], axisMax[i]);
        EXPECT_EQ(v->Zoom[i], 1.0f);
    }
    // The name is the file part of the path in lower case; Path keeps the spelling that was passed
    // in.
    EXPECT_STREQ(v->Name, "bytes.hdf");
    EXPECT_STREQ(v->Path, path.c_str());
    EXPECT_EQ(v->Comment, nullptr);
}

// A float becomes (value - min) / (max - min) * 255, cut to a whole number. With the range 10 to
// 20, 12.5 gives 63.75 and so 63, 15 gives 127, and 19.99 gives 254.7 and so 254. Values outside
// the range are held at 0 or 255, and NaN becomes 0.
TEST_F(HdfVolumeTest, FloatSetIsMappedThroughItsRange) {
    const std::string path = dir.File("floats.hdf");
    // Values below, at, inside and above the range, and NaN.
    std::vector<float32> data = {-5.0f, 10.0f, 12.5f, 15.0f, 20.0f, 30.0f, NAN, 19.99f};
    const float32 range[2] = {10.0f, 20.0f};
    ASSERT_TRUE(HdfAddSet(path, DFNT_FLOAT32, {2, 2, 2}, data, "", range));
    Volume *v = ReadOk(path);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->DataMin, 10.0f);
    EXPECT_EQ(v->DataMax, 20.0f);
    const Bytes expected = {0, 0, 63, 127, 255, 255, 0, 254};
    EXPECT_EQ(Bytes(v->Voxels, v->Voxels + 8), expected);
}

TEST_F(HdfVolumeTest, FloatSetWithoutTagTakesAxesFromItsScales) {
    const std::string path = dir.File("scaled.hdf");
    int32 dims[3] = {2, 3, 4};
    std::vector<float32> data(24, 1.0f);
    float32 max = 2.0f, min = 0.0f;
    // Scales of Z, Y, X: dimension 1 is the slowest.
    std::vector<std::vector<float32>> scales = {
        {-1.0f, 7.0f}, {0.5f, 1.0f, 1.5f}, {10.0f, 20.0f, 30.0f, 45.0f}};
    // The library keeps the settings for the next set in global state. Clearing before and after
    // stops the type, range or scales of one set from leaking into another.
    DFSDclear();
    // The type is set first because the range and scales are passed as untyped pointers, which the
    // library reads according to it.
    DFSDsetNT(DFNT_FLOAT32);
    DFSDsetdims(3, dims);
    // The library takes the maximum before the minimum.
    DFSDsetrange(&max, &min);
    for (int d = 0; d < 3; ++d) DFSDsetdimscale(d + 1, dims[d], scales[d].data());
    ASSERT_EQ(DFSDputdata(path.c_str(), 3, dims, data.data()), 0);
    DFSDclear();
    Volume *v = ReadOk(path);
    ASSERT_TRUE(v);
    // The expected values are in X, Y, Z order, the reverse of the scales above. Only the ends of
    // a scale are kept: the uneven X scale 10, 20, 30, 45 becomes an axis from 10 to 45.
    const float axisMin[3] = {10.0f, 0.5f, -1.0f}, axisMax[3] = {45.0f, 1.5f, 7.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v->AxisMin[i], axisMin[i]) << i;
        EXPECT_EQ(v->AxisMax[i], axisMax[i]) << i;
    }
    // Each value is 1 in a range of 0 to 2, which maps to 127.5 and is cut to 127.
    EXPECT_EQ(v->Voxels[0], 127);
}

// Bytes can fall back on 0 to 255, but floats have no natural range to map from, so the reader
// refuses them instead of guessing one.
TEST_F(HdfVolumeTest, FloatSetWithoutRangeIsRefused) {
    const std::string path = dir.File("norange.hdf");
    ASSERT_TRUE(HdfAddSet(path, DFNT_FLOAT32, {1, 1, 2}, std::vector<float32>{1.0f, 2.0f}));
    ReadFails(path, "Dataset has bad range | HDF Error");
}

TEST_F(HdfVolumeTest, RefusedFilesGiveTheirOneMessage) {
    struct Case {
        const char *name;
        int make;  // 0 nothing, 1 a 2-D byte set, 2 a 3-D short set, 3 not an HDF file
        const char *message;
    };
    // The missing file and the text file give the same message, since both already fail when the
    // dimensions are asked for. The short set gets past the rank check and is refused by its
    // number type, 22, which is DFNT_INT16.
    const Case cases[] = {
        {"missing.hdf", 0, "Can't read dataset dimensions | HDF Error"},
        {"flat.hdf", 1, "Dataset is not 3D | HDF Error"},
        {"shorts.hdf", 2, "Unable to read number type #22 | HDF Error"},
        {"text.hdf", 3, "Can't read dataset dimensions | HDF Error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        if (c.make == 1) {
            ASSERT_TRUE(HdfAddSet(path, DFNT_UINT8, {2, 2}, ByteRamp(4, 0)));
        } else if (c.make == 2) {
            ASSERT_TRUE(HdfAddSet(path, DFNT_INT16, {1, 1, 2}, std::vector<int16>{1, 2}));
        } else if (c.make == 3) {
            fixture::WriteFile(path, Bytes(200, 'x'));
        }
        ReadFails(path, c.message);
    }
}

TEST_F(HdfVolumeTest, ChooserPicksTheSetAndCancelReadsNothing) {
    const std::string path = dir.File("three.hdf");
    ASSERT_TRUE(HdfAddSet(path, DFNT_UINT8, {1, 1, 2}, ByteRamp(2, 1), "first"));
    ASSERT_TRUE(HdfAddSet(path, DFNT_UINT8, {2, 2}, ByteRamp(4, 2)));
    ASSERT_TRUE(HdfAddSet(path, DFNT_UINT8, {3, 2, 5}, ByteRamp(30, 3), "third"));
    HdfSetDatasetChooser(ChooserScript::Choose);

    // The answer 3 means the third set, counted from 1.
    ChooserScript::Answer() = 3;
    Volume *v = ReadOk(path);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Nx, 5);
    EXPECT_EQ(v->Ny, 2);
    EXPECT_EQ(v->Nz, 3);
    const std::vector<uint8> third = ByteRamp(30, 3);
    EXPECT_EQ(Bytes(v->Voxels, v->Voxels + 30), Bytes(third.begin(), third.end()));
    const std::vector<HdfDatasetEntry> &offered = ChooserScript::Offered();
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].Label, "first");
    // A set without a label is named by its position counted from 0, so the second set is #1
    // although the answer that picks it is 2.
    EXPECT_EQ(offered[1].Label, "dataset #1");
    EXPECT_EQ(offered[2].Label, "third");
    // ReadFails expects the list as it was before the test, so this volume has to go first.
    VolumeClose(v);

    ChooserScript::Answer() = 0;
    // Cancel is not an error: no volume and no message.
    ReadFails(path, "");
    // The second set is 2-D: chosen, it is refused as such.
    ChooserScript::Answer() = 2;
    ReadFails(path, "Dataset is not 3D | HDF Error");
}

TEST_F(HdfVolumeTest, StopDuringTheReadGivesNothing) {
    const std::string path = dir.File("stop.hdf");
    ASSERT_TRUE(HdfAddSet(path, DFNT_UINT8, {4, 2, 2}, ByteRamp(16, 0)));
    // The stop comes at the second poll, not at the first. A stopped read is treated like a
    // cancel: no message, no volume left in the list, and the busy state ended.
    BusyStopAtPoll(2);
    ReadFails(path, "");
}

TEST_F(HdfVolumeTest, DatasetListShowsSizesAndTypes) {
    const std::string path = dir.File("kinds.hdf");
    ASSERT_TRUE(HdfAddSet(path, DFNT_UINT8, {480, 640}, std::vector<uint8>(480 * 640, 1)));
    ASSERT_TRUE(HdfAddSet(path, DFNT_FLOAT32, {3, 4, 5}, std::vector<float32>(60, 1.0f)));
    ASSERT_TRUE(HdfAddSet(path, DFNT_FLOAT64, {1, 1, 1}, std::vector<float64>(1, 1.0)));
    const std::vector<HdfDatasetEntry> sets = HdfListDatasets(path.c_str());
    ASSERT_EQ(sets.size(), 3u);
    struct Row {
        const char *width, *height, *depth, *mega, *type;
    };
    // Mega is width times height times depth in millions: 640 * 480 gives 0.3072, and 5 * 4 * 3
    // gives 6e-05. A 2-D set has no depth, shows stars for it, and counts as one layer.
    const Row rows[] = {
        {"640", "480", "***", "0.3072", "unsigned byte"},
        {"5", "4", "3", "6e-05", "float"},
        {"1", "1", "1", "1e-06", "double"},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const HdfSizeText t = HdfDatasetSizeText(sets[i]);
        EXPECT_EQ(t.Width, rows[i].width);
        EXPECT_EQ(t.Height, rows[i].height);
        EXPECT_EQ(t.Depth, rows[i].depth);
        EXPECT_EQ(t.MegaVoxels, rows[i].mega);
        EXPECT_EQ(HdfNumberTypeText(sets[i].NumberType), rows[i].type);
    }
    EXPECT_EQ(HdfNumberTypeText(99), "99, unknown");
    // The results behave like bits: 2 when there is a 2-D set and 1 when there is a 3-D one. This
    // file has both and gives 3, the flat file gives 2, and a missing file gives 0.
    EXPECT_EQ(HdfDatasetKinds(path.c_str()), 3);
    const std::string flat = dir.File("flat.hdf");
    ASSERT_TRUE(HdfAddSet(flat, DFNT_UINT8, {2, 2}, ByteRamp(4, 0)));
    EXPECT_EQ(HdfDatasetKinds(flat.c_str()), 2);
    EXPECT_EQ(HdfDatasetKinds(dir.File("none.hdf").c_str()), 0);
}

// The dump tool's text with every run of white space made one space.
std::string Squeezed(const std::string &text) {
    // White space at the start is dropped, since nothing has been put out yet, while a run at the
    // end leaves one space. This lets the searches below ignore the tool's column widths and line
    // breaks.
    std::string out;
    for (char ch : text) {
        const bool space = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
        if (!space)
            out += ch;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

// A volume of known geometry and a byte ramp with every value.
Volume *TestVolume(int nx, int ny, int nz) {
    Volume *v = VolumeCreate(nx, ny, nz, "/tmp/source.vol");
    if (!v) return nullptr;
    const int64_t n = VolumeVoxelCount(nx, ny, nz);
    // The step 11 is odd, so the first 256 voxels all differ. The values wrap at voxel 24, where
    // 264 becomes 8.
    for (int64_t i = 0; i < n; ++i) v->Voxels[i] = static_cast<unsigned char>((i * 11) & 0xFF);
    v->DataMin = -2.5f;
    v->DataMax = 100.0f;
    // Each axis has its own limits and zoom, so a swapped axis shows up after a round trip.
    const float axisMin[3] = {1.0f, -4.0f, 0.5f}, axisMax[3] = {9.0f, 4.0f, 2.5f},
                zoom[3] = {1.0f, 2.0f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        v->AxisMin[i] = axisMin[i];
        v->AxisMax[i] = axisMax[i];
        v->Zoom[i] = zoom[i];
    }
    // The unit of axis 1 is left as VolumeCreate gives it, so the round trip also covers a unit
    // that was not filled in.
    std::snprintf(v->AxisUnit[0], 32, "mm");
    std::snprintf(v->AxisUnit[2], 32, "slices");
    std::snprintf(v->DataUnit, 32, "Kelvin");
    v->Comment = static_cast<char *>(std::malloc(32));
    std::snprintf(v->Comment, 32, "scan of the left side");
    return v;
}

// Both formats must bring back the geometry, units, comment and data range exactly; only the
// voxels of the float format may change. Byte 11 is written as -2.5 + 11 * 102.5 / 255, about
// 1.921569. If rounding makes that come back as 10.9999, the cut gives 10.
TEST_F(HdfVolumeTest, WrittenVolumesReadBackAsTheyWere) {
    for (int asBytes = 0; asBytes < 2; ++asBytes) {
        SCOPED_TRACE(asBytes ? "bytes" : "floats");
        Volume *src = TestVolume(6, 5, 4);
        ASSERT_TRUE(src);
        const std::string path = dir.File(asBytes ? "out_b.hdf" : "out_f.hdf");
        fixture::WriteFile(path, Bytes(10, 'x'));  // an old file is replaced
        EXPECT_EQ(HdfWriteVolume(src, path.c_str(), asBytes), 0);
        EXPECT_EQ(OnlyMessage(), "");
        Volume *back = ReadOk(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Nx, 6);
        EXPECT_EQ(back->Ny, 5);
        EXPECT_EQ(back->Nz, 4);
        EXPECT_EQ(back->DataMin, src->DataMin);
        EXPECT_EQ(back->DataMax, src->DataMax);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(back->AxisMin[i], src->AxisMin[i]);
            EXPECT_EQ(back->AxisMax[i], src->AxisMax[i]);
            EXPECT_EQ(back->Zoom[i], src->Zoom[i]);
            EXPECT_STREQ(back->AxisUnit[i], src->AxisUnit[i]);
        }
        EXPECT_STREQ(back->DataUnit, "Kelvin");
        EXPECT_STREQ(back->Comment, "scan of the left side");
        // Floats truncate on the way back: equal or one lower.
        for (int64_t i = 0; i < 120; ++i) {
            // The difference keeps its sign, so a voxel that comes back higher than it was fails
            // in both formats.
            const int d = src->Voxels[i] - back->Voxels[i];
            ASSERT_TRUE(asBytes ? d == 0 : (d == 0 || d == 1))
                << "voxel " << i << " difference " << d;
        }
        VolumeClose(back);
        VolumeClose(src);
    }
}

// Reading back with our own reader would miss a mistake that reader and writer share, so a
// separate tool checks the layout, types and values too.
TEST_F(HdfVolumeTest, WrittenVolumesOpenInTheDumpTool) {
    if (!fixture::Run("command -v hdp")) GTEST_SKIP() << "hdp not installed";
    Volume *src = TestVolume(3, 2, 2);
    ASSERT_TRUE(src);
    struct Case {
        int asBytes;
        const char *type, *range, *values;
    };
    // The byte file states its maximum as 255, the limit of the stored bytes, while the float file
    // states the volume's own 100. The float values are the same ramp mapped to -2.5 to 100: byte
    // 22 gives 6.343138.
    const Case cases[] = {
        {1, "Type= 8-bit unsigned integer",
         "valid_max Type = 8-bit unsigned integer Count= 1 Value = 255",
         "Data : 0 11 22 33 44 55 66 77 88 99 110 121"},
        {0, "Type= 32-bit floating point",
         "valid_max Type = 32-bit floating point Count= 1 Value = 100.000000",
         "Data : -2.500000 1.921569 6.343138 10.764707 15.186275 19.607845 24.029413"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const std::string path = dir.File(c.asBytes ? "dump_b.hdf" : "dump_f.hdf");
        ASSERT_EQ(HdfWriteVolume(src, path.c_str(), c.asBytes), 0);
        // Error output is captured along with the dump, so a failed run shows its reason in the
        // assertion text.
        const imagefix::CommandOutput out = imagefix::RunCapture("hdp dumpsds '" + path + "'");
        ASSERT_TRUE(out.ok) << out.text;
        const std::string text = Squeezed(out.text);
        // Slowest dimension first: Z, Y, X.
        EXPECT_NE(text.find(std::string(c.type) + " Ref. = 2 Compression method = NONE Rank = 3"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Dim0: Name=fakeDim0 Size = 2"), std::string::npos) << text;
        EXPECT_NE(text.find("Dim1: Name=fakeDim1 Size = 2"), std::string::npos) << text;
        EXPECT_NE(text.find("Dim2: Name=fakeDim2 Size = 3"), std::string::npos) << text;
        EXPECT_NE(text.find(c.range), std::string::npos) << text;
        EXPECT_NE(text.find(c.values), std::string::npos) << text;
    }
    VolumeClose(src);
}

TEST_F(HdfVolumeTest, SaveAsksFirstAndWritesNothingAfterCancel) {
    Volume *src = TestVolume(2, 2, 2);
    ASSERT_TRUE(src);
    struct Case {
        int answer;
        bool written;
        int32 type;
    };
    // The chooser's answer 0 cancels, 1 saves bytes and 2 saves floats. Each answer gets its own
    // file name, so a file from an earlier pass cannot be taken for a new one.
    const Case cases[] = {{0, false, 0}, {1, true, DFNT_UINT8}, {2, true, DFNT_FLOAT32}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // A lambda without captures can still read a static variable. It is assigned separately on
        // each pass, because an initializer on a static would run only once.
        static int answer;
        answer = c.answer;
        HdfSetSaveChooser([](const Volume *) { return answer; });
        const std::string path = dir.File("save" + std::to_string(c.answer) + ".hdf");
        HdfSaveVolume(src, path.c_str());
        EXPECT_EQ(imagefix::FileExists(path), c.written);
        if (c.written) {
            intn rank = 0;
            int32 dims[3], nt = 0;
            // DFSDgetdims moves on to the next set when it is called again for the same file; the
            // restart makes it begin at the first. DFSDgetNT then reports the type of the set that
            // DFSDgetdims has just reached, so it has to come after it.
            DFSDrestart();
            ASSERT_EQ(DFSDgetdims(path.c_str(), &rank, dims, 3), 0);
            ASSERT_EQ(DFSDgetNT(&nt), 0);
            EXPECT_EQ(nt, c.type);
        }
    }
    EXPECT_EQ(OnlyMessage(), "");
    VolumeClose(src);
}

// The folder does not exist, so the file cannot be created. The writer must return nonzero and
// show a single message, whose text depends on the format.
TEST_F(HdfVolumeTest, FailedWriteShowsOneMessageAndWritesNoMore) {
    Volume *src = TestVolume(2, 2, 2);
    ASSERT_TRUE(src);
    struct Case {
        int asBytes;
        const char *message;
    };
    const Case cases[] = {
        {1, "Error writing HDF file to disk | HDF Error"},
        {0, "Error writing to specified HDF file. | HDF Error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asBytes);
        MessageBoxHistoryClear();
        const std::string path = dir.File("no_such_folder/out.hdf");
        EXPECT_NE(HdfWriteVolume(src, path.c_str(), c.asBytes), 0);
        EXPECT_EQ(OnlyMessage(), c.message);
    }
    VolumeClose(src);
}

// The tag is checked byte by byte because it is a file layout: a change in field order or byte
// order would still pass an encode and decode round trip. The minimum is set above the maximum to
// show that both are carried as they are, without being sorted.
TEST(HdfInfoTag, LayoutAndValidity) {
    Volume v{};
    v.DataMin = 1.5f;
    v.DataMax = -2.0f;
    for (int i = 0; i < 3; ++i) {
        v.AxisMin[i] = static_cast<float>(i);
        v.AxisMax[i] = static_cast<float>(10 + i);
        v.Zoom[i] = 0.25f * static_cast<float>(i + 1);
    }
    unsigned char bytes[HDF_INFO_TAG_LENGTH];
    HdfInfoTagEncode(&v, bytes);
    // The length is given because the text ends in a zero byte that belongs to the layout; without
    // it the string would stop at 27 characters.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), 28),
              std::string("Haldrune Tesmar version 1.0\0", 28));
    const Bytes fields(bytes + 28, bytes + 40);
    // Version 4, then 1.5f and -2.0f, little-endian.
    EXPECT_EQ(fields, (Bytes{4, 0, 0, 0, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0}));
    HdfInfoTag tag{};
    ASSERT_EQ(HdfInfoTagDecode(bytes, HDF_INFO_TAG_LENGTH, &tag), 1);
    EXPECT_EQ(tag.DataMin, 1.5f);
    EXPECT_EQ(tag.DataMax, -2.0f);
    EXPECT_EQ(tag.AxisMax[2], 12.0f);
    EXPECT_EQ(tag.Zoom[1], 0.5f);
    // A length other than the full one is refused, even though the bytes themselves are still
    // good.
    EXPECT_EQ(HdfInfoTagDecode(bytes, 75, &tag), 0);
    // This is the low byte of the version, so 4 becomes 3. The text and the other fields still
    // match, so the version alone causes the refusal.
    bytes[28] = 3;
    EXPECT_EQ(HdfInfoTagDecode(bytes, HDF_INFO_TAG_LENGTH, &tag), 0);
}

TEST(HdfErrors, TextsByCodeAndLibraryCause) {
    struct Case {
        int code;
        const char *text;
    };
    // The table is tested at its edges: 0 and -61 have texts, while -62 and a positive code fall
    // through to the unknown text, which ends in a line break.
    const Case cases[] = {
        {0, "special zero, no error"},
        {-1, "File not found"},
        {-31, "negative or zero dimensions specified"},
        {-61, "Generic application-level error"},
        {-62, "Unknown error = -62\n"},
        {5, "Unknown error = 5\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(HdfErrorText(c.code), c.text) << c.code;
    // A failing call on a missing file leaves its cause on the stack.
    int32 w = 0, h = 0;
    int pal = 0;
    DFR8restart();
    ASSERT_NE(DFR8getdims("/tmp/tesmar_no_such_dir/none.hdf", &w, &h, &pal), 0);
    // The library reports a missing file as an open error; named by its
    // path, the missing file is told as such.
    EXPECT_EQ(HdfLibraryError(), -7);
    // The failing call is repeated so that the second query finds a fresh cause and does not
    // depend on what the first one left on the stack.
    DFR8restart();
    ASSERT_NE(DFR8getdims("/tmp/tesmar_no_such_dir/none.hdf", &w, &h, &pal), 0);
    EXPECT_EQ(HdfLibraryError("/tmp/tesmar_no_such_dir/none.hdf"), -1);
    // There is no fixture here to clear the shared history, so the test does it before and after
    // its own message.
    MessageBoxHistoryClear();
    HdfReportError(-17);
    EXPECT_EQ(OnlyMessage(), "No such tag in the file: search failed | HDF Error");
    MessageBoxHistoryClear();
}

}  // namespace
