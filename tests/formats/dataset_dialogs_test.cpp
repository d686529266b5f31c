// The Select Dataset and Volume Info dialogs run for real from the program's
// resources, driven by a script as a user would drive them.
// The HDF library defines FAIL and SUCCEED as its result values.
#define GTEST_DONT_DEFINE_FAIL 1
// Like the define above, this takes effect only because it comes before gtest.h, which checks it
// while being read; hdf.h can then bring in its own names without a clash.
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hdf.h"

#include "core/busy.h"
#include "dlgdefs.h"
#include "fixture_files.h"
#include "formats/avs_field.h"
#include "formats/dataset_dialogs.h"
#include "formats/hdf_volume_read.h"
#include "formats/netcdf_read.h"
#include "globals.h"
#include "platform/dialog_fixture.h"
#include "platform/resources.h"
#include "res/tesmar_resources.h"
#include "scene/volume_list.h"

namespace {

using fixture::Bytes;

// What the dialog showed when the script looked at it.
struct Seen {
    std::string Caption;
    std::vector<std::string> Lines;
    std::string Width, Height, Depth, MegaVoxels, Type;
    bool HasCancel = false;
};

// The buffer starts zeroed, so a control that yields no text gives an empty string; text beyond
// 255 characters is cut.
std::string Item(HWND d, int id) {
    char text[256] = {};
    GetDlgItemText(d, id, text, sizeof text);
    return text;
}

// Copies everything out of the live dialog as plain strings, because the window is gone by the
// time the test body makes its checks.
Seen Look(HWND d) {
    Seen s;
    char caption[128] = {};
    GetWindowText(d, caption, sizeof caption);
    s.Caption = caption;
    int n = static_cast<int>(SendDlgItemMessage(d, IDC_DATASET_LIST, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT is told no buffer size, so the fixtures must keep their labels under 256
        // characters.
        char line[256] = {};
        SendDlgItemMessage(d, IDC_DATASET_LIST, LB_GETTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(line));
        s.Lines.push_back(line);
    }
    s.Width = Item(d, IDC_DATASET_WIDTH);
    s.Height = Item(d, IDC_DATASET_HEIGHT);
    s.Depth = Item(d, IDC_DATASET_DEPTH);
    s.MegaVoxels = Item(d, IDC_DATASET_MEGAVOXELS);
    s.Type = Item(d, IDC_DATASET_TYPE);
    s.HasCancel = GetDlgItem(d, IDCANCEL) != nullptr;
    return s;
}

class DatasetDialogsTest : public DialogTest {
protected:
    // The base fixture goes first here and last in TearDown. AppInstance has to be set before any
    // dialog opens, since the templates are looked up through it.
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(Dir.Ok());
        AppInstance = ResourcesInstall(&TesmarResourceTable);
        BusyReset();
        DatasetDialogsInstall();
        // Marks the head of the list before the test adds to it. TearDown closes volumes from the
        // head down to this one, which relies on new volumes being put in front.
        listBefore = VolumeList;
    }
    // The choosers are program-wide state, so they are cleared along with the busy state to keep
    // one test from leaking into the next.
    void TearDown() override {
        while (VolumeList && VolumeList != listBefore) VolumeClose(VolumeList);
        HdfSetDatasetChooser(nullptr);
        NcSetVariableChooser(nullptr);
        FieldSetComponentChooser(nullptr);
        BusyReset();
        DialogTest::TearDown();
    }

    // Script: look at the dialog as it opens, select entry `select` (-1:
    // none) as a click would, look again, then press `button`.
    void ChooseThen(int select, int button) {
        // Queue the script before calling the reader or DialogBoxParam: both block until the
        // dialog ends, and the script runs inside that wait. The results go into members so that
        // the test body can check them afterwards; each new script overwrites them.
        Then([this, select, button] {
            HWND d = GetActiveWindow();
            ASSERT_NE(d, nullptr);
            First = Look(d);
            if (select >= 0) {
                // LB_SETCURSEL moves the selection without notifying the parent, so the
                // LBN_SELCHANGE that a real click causes is sent by hand. SendMessage returns only
                // once it is handled, so the next look sees the updated fields.
                SendDlgItemMessage(d, IDC_DATASET_LIST, LB_SETCURSEL, static_cast<WPARAM>(select),
                                   0);
                SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_DATASET_LIST, LBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_DATASET_LIST)));
            }
            After = Look(d);
            // Posted, as a click arrives: the waiting loop must wake to see the end.
            PostMessage(d, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(d, button)));
        });
    }

    fixture::TempDir Dir;
    Volume *listBefore = nullptr;
    Seen First, After;
};

