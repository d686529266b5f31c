// The HDF library defines FAIL and SUCCEED as its result values.
#define GTEST_DONT_DEFINE_FAIL 1
// Both macros must be set before gtest.h is included, or gtest's own FAIL and SUCCEED would clash
// with the names in hdf.h. HdfInterfaceUsable below relies on FAIL having the HDF meaning.
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hdf.h"

#include "core/busy.h"
#include "file_kind.h"
#include "fixture_files.h"
#include "formats/bmp_read.h"
#include "formats/hdf_stack.h"
#include "formats/image_stack.h"
#include "formats/raw_import.h"
#include "formats/targa_read.h"
#include "formats/tiff_read.h"
#include "globals.h"
#include "outcome_checks.h"
#include "platform/message_box.h"
#include "scene/volume_list.h"

namespace {

using fixture::Bytes;
using fixture::OnlyMessage;

// A picture that differs from file to file of a series.
Bytes SlicePicture(int width, int height, int member) {
    Bytes b = fixture::Pattern(width, height);
    // 37 is odd, so members below 256 get different masks: 1 gives 37, 2 gives 74 and 9 gives 333,
    // which is 77 in a byte. Two such members therefore differ in every pixel, and a layer in the
    // wrong place cannot match by chance.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(b[i] ^ (member * 37));
    return b;
}

// One row per format: the kind passed to StackRead, the file extension, and the slice reader whose
// output is the reference for the stack.
struct Format {
    const char *Name;
    int Kind;
    const char *Extension;
    const char *Options;  // convert's options for an 8-bit slice
    int (*ReadSlice)(unsigned char *, const char *, int, int);
};

// Tests that need just one format use Formats[0], so TIFF must stay first.
const Format Formats[] = {
    {"TIFF", FileKindTif, "TIF", "-depth 8 -type Grayscale -compress None", TiffReadSlice},
    {"Targa", FileKindTga, "TGA", "-depth 8 -type Grayscale", TgaReadSlice},
    {"BMP", FileKindBmp, "BMP", "-type Palette -compress None BMP3:", BmpReadSlice},
};

// Gives each test an empty directory and clean message and busy state. It remembers the head of
// the volume list, so that whatever a test opens can be found and closed.
class ImageStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.Ok());
        MessageBoxHistoryClear();
        BusyReset();
        listBefore = VolumeList;
    }
    // Closes volumes from the head of the list until the old head is reached. This relies on new
    // volumes going in at the front and on VolumeClose taking them out. The describer and the stop
    // poll are reset too, or they would act on the next test's reads.
    void TearDown() override {
        while (VolumeList && VolumeList != listBefore) VolumeClose(VolumeList);
        ImportSetDescriber(nullptr);
        BusyStopAtPoll(0);
        BusyReset();
        MessageBoxHistoryClear();
    }

    // Member `member` of a series, made by convert from a greyscale picture.
    std::string Convert(const Format &f, const std::string &name, int width, int height,
                        int member) {
        std::string pgm = Dir.File("src.pgm");
        // The same source name is overwritten on each call, which works because convert has
        // finished before the next call starts.
        fixture::WritePgm(pgm, SlicePicture(width, height, member), width, height);
        std::string out = Dir.File(name);
        std::string options = f.Options;
        // BMP3: is a prefix of the output name.
        bool prefix = !options.empty() && options.back() == ':';
        // A prefix is joined to the output path without a space, as in BMP3:/dir/SLICE01.BMP;
        // other options are separate arguments.
        std::string command =
            "convert " + pgm + " " + (prefix ? options + out : options + " " + out);
        // An expectation instead of an assertion, because a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(fixture::Run(command)) << command;
        return out;
    }
    // Pads the number to two digits: stem SLICE with 5 and TIF gives SLICE05.TIF, and with 12
    // gives SLICE12.TIF.
    std::string Member(const char *stem, int n, const char *ext) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%02d.%s", stem, n, ext);
        return name;
    }

    fixture::TempDir Dir;
    Volume *listBefore = nullptr;
};

