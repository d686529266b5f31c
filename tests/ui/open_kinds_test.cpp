// File > Open of every kind of file through the one open dispatcher, and the
// Open dialog's Info button by kind.
// The HDF library defines FAIL and SUCCEED as its result values.
#define GTEST_DONT_DEFINE_FAIL 1
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hdf.h"

#include "dlgdefs.h"
#include "formats/image_stack.h"
#include "formats/import_template_file.h"
#include "formats/raw_import.h"
#include "frame_fixture.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/window_internal.h"
#include "ui/open_dispatch.h"
#include "ui/settings.h"
#include "volume.h"

namespace {

// Runs a command through the shell with its output discarded and reports whether it exited with 0.
// The redirection is appended to the text, so it covers only the last command of a compound line.
// Callers put paths in single quotes themselves.
bool Shell(const std::string &command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The describer stands in for the Import Data dialog: it records what it was
// given and describes 3 x 2 bytes.
struct Describer {
    // Describe is installed as a plain function without state of its own, so what it sees goes
    // into statics. They outlive a test, which is why SetUp empties them.
    static std::vector<std::string> &Names() {
        static std::vector<std::string> n;
        return n;
    }
    static std::vector<int> &Layers() {
        static std::vector<int> l;
        return l;
    }
    // Returning 1 accepts the description, as OK would; 0 stands for Cancel. The 3 x 2 size
    // matches the six-byte files the tests write, one layer to a file.
    static int Describe(ImportTemplate *t) {
        Names().push_back(t->Name ? t->Name : "");
        // Recorded before Nz can be overwritten below, so Layers holds the count the caller passed
        // in.
        Layers().push_back(t->Nz);
        t->Nx = 3;
        t->Ny = 2;
        // A file taken as a whole volume gets one layer. Otherwise the caller's count stays, which
        // is how the two SCAN files become 3 x 2 x 2.
        if (t->WholeVolume) t->Nz = 1;
        return 1;
    }
};

struct OpenKindsTest : RunningFrame {
    void SetUp() override {
        RunningFrame::SetUp();
        // The recent list is global. Emptied here, a path found in it later must come from the
        // test itself.
        memset(RecentFiles, 0, sizeof RecentFiles);
        Describer::Names().clear();
        Describer::Layers().clear();
        ImportSetDescriber(Describer::Describe);
    }
    void TearDown() override {
        ImportSetDescriber(nullptr);
        memset(RecentFiles, 0, sizeof RecentFiles);
        RunningFrame::TearDown();
    }
    std::string Data(const std::string &name) const { return root + "/data/" + name; }

    // Writes one HDF data set of bytes, all 9. The sizes go slowest first: {4, 3, 2} makes 24
    // bytes and opens as Nx 2, Ny 3, Nz 4.
    void HdfByteSet(const std::string &name, std::vector<int32> dims) {
        size_t n = 1;
        for (int32 d : dims) n *= (size_t)d;
        std::vector<uint8> data(n, 9);
        // The DFSD interface keeps its settings between calls, so they are cleared before and
        // after. Otherwise the sizes or number type of one file could carry over into the next.
        DFSDclear();
        DFSDsetNT(DFNT_UINT8);
        DFSDsetdims((intn)dims.size(), dims.data());
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // failed but runs on.
        ASSERT_EQ(DFSDputdata(Data(name).c_str(), (intn)dims.size(), dims.data(), data.data()), 0);
        DFSDclear();
    }
    // Builds a classic netCDF file from a text description with ncgen. The variable is declared
    // (z, y, x) with x varying fastest, so it opens as 4 x 3 x 2. No values are given, as only the
    // sizes are checked.
    void NcFile(const std::string &name) {
        std::string cdl = Data(name + ".cdl");
        FILE *f = fopen(cdl.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs("netcdf one {\ndimensions:\n z = 2 ;\n y = 3 ;\n x = 4 ;\nvariables:\n byte v(z, y, "
              "x) ;\n}\n",
              f);
        fclose(f);
        ASSERT_TRUE(Shell("ncgen -b -k classic -o '" + Data(name) + "' '" + cdl + "'"));
    }
    // A single-channel, 8-bit, uncompressed image of one flat grey; only its size matters to the
    // tests.
    void Tif(const std::string &name, int w, int h) {
        ASSERT_TRUE(Shell("convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                          " xc:gray50 -depth 8 -type Grayscale -compress None '" + Data(name) +
                          "'"));
    }
};

TEST_F(OpenKindsTest, EveryKindReachesItsReader) {
    if (!Shell("command -v convert") || !Shell("command -v ncgen"))
        GTEST_SKIP() << "convert or ncgen is missing";
    HdfByteSet("cube.hdf", {4, 3, 2});
    // Three numbered files of 5 rows by 6 columns: opening the middle one must give 6 x 5 x 3.
    for (int i = 1; i <= 3; ++i) HdfByteSet("plane0" + std::to_string(i) + ".hdf", {5, 6});
    NcFile("one.nc");
    WriteData("f.fld", {});
    {
        std::string text =
            "# AVS\nndim=3 dim1=2 dim2=3 dim3=2 veclen=1 data=byte field=uniform\n\f\f";
        std::vector<unsigned char> b(text.begin(), text.end());
        // The two form feeds end the AVS header; the 2 * 3 * 2 = 12 data bytes must follow them
        // directly.
        for (int i = 0; i < 12; ++i) b.push_back((unsigned char)i);
        WriteData("f.fld", b);
    }
    WriteData("raw.bin", std::vector<unsigned char>(24, 5));
    {
        ImportTemplate t;
        ImportTemplateInit(&t);
        // The template holds the name as a plain char pointer, so the copy made here is freed by
        // hand once the template is written.
        t.Name = strdup(Data("raw.bin").c_str());
        // 4 * 3 * 2 = 24, the exact length of raw.bin. As the template already gives the sizes,
        // raw.imp must open without the describer being asked.
        t.Nx = 4;
        t.Ny = 3;
        t.Nz = 2;
        ASSERT_EQ(ImportTemplateWrite(&t, Data("raw.imp").c_str()), 0);
        free(t.Name);
    }
    // SLICE05 is opened from the middle of nine, so a depth of 9 shows that the files before it
    // are found as well as those after it.
    for (int i = 1; i <= 9; ++i) Tif("SLICE0" + std::to_string(i) + ".TIF", 7, 5);
    // SCAN06 and SCAN07 form a series of two, while DATA.BIN has no number and stands alone. The
    // describer must see the name of the file that was opened, SCAN07, not the first of the
    // series.
    WriteData("SCAN06.DAT", std::vector<unsigned char>(6, 1));
    WriteData("SCAN07.DAT", std::vector<unsigned char>(6, 2));
    WriteData("DATA.BIN", std::vector<unsigned char>(6, 3));
    // Neither a netCDF reader nor an image reader takes these.
    WriteData("lone.cdf", std::vector<unsigned char>(6, 4));
    WriteData("lone.gif", std::vector<unsigned char>(6, 4));

    struct Case {
        const char *name;
        int nx, ny, nz;
        const char *described;  // the name the Import Data stand-in saw, "" none
    } cases[] = {
        {"cube.hdf", 2, 3, 4, ""},
        {"plane02.hdf", 6, 5, 3, ""},  // no 3-D set: the files are a stack
        {"one.nc", 4, 3, 2, ""},
        {"f.fld", 2, 3, 2, ""},
        {"raw.imp", 4, 3, 2, ""},
        {"SLICE05.TIF", 7, 5, 9, ""},
        {"SCAN07.DAT", 3, 2, 2, "SCAN07.DAT"},
        {"DATA.BIN", 3, 2, 1, "DATA.BIN"},
        {"lone.cdf", 3, 2, 1, "lone.cdf"},
        {"lone.gif", 3, 2, 1, "lone.gif"},
    };
    for (const Case &c : cases) {
        // Only the names are cleared for each case; Layers keeps growing for the count after the
        // loop.
        Describer::Names().clear();
        MessageBoxHistoryClear();
        // Volumes of earlier cases stay in the list, so success shows as a new head rather than a
        // non-null list.
        Volume *before = VolumeList;
        std::string path = Data(c.name);
        EXPECT_NE(OpenVolumeFile(FrameWindow, path.c_str()), 0) << c.name;
        EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.name;
        ASSERT_NE(VolumeList, before) << c.name;
        EXPECT_EQ(VolumeList->Nx, c.nx) << c.name;
        EXPECT_EQ(VolumeList->Ny, c.ny) << c.name;
        EXPECT_EQ(VolumeList->Nz, c.nz) << c.name;
        EXPECT_EQ(CurrentVolume, VolumeList) << c.name;
        EXPECT_STREQ(RecentFiles[0], path.c_str()) << c.name;
        if (*c.described) {
            ASSERT_EQ(Describer::Names().size(), 1u) << c.name;
            EXPECT_EQ(Describer::Names()[0], Data(c.described)) << c.name;
        } else {
            EXPECT_TRUE(Describer::Names().empty()) << c.name;
        }
    }
    // The raw series was described once with its number of files.
    EXPECT_EQ(Describer::Layers().size(), 4u);
}

TEST_F(OpenKindsTest, AFailedReadChangesNothing) {
    if (!Shell("command -v convert")) GTEST_SKIP() << "convert is missing";
    // No neighbour with a consecutive number is written, so the search for a sequence has to fail.
    Tif("ALONE05.TIF", 4, 4);
    // Not HDF at all: no 3-D set, so a stack whose first file cannot be read.
    WriteData("broken01.hdf", {1, 2, 3, 4});
    WriteData("broken02.hdf", {1, 2, 3, 4});
    WriteData("broken.nc", {1, 2, 3, 4});
    struct Case {
        const char *name;
        const char *message;
    } cases[] = {
        {"ALONE05.TIF", "Tesmar tried to read in this data as a series of slices, but could not "
                        "find the file sequence.  Slices "
                        "must in files with numerically consecutive filenames, such as "
                        "SLICE01.TIF, SLICE02.TIF, etc."},
        {"broken01.hdf", "Could not open file."},
        {"broken.nc", "netCDF file must have at least 3 dimensions"},
    };
    for (const Case &c : cases) {
        MessageBoxHistoryClear();
        EXPECT_EQ(OpenVolumeFile(FrameWindow, Data(c.name).c_str()), 0) << c.name;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
        // No case here opens anything, so the list must still be empty and not merely unchanged.
        EXPECT_EQ(VolumeList, nullptr) << c.name;
        EXPECT_EQ(RecentFiles[0][0], '\0') << c.name;
    }
    // Cancel of the Import Data stand-in: nothing, silently.
    ImportSetDescriber([](ImportTemplate *) { return 0; });
    WriteData("DATA.BIN", {1, 2, 3});
    MessageBoxHistoryClear();
    EXPECT_EQ(OpenVolumeFile(FrameWindow, Data("DATA.BIN").c_str()), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(VolumeList, nullptr);
}

TEST_F(OpenKindsTest, InfoButtonByKind) {
    if (!Shell("command -v ncgen")) GTEST_SKIP() << "ncgen is missing";
    HdfByteSet("cube.hdf", {4, 3, 2});
    NcFile("one.nc");
    // Only the header is written, without the 2 * 3 * 2 * 2 = 24 data bytes, so the dialog has to
    // manage with the header. The veclen of 2 gives two values per point, and this file is
    // expected to bring up Select Dataset.
    std::string text = "# AVS\nndim=3 dim1=2 dim2=3 dim3=2 veclen=2 data=byte field=uniform\n\f\f";
    WriteData("f.fld", std::vector<unsigned char>(text.begin(), text.end()));
    // d.raw is not written either: the width of 9 can only come from the template's own text.
    std::string imp = "Name = d.raw\nNx = 9\nNy = 3\nNz = 2\n";
    WriteData("d.imp", std::vector<unsigned char>(imp.begin(), imp.end()));
    struct Case {
        const char *name;
        const char *caption;
        const char *width;
    } cases[] = {
        {"cube.hdf", "Volume Info", "2"},
        {"one.nc", "Volume Info", "4"},
        {"f.fld", "Select Dataset", "2"},
        {"d.imp", "Volume Info", "9"},
    };
    for (const Case &c : cases) {
        // The dialog is modal: close it from the window system's idle moment.
        static std::string caption, width;
        caption.clear();
        width.clear();
        // The hook captures nothing, hence the static strings. It has to be set before
        // VolumeInfoShow, which does not return until the dialog is closed.
        WindowSetIdleHook([] {
            HWND d = GetActiveWindow();
            // Until the dialog is active there is nothing to read, so the hook waits for a later
            // idle moment.
            if (!d || d == FrameWindow) return;
            char t[128] = {};
            GetWindowText(d, t, sizeof t);
            caption = t;
            GetDlgItemText(d, IDC_DATASET_WIDTH, t, sizeof t);
            width = t;
            PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        MessageBoxHistoryClear();
        VolumeInfoShow(FrameWindow, Data(c.name).c_str());
        WindowSetIdleHook(nullptr);
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_TRUE(Messages().empty()) << c.name;
    }
    // No slice.tif exists here, so the refusal rests on the file name alone.
    VolumeInfoShow(FrameWindow, Data("slice.tif").c_str());
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "The program cannot display information for this file type."});
}

}  // namespace