// Appends one 8-bit set to the file, creating the file if needed. Dimensions run slowest first, so
// {5, 6, 7} is depth 5, height 6, width 7.
bool AddByteSet(const std::string &path, std::vector<int32> dims, const char *label) {
    size_t n = 1;
    for (int32 d : dims) n *= static_cast<size_t>(d);
    std::vector<uint8> data(n);
    // The first dimension offsets the values, so sets with different depths hold different bytes:
    // element 1 is 5 for a depth of 2 and 8 for a depth of 5.
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8>(i * 3 + dims[0]);
    // DFSD keeps its settings between calls; clearing before and after stops a label or a shape
    // from carrying over into the next set.
    DFSDclear();
    DFSDsetNT(DFNT_UINT8);
    DFSDsetdims(static_cast<intn>(dims.size()), dims.data());
    if (*label) DFSDsetdatastrs(label, "", "", "");
    // DFSDadddata appends, where DFSDputdata would replace the file and leave just the last set.
    int rc = DFSDadddata(path.c_str(), static_cast<intn>(dims.size()), dims.data(), data.data());
    DFSDclear();
    return rc == 0;
}

TEST_F(DatasetDialogsTest, HdfThirdOfThreeSetsChosenInTheDialog) {
    std::string path = Dir.File("three.hdf");
    ASSERT_TRUE(AddByteSet(path, {2, 3, 4}, "first"));
    ASSERT_TRUE(AddByteSet(path, {3, 4, 5}, "second"));
    ASSERT_TRUE(AddByteSet(path, {5, 6, 7}, ""));
    ChooseThen(2, IDOK);
    Volume *v = HdfReadVolume(path.c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(First.Caption, "Select Dataset");
    EXPECT_TRUE(First.HasCancel);
    // The third set was written without a label, so it is listed by its index, counted from 0.
    EXPECT_EQ(First.Lines, (std::vector<std::string>{"first", "second", "dataset #2"}));
    // Entry 0 shown at once, then the chosen one.
    EXPECT_EQ(First.Width, "4");
    EXPECT_EQ(First.Height, "3");
    EXPECT_EQ(First.Depth, "2");
    // 2 x 3 x 4 = 24 voxels, divided by a million.
    EXPECT_EQ(First.MegaVoxels, "2.4e-05");
    EXPECT_EQ(First.Type, HdfNumberTypeText(DFNT_UINT8));
    EXPECT_EQ(After.Width, "7");
    EXPECT_EQ(After.Height, "6");
    EXPECT_EQ(After.Depth, "5");
    EXPECT_EQ(v->Nx, 7);
    EXPECT_EQ(v->Ny, 6);
    EXPECT_EQ(v->Nz, 5);
    // Element 1 is 1 * 3 plus the first dimension, 5. The first set would give 5 here and the
    // second 6, so this proves which data was read, not just which shape.
    EXPECT_EQ(v->Voxels[1], 3 + 5);
    EXPECT_TRUE(MessageBoxHistory().empty());
    EXPECT_FALSE(BusyMenusDisabled());
}

TEST_F(DatasetDialogsTest, HdfCancelReadsNothing) {
    std::string path = Dir.File("two.hdf");
    ASSERT_TRUE(AddByteSet(path, {2, 2, 2}, "a"));
    ASSERT_TRUE(AddByteSet(path, {2, 2, 3}, "b"));
    struct Case {
        const char *Name;
        int Button;
    };
    // A Button of 0 stands for the Escape key. The Cancel case selects entry 1 first, so a
    // selection already made must still not be read.
    for (const Case &c : {Case{"Cancel", IDCANCEL}, Case{"Escape closes like Cancel", 0}}) {
        if (c.Button)
            ChooseThen(1, c.Button);
        else
            Then([] { Key(VK_ESCAPE); });
        EXPECT_EQ(HdfReadVolume(path.c_str()), nullptr) << c.Name;
        // An unchanged head shows that no volume was added to the list.
        EXPECT_EQ(VolumeList, listBefore) << c.Name;
        EXPECT_TRUE(MessageBoxHistory().empty()) << c.Name;
        EXPECT_FALSE(BusyMenusDisabled()) << c.Name;
    }
}

TEST_F(DatasetDialogsTest, HdfInfoOfATwoDimensionalSet) {
    std::string path = Dir.File("flat.hdf");
    ASSERT_TRUE(AddByteSet(path, {30, 200}, "image"));
    ChooseThen(-1, IDOK);
    // Opens the dialog procedure directly, without a reader. The path travels as the LPARAM and
    // stays valid because the call returns only when the dialog has ended.
    INT_PTR r = DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_DATASET_INFO), nullptr,
                               HdfDatasetDlgProc, reinterpret_cast<LPARAM>(path.c_str()));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(First.Caption, "Volume Info");
    EXPECT_FALSE(First.HasCancel);
    EXPECT_EQ(First.Lines, (std::vector<std::string>{"image"}));
    EXPECT_EQ(First.Width, "200");
    EXPECT_EQ(First.Height, "30");
    // Two dimensions {30, 200} give height and width; the absent depth is shown as asterisks, and
    // the size is 30 x 200 = 6000 voxels, or 0.006 million.
    EXPECT_EQ(First.Depth, "***");
    EXPECT_EQ(First.MegaVoxels, "0.006");
}