TEST_F(ImageStackTest, SeriesOfEachFormatOpenedInTheMiddle) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    // A width of 13 is not a multiple of four, so the rows of the BMP files carry padding that
    // must not reach the voxels.
    const int w = 13, h = 7;
    for (const Format &f : Formats) {
        std::vector<std::string> files;
        for (int i = 1; i <= 9; ++i)
            files.push_back(Convert(f, Member("SLICE", i, f.Extension), w, h, i));
        MessageBoxHistoryClear();
        // Opens the fifth of nine files, so the series has to be followed in both directions from
        // the chosen one.
        Volume *v = StackRead(files[4].c_str(), f.Kind);
        ASSERT_NE(v, nullptr) << f.Name << ": " << OnlyMessage();
        EXPECT_EQ(OnlyMessage(), "") << f.Name;
        EXPECT_EQ(VolumeList, v) << f.Name;
        EXPECT_EQ(v->Nx, w);
        EXPECT_EQ(v->Ny, h);
        EXPECT_EQ(v->Nz, 9) << f.Name;
        EXPECT_EQ(v->DataMin, 0.0f);
        EXPECT_EQ(v->DataMax, 255.0f);
        EXPECT_FALSE(BusyMenusDisabled());
        // Layer k is file k + 1 as the format's own slice reader gives it.
        for (int k = 0; k < 9; ++k) {
            Bytes expect(static_cast<size_t>(w * h));
            // The reference comes from the format's own reader, so this checks the order and
            // placement of the layers, not the decoding of a slice.
            ASSERT_EQ(f.ReadSlice(expect.data(), files[static_cast<size_t>(k)].c_str(), w, h), 1)
                << f.Name;
            EXPECT_EQ(0, std::memcmp(v->Voxels + k * w * h, expect.data(), expect.size()))
                << f.Name << " layer " << k;
        }
        // Guards against a reference that is the same for each file, which would let a stack of
        // nine equal layers pass.
        EXPECT_NE(0, std::memcmp(v->Voxels, v->Voxels + w * h, static_cast<size_t>(w * h)))
            << f.Name;
        VolumeClose(v);
        // Clears the directory for the next format, after the volume has been closed.
        for (const std::string &file : files) std::remove(file.c_str());
    }
}

// Twelve members take the numbering across the step from 09 to 10. Starting at the last one, the
// search must go all the way back to 01.
TEST_F(ImageStackTest, PaddedSeriesOpenedAtItsLastMember) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    std::vector<std::string> files;
    for (int i = 1; i <= 12; ++i)
        files.push_back(Convert(Formats[0], Member("SLICE", i, "TIF"), 5, 4, i));
    Volume *v = StackRead(files.back().c_str(), FileKindTif);
    ASSERT_NE(v, nullptr) << OnlyMessage();
    EXPECT_EQ(v->Nz, 12);
    // One slice of 5 x 4 pixels; layer 0 must be the first file, not the one that was opened.
    Bytes first(20);
    ASSERT_EQ(TiffReadSlice(first.data(), files[0].c_str(), 5, 4), 1);
    EXPECT_EQ(0, std::memcmp(v->Voxels, first.data(), first.size()));
}

TEST_F(ImageStackTest, FailuresLeaveTheListAsItWas) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string series = "Tesmar tried to read in this data as a series of slices, but could "
                               "not find the file sequence.  Slices "
                               "must in files with numerically consecutive filenames, such as "
                               "SLICE01.TIF, SLICE02.TIF, etc. | File Open";
    // Has no neighbour with number 4 or 6, so there is no sequence to find.
    std::string lone = Convert(Formats[0], "LONE05.TIF", 6, 6, 1);
    // A series whose third file is of another size.
    Convert(Formats[0], "ODD01.TIF", 6, 6, 1);
    Convert(Formats[0], "ODD02.TIF", 6, 6, 2);
    std::string third = Convert(Formats[0], "ODD03.TIF", 7, 6, 3);
    // The series goes on past the odd file, so the error comes from the size of the third slice
    // and not from the end of the sequence.
    Convert(Formats[0], "ODD04.TIF", 6, 6, 4);
    // 1-pixel-wide images give nothing and say nothing.
    std::string thin = Convert(Formats[0], "THIN01.TIF", 1, 8, 1);
    Convert(Formats[0], "THIN02.TIF", 1, 8, 2);
    // 24-bit Targa slices.
    fixture::WritePgm(Dir.File("c.pgm"), SlicePicture(4, 4, 1), 4, 4);
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(fixture::Run("convert " + Dir.File("c.pgm") + " -type TrueColor " +
                                 Dir.File(Member("RGB", i, "TGA"))));
    // A series of a kind without a slice reader.
    fixture::WriteFile(Dir.File("P01.PCX"), Bytes(10));
    fixture::WriteFile(Dir.File("P02.PCX"), Bytes(10));

    struct Case {
        std::string Path;
        int Kind;
        std::string Message;
    };
    // In the second case the opened file is fine, and the message names the third, where reading
    // broke off. The last two cases pass a TIFF file with another kind, showing that the kind
    // argument, not the extension, chooses the reader.
    const Case cases[] = {
        {lone, FileKindTif, series},
        {Dir.File("ODD02.TIF"), FileKindTif,
         "An error occurred while reading " + third + ". | Error"},
        {thin, FileKindTif, ""},
        {Dir.File("RGB01.TGA"), FileKindTga,
         "There was an error reading the file.  Make sure that Targa files are saved with 8 bits "
         "per pixel. | File Open"},
        {Dir.File("P01.PCX"), FileKindPcx,
         "Reading slices of this type is not supported. | File Open"},
        {Dir.File("ODD01.TIF"), FileKindBmp,
         "There was an error reading the file.  Make sure that Windows Bitmap files are saved "
         "uncompressed with 8 bits "
         "per pixel. | File Open"},
        {Dir.File("ODD01.TIF"), FileKindHdf, "Could not open file. | File Open"},
    };
    for (const Case &c : cases) {
        MessageBoxHistoryClear();
        EXPECT_EQ(StackRead(c.Path.c_str(), c.Kind), nullptr) << c.Path;
        EXPECT_EQ(OnlyMessage(), c.Message) << c.Path;
        // A volume that fails part way must not stay in the list, and the menus must be usable
        // again.
        EXPECT_EQ(VolumeList, listBefore) << c.Path;
        EXPECT_FALSE(BusyMenusDisabled()) << c.Path;
    }
    MessageBoxHistoryClear();
    // A null name is refused without a message.
    EXPECT_EQ(StackRead(nullptr, FileKindTif), nullptr);
    EXPECT_EQ(OnlyMessage(), "");
}

TEST_F(ImageStackTest, StopNamesTheFileItStoppedAt) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    for (int i = 1; i <= 4; ++i) Convert(Formats[0], Member("S", i, "TIF"), 4, 4, i);
    // The third poll falls on the third file, so S03.TIF is the one the message must name.
    // TearDown clears the stop again.
    BusyStopAtPoll(3);
    EXPECT_EQ(StackRead(Dir.File("S01.TIF").c_str(), FileKindTif), nullptr);
    EXPECT_EQ(OnlyMessage(),
              "An error occurred while reading " + Dir.File("S03.TIF") + ". | Error");
    EXPECT_EQ(VolumeList, listBefore);
    EXPECT_FALSE(BusyMenusDisabled());
}

// HDF slices -----------------------------------------------------------

bool PutByteSet(const std::string &path, int height, int width, const Bytes &data) {
    // HDF takes the slowest dimension first, so the height comes before the width.
    int32 dims[2] = {height, width};
    // Settings for a data set persist inside the library. Clearing before and after keeps this
    // set's type and dimensions apart from those of its neighbours.
    DFSDclear();
    DFSDsetNT(DFNT_UINT8);
    DFSDsetdims(2, dims);
    int rc = DFSDputdata(path.c_str(), 2, dims, const_cast<unsigned char *>(data.data()));
    DFSDclear();
    return rc == 0;
}