TEST_F(DatasetDialogsTest, FieldComponentChosenByLabel) {
    Bytes file;
    fixture::PutText(
        file, "# AVS field\nndim=3 dim1=2 dim2=2 dim3=1 nspace=3 veclen=3 data=byte field=uniform\n"
              "label = u v w\n\f\f");
    // Four voxels of three interleaved components: voxel k holds the bytes 3k, 3k + 1 and 3k + 2.
    // The two form feeds above end the text header.
    for (int i = 0; i < 12; ++i) fixture::PutU8(file, static_cast<unsigned>(i));
    std::string path = Dir.File("f.fld");
    fixture::WriteFile(path, file);
    ChooseThen(1, IDOK);
    Volume *v = FieldRead(path.c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(First.Lines, (std::vector<std::string>{"u", "v", "w"}));
    EXPECT_EQ(First.Width, "2");
    EXPECT_EQ(First.Height, "2");
    EXPECT_EQ(First.Depth, "1");
    EXPECT_EQ(First.Type, "byte");
    // The volume is named after the file, with the chosen component's label in brackets.
    EXPECT_STREQ(v->Name, "f.fld(v)");
    // Every third value, starting with the second.
    EXPECT_EQ((std::vector<int>(v->Voxels, v->Voxels + 4)), (std::vector<int>{1, 4, 7, 10}));

    // The Open dialog's Info reads the header itself; unlabelled
    // components are numbered from 0.
    Bytes plain;
    fixture::PutText(plain,
                     "# AVS\nndim=3 dim1=4 dim2=5 dim3=6 veclen=2 data=float field=uniform\n\f\f");
    std::string plainPath = Dir.File("p.fld");
    fixture::WriteFile(plainPath, plain);
    // No data follows this header, so the dialog must manage with the header alone. Cancel makes
    // it return 0.
    ChooseThen(-1, IDCANCEL);
    EXPECT_EQ(DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_SELECT_DATASET), nullptr,
                             FieldDatasetDlgProc, reinterpret_cast<LPARAM>(plainPath.c_str())),
              0);
    EXPECT_EQ(First.Lines, (std::vector<std::string>{"variable 0", "variable 1"}));
    // 4 x 5 x 6 = 120 voxels; the two components do not double the count.
    EXPECT_EQ(First.MegaVoxels, "0.00012");
    EXPECT_EQ(First.Type, "float");
    // A file that is not there: its message, and no dialog to drive.
    MessageBoxHistoryClear();
    std::string gone = Dir.File("gone.fld");
    EXPECT_EQ(DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_SELECT_DATASET), nullptr,
                             FieldDatasetDlgProc, reinterpret_cast<LPARAM>(gone.c_str())),
              0);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Could not open " + gone);
    EXPECT_EQ(MessageBoxHistory()[0].caption, "FieldRead");
}

TEST_F(DatasetDialogsTest, NetcdfSecondVariableChosen) {
    if (!fixture::HaveNcgen()) GTEST_SKIP() << "ncgen is not installed";
    const std::string path = Dir.File("two.nc");
    // The variable flat has only two dimensions and must be missing from the list, which leaves
    // var as entry 1.
    ASSERT_TRUE(fixture::NcgenFile(
        path,
        "netcdf two {\ndimensions:\n z = 2 ;\n y = 1 ;\n x = 3 ;\nvariables:\n"
        " float first(z, y, x) ;\n short var(z, y, x) ;\n float flat(y, x) ;\ndata:\n"
        " first = 0, 1, 2, 3, 4, 5 ;\n var = 10, 20, 30, 40, 50, 60 ;\n flat = 1, 2, 3 ;\n}\n"));
    ChooseThen(1, IDOK);
    Volume *v = NcReadVolume(path.c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(First.Lines, (std::vector<std::string>{"first", "var"}));
    EXPECT_EQ(First.Type, "float");
    EXPECT_EQ(After.Type, "short");
    EXPECT_EQ(After.Width, "3");
    EXPECT_EQ(After.Height, "1");
    EXPECT_EQ(After.Depth, "2");
    EXPECT_EQ(After.MegaVoxels, "6e-06");
    EXPECT_STREQ(v->Name, "two.nc(var)");
    // The largest value in var; had first been read, this would be 5.
    EXPECT_EQ(v->DataMax, 60.0f);

    // Cancel reads nothing and says nothing.
    ChooseThen(0, IDCANCEL);
    MessageBoxHistoryClear();
    // The volume read above is still in the list, so the comparison is with the present head and
    // not with listBefore.
    Volume *before = VolumeList;
    EXPECT_EQ(NcReadVolume(path.c_str()), nullptr);
    EXPECT_EQ(VolumeList, before);
    EXPECT_TRUE(MessageBoxHistory().empty());

    // A file of two dimensions: the message, no dialog.
    const std::string flat = Dir.File("flat.nc");
    ASSERT_TRUE(fixture::NcgenFile(
        flat, "netcdf flat {\ndimensions:\n y = 1 ;\n x = 3 ;\nvariables:\n float f(y, x) ;\n}\n"));
    // No script is queued, because the file is refused before a dialog could wait for one.
    EXPECT_EQ(DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_DATASET_INFO), nullptr,
                             NcDatasetDlgProc, reinterpret_cast<LPARAM>(flat.c_str())),
              0);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "netCDF file must have at least 3 dimensions");
}

}  // namespace