bool PutFloatSet(const std::string &path, int height, int width, const std::vector<float32> &data,
                 float lo, float hi, const char *unit) {
    int32 dims[2] = {height, width};
    DFSDclear();
    DFSDsetNT(DFNT_FLOAT32);
    DFSDsetdims(2, dims);
    // The library takes the maximum first and then the minimum.
    DFSDsetrange(&hi, &lo);
    DFSDsetdatastrs("density", unit, "", "");
    // The cast is needed because the library's parameter is not const; the data is only read for
    // writing to the file.
    int rc = DFSDputdata(path.c_str(), 2, dims, const_cast<float32 *>(data.data()));
    DFSDclear();
    return rc == 0;
}

const int kByteW = 6, kByteH = 4;
// Low and high of each float file. The lowest is -10 and the highest 20, from different files, so
// no single file holds the range of the whole series.
const float kRanges[3][2] = {{0, 10}, {-10, 5}, {2, 20}};
const int kRasterW = 5, kRasterH = 3;

// Valid for n from 1 to 9, as the zero is fixed: stem H with 2 gives H02.hdf.
std::string Numbered(const char *stem, int n) {
    return std::string(stem) + "0" + std::to_string(n) + ".hdf";
}

// The HDF slice files are made once, before any test runs: a failed write
// elsewhere in this program can leave the library unable to write again.
class HdfSliceFiles : public ::testing::Environment {
public:
    // Returned by reference so that SetUp and TearDown can replace the pointer. It is null outside
    // the environment's lifetime, so File may be called only while tests run.
    static fixture::TempDir *&Dir() {
        static fixture::TempDir *dir = nullptr;
        return dir;
    }
    static std::string File(const std::string &name) { return Dir()->File(name); }
    static bool &Made() {
        static bool made = false;
        return made;
    }

    void SetUp() override {
        Dir() = new fixture::TempDir;
        // Once one write fails, ok stops all the loops after it, and Made then tells the tests
        // that the files are not there.
        bool ok = Dir()->Ok();
        for (int i = 1; i <= 3 && ok; ++i)
            ok =
                PutByteSet(File(Numbered("H", i)), kByteH, kByteW, SlicePicture(kByteW, kByteH, i));
        // Ranges 0..10, -10..5 and 2..20: the series maps -10..20 onto 0..255.
        for (int i = 0; i < 3 && ok; ++i) {
            // Two rows of three. Indexes 0 and 1 hold the file's own range, while 5, -10 and 20
            // stand at indexes 2, 3 and 4 in each file, so the tests can check fixed positions.
            std::vector<float32> values = {kRanges[i][0], kRanges[i][1], 5.0f, -10.0f, 20.0f, 0.0f};
            ok = PutFloatSet(File(Numbered("F", i + 1)), 2, 3, values, kRanges[i][0], kRanges[i][1],
                             "g/cc");
        }
        for (int i = 1; i <= 2 && ok; ++i) {
            Bytes picture = SlicePicture(kRasterW, kRasterH, i);
            ok = DFR8putimage(File(Numbered("R", i)).c_str(), picture.data(), kRasterW, kRasterH,
                              0) == 0;
        }
        // Recorded instead of asserted here, so that just the HDF tests fail and the other formats
        // still run.
        Made() = ok;
    }
    void TearDown() override {
        delete Dir();
        Dir() = nullptr;
    }
};

// A failed HDF slice write earlier in the same process (DFSDstartslice on a
// path that cannot be created) leaves the library's data-set interface
// failing every later call; these tests cannot run after that.
bool HdfInterfaceUsable() {
    // Restarting makes the next read begin at the first data set, and asking for the size of a
    // file known to be good is a probe that writes nothing. It needs H01.hdf to exist, so Made has
    // to be checked first.
    intn rank = 0;
    int32 dims[3];
    DFSDrestart();
    return DFSDgetdims(HdfSliceFiles::File("H01.hdf").c_str(), &rank, dims, 3) != FAIL;
}

// A macro and not a function, because the assertion and the skip both work by returning from the
// test that contains them.
#define SKIP_UNLESS_HDF_USABLE()                                                                   \
    do {                                                                                           \
        ASSERT_TRUE(HdfSliceFiles::Made());                                                        \
        if (!HdfInterfaceUsable())                                                                 \
            GTEST_SKIP() << "the HDF library's data-set interface was left failing by an earlier " \
                            "failed write";                                                        \
    } while (0)

// Registered while static objects are being set up, before the tests run. gtest takes ownership
// and deletes the object; the pointer is kept only so that the call can stand at namespace scope.
const ::testing::Environment *const HdfSliceEnvironment =
    ::testing::AddGlobalTestEnvironment(new HdfSliceFiles);

TEST_F(ImageStackTest, HdfByteSetsReadAsAStack) {
    SKIP_UNLESS_HDF_USABLE();
    const int w = kByteW, h = kByteH;
    Volume *v = StackRead(HdfSliceFiles::File("H02.hdf").c_str(), FileKindHdf);
    ASSERT_NE(v, nullptr) << OnlyMessage();
    EXPECT_EQ(OnlyMessage(), "");
    EXPECT_EQ(v->Nx, w);
    EXPECT_EQ(v->Ny, h);
    EXPECT_EQ(v->Nz, 3);
    for (int k = 0; k < 3; ++k) {
        // Data sets keep their row order, so the picture is compared as written, unlike the raster
        // images below.
        Bytes expect = SlicePicture(w, h, k + 1);
        EXPECT_EQ(0, std::memcmp(v->Voxels + k * w * h, expect.data(), expect.size())) << k;
    }
    EXPECT_EQ(v->DataMin, 0.0f);
    EXPECT_EQ(v->DataMax, 255.0f);
}

TEST_F(ImageStackTest, HdfFloatSetsMappedWithTheSeriesRange) {
    SKIP_UNLESS_HDF_USABLE();
    // Both start at 1, which is neither expected result, so a call that left them alone would
    // fail.
    float lo = 1, hi = 1;
    HdfStackRange(HdfSliceFiles::File("F01.hdf").c_str(), 1, 3, &lo, &hi);
    EXPECT_EQ(lo, -10.0f);
    EXPECT_EQ(hi, 20.0f);
    Volume *v = StackRead(HdfSliceFiles::File("F03.hdf").c_str(), FileKindHdf);
    ASSERT_NE(v, nullptr) << OnlyMessage();
    EXPECT_EQ(v->Nz, 3);
    EXPECT_EQ(v->DataMin, -10.0f);
    EXPECT_EQ(v->DataMax, 20.0f);
    EXPECT_STREQ(v->DataUnit, "g/cc");
    // -10 -> 0, 20 -> 255, 5 -> trunc(15 * 255 / 30) = 127.
    EXPECT_EQ(v->Voxels[3], 0);
    EXPECT_EQ(v->Voxels[4], 255);
    EXPECT_EQ(v->Voxels[2], 127);
    // A slice read alone with an empty range uses its own: 0..10.
    unsigned char own[6];
    // The two zeros are the empty range. With 0..10, 10 gives 255, 5 gives trunc(5 * 255 / 10) =
    // 127, and -10 lies below the range and is held at 0.
    ASSERT_EQ(HdfStackReadSlice(own, HdfSliceFiles::File("F01.hdf").c_str(), 0, 0, 3, 2), 1);
    EXPECT_EQ(own[1], 255);
    EXPECT_EQ(own[2], 127);
    EXPECT_EQ(own[3], 0);
}

TEST_F(ImageStackTest, HdfRasterImagesAreTurnedBottomUp) {
    // The usability check is left out, as it concerns the data-set interface and these files hold
    // raster images.
    ASSERT_TRUE(HdfSliceFiles::Made());
    const int w = kRasterW, h = kRasterH;
    int rw = 0, rh = 0;
    ASSERT_EQ(HdfStackSize(HdfSliceFiles::File("R01.hdf").c_str(), &rw, &rh), 1);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    Volume *v = StackRead(HdfSliceFiles::File("R01.hdf").c_str(), FileKindHdf);
    ASSERT_NE(v, nullptr) << OnlyMessage();
    EXPECT_EQ(v->Nz, 2);
    for (int k = 0; k < 2; ++k) {
        Bytes expect = fixture::FlipRows(SlicePicture(w, h, k + 1), w, h);
        EXPECT_EQ(0, std::memcmp(v->Voxels + k * w * h, expect.data(), expect.size())) << k;
    }
    // A raster of another size is refused.
    unsigned char small[4];
    // The file is 5 x 3 but 2 x 2 is asked for. The buffer holds just four bytes, so the refusal
    // must come before any pixels are stored.
    EXPECT_EQ(HdfStackReadSlice(small, HdfSliceFiles::File("R01.hdf").c_str(), 0, 0, 2, 2), 0);
}

// Raw slices -----------------------------------------------------------

struct RawScript {
    // The describer is a plain function with no context argument, so what it saw is kept in
    // function statics.
    static ImportTemplate &Seen() {
        static ImportTemplate t;
        return t;
    }
    static std::string &SeenName() {
        static std::string n;
        return n;
    }
    static int Describe(ImportTemplate *t) {
        // Copied before the fields are filled in, so Seen shows what the importer passed and not
        // the answers given below.
        Seen() = *t;
        // The name is copied into a string, so the check after StackRead does not depend on how
        // long the template's pointer stays valid.
        SeenName() = t->Name ? t->Name : "";
        // 4 x 3 bytes matches the 12-byte files that the test writes.
        t->Nx = 4;
        t->Ny = 3;
        t->Min = -1.0f;
        t->Max = 10.0f;
        t->Type = ImportByte;
        // Nonzero accepts the description; Cancel returns 0 to call the import off.
        return 1;
    }
    static int Cancel(ImportTemplate *) { return 0; }
};

TEST_F(ImageStackTest, RawSlicesDescribedOnce) {
    for (int i = 6; i <= 8; ++i)
        fixture::WriteFile(Dir.File("SCAN0" + std::to_string(i) + ".DAT"),
                           Bytes(12, static_cast<unsigned char>(i)));
    ImportSetDescriber(RawScript::Describe);
    // The series begins at 06 and is opened at 07, so numbering need not start at 1.
    Volume *v = StackRead(Dir.File("SCAN07.DAT").c_str(), FileKindUnknown);
    ASSERT_NE(v, nullptr) << OnlyMessage();
    EXPECT_EQ(RawScript::SeenName(), Dir.File("SCAN07.DAT"));
    // The number of slices is already known when the describer is asked; only the size, type and
    // range of a slice come from it.
    EXPECT_EQ(RawScript::Seen().Nz, 3);
    EXPECT_EQ(RawScript::Seen().WholeVolume, 0);
    EXPECT_EQ(v->Nx, 4);
    EXPECT_EQ(v->Ny, 3);
    EXPECT_EQ(v->Nz, 3);
    EXPECT_EQ(v->DataMin, -1.0f);
    // The range is the describer's, not one measured from the data. The file filled with 6
    // therefore gives trunc(7 * 255 / 11) = 162, and those with 7 and 8 give 185 and 208.
    EXPECT_EQ(v->DataMax, 10.0f);
    // Byte i maps through -1..10: trunc((i + 1) * 255 / 11).
    for (int k = 0; k < 3; ++k) EXPECT_EQ(v->Voxels[k * 12], (k + 7) * 255 / 11) << k;

    ImportSetDescriber(RawScript::Cancel);
    MessageBoxHistoryClear();
    // The volume from the first read is still open, so the list is compared with its present head
    // and not with the one from SetUp.
    Volume *before = VolumeList;
    // Cancelling is the user's choice, so it gives no volume and no message.
    EXPECT_EQ(StackRead(Dir.File("SCAN07.DAT").c_str(), FileKindUnknown), nullptr);
    EXPECT_EQ(OnlyMessage(), "");
    EXPECT_EQ(VolumeList, before);
}

}  // namespace
