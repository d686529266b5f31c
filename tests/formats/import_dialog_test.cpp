// The Import Data, Preview Import and template Volume Info dialogs run for
// real from the program's resources, driven by a script as a user would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/busy.h"
#include "core/str_dup.h"
#include "dlgdefs.h"
#include "fixture_files.h"
#include "formats/image_stack.h"
#include "formats/import_dialog.h"
#include "formats/import_preview_dialog.h"
#include "formats/import_template_file.h"
#include "formats/import_template_info.h"
#include "formats/raw_import.h"
#include "globals.h"
#include "imaging/gamma.h"
#include "platform/commdlg.h"
#include "platform/commdlg_ids.h"
#include "platform/dialog_fixture.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "res/tesmar_resources.h"
#include "scene/remembered_dirs.h"
#include "scene/volume_list.h"

// The platform's own dialogs (Open, Save) come from its table.

namespace {

using fixture::Bytes;

// The message expected from OK, Survey and Preview alike when a field is refused, so the tests can
// tell a refusal from a file error by text alone.
const char *const Invalid = "The dimensions entered are invalid.";
// Shown when T.WholeVolume is 0, where a survey covers a single file of the series and its range
// may be too narrow for the rest.
const char *const OneSlice =
    "The survey function only scanned one slice of the volume.  If other slices contain "
    "values outside this range, you may need to adjust the minimum and maximum manually.";
const char *const ReadError =
    "An error occurred while reading the file.  The dimensions given may be invalid.";

// Reads a control's text, cut at 255 characters. An empty control gives an empty string, which is
// how the tests recognise a dimension shown as unknown.
std::string Item(HWND d, int id) {
    char text[256] = {};
    GetDlgItemText(d, id, text, sizeof text);
    return text;
}

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

void SetItem(HWND d, int id, const char *text) { SetDlgItemText(d, id, text); }

// A selection made as a user's click makes it: the list notifies its dialog.
void ChooseType(HWND d, int entry) {
    // CB_SETCURSEL changes the selection without sending CBN_SELCHANGE. The notification has to
    // follow by hand, or the dialog would not learn of the new type and Swap Bytes would keep its
    // old state.
    SendDlgItemMessage(d, IDC_IMPORT_TYPE, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_IMPORT_TYPE, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_IMPORT_TYPE)));
}

// Posted, as a click arrives, so the waiting loop wakes to see the end.
void Push(HWND d, int id) {
    // The step that calls this runs on to its end before the dialog sees the click, so values read
    // earlier in the step are still those of the open dialog.
    PostMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}

// A button pressed inside the step: the command runs before the step ends.
void PushNow(HWND d, int id) {
    SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}

// A null layers leaves that field alone, for a slice of a stack, where the layer count is disabled
// and comes from the template.
void FillDimensions(HWND d, const char *columns, const char *rows, const char *layers) {
    SetItem(d, IDC_IMPORT_COLUMNS, columns);
    SetItem(d, IDC_IMPORT_ROWS, rows);
    if (layers) SetItem(d, IDC_IMPORT_LAYERS, layers);
}

// The list the frame builds from IDS_FILTER_TEMPLATE.
const char kTemplateFilter[] = "Import Template (*.imp)\0*.imp\0All Files (*.*)\0*.*\0";

// Fixture for driving the modal dialogs. A test fills T, queues its steps with Then and calls
// RunImport, which blocks while the steps act on the active window. The dialog gets a pointer to
// T, so whatever it stores can be checked after the call returns.
class ImportDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(Dir.Ok());
        // AppInstance comes from the program's own table, since the DLG_ templates are looked up
        // through it. The result of installing the common dialogs' table next is deliberately not
        // kept.
        AppInstance = ResourcesInstall(&TesmarResourceTable);
        ResourcesInstall(&CommonDialogResourceTable);
        ImportDialogSetTemplateFilter(kTemplateFilter);
        // A fixed gamma gives the preview tests a known starting point, since they compare screen
        // pixels exactly with PreviewHueColour.
        GammaSet(1.0f);
        BusyReset();
        ImportTemplateInit(&T);
        // Remembers the head of the volume list, so that TearDown can tell volumes opened by the
        // test from those already there.
        listBefore = VolumeList;
    }
    void TearDown() override {
        // Name is a heap string owned by the fixture. Tests that replace it go through Name or
        // Reset, which free the old one first.
        std::free(T.Name);
        while (VolumeList && VolumeList != listBefore) VolumeClose(VolumeList);
        ImportSetDescriber(nullptr);
        BusyReset();
        DialogTest::TearDown();
    }

    // Queue the steps before calling this, because it does not return until the dialog ends. The
    // tests see 1 after an accepted OK and 0 after Cancel.
    INT_PTR RunImport() {
        return DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_IMPORT_DATA), nullptr, ImportDlgProc,
                              reinterpret_cast<LPARAM>(&T));
    }

    // The defaults again, the old name given back.
    void Reset() {
        // The free comes first because ImportTemplateInit overwrites the pointer without releasing
        // what it held.
        std::free(T.Name);
        ImportTemplateInit(&T);
    }

    // Stores a heap copy, so the caller's string may be a temporary such as the result of
    // Dir.File.
    void Name(const std::string &path) {
        std::free(T.Name);
        T.Name = StrDup(path.c_str());
    }

    fixture::TempDir Dir;
    ImportTemplate T;
    // Head of VolumeList at the start of the test; null means the list was empty and TearDown
    // drains it completely.
    Volume *listBefore = nullptr;
};

// Ny and Nz stay at their initial -1, which the dialog shows as blank, while the fields that are
// set appear as text. The focus starts in the layer count, which can be edited for a whole volume.
TEST_F(ImportDialogTest, OpensShowingTheTemplate) {
    Name(Dir.File("data.raw"));
    T.Nx = 64;
    T.Type = ImportShort;
    T.Signed = 1;
    T.Min = -1.5f;
    T.Max = 1000.0f;
    T.Offset = 12;
    T.ByteSwap = 1;
    // The step copies everything out into these locals, because the controls are gone by the time
    // RunImport returns and the expectations run.
    std::string columns, rows, layers, min, max, skip, file, type;
    HWND focus = nullptr, layerEdit = nullptr;
    bool swap = false, swapEnabled = false, saveEnabled = false;
    Then([&] {
        HWND d = GetActiveWindow();
        columns = Item(d, IDC_IMPORT_COLUMNS);
        rows = Item(d, IDC_IMPORT_ROWS);
        layers = Item(d, IDC_IMPORT_LAYERS);
        min = Item(d, IDC_IMPORT_MIN);
        max = Item(d, IDC_IMPORT_MAX);
        skip = Item(d, IDC_IMPORT_SKIP);
        file = Item(d, IDC_IMPORT_FILENAME);
        type = Item(d, IDC_IMPORT_TYPE);
        swap = IsDlgButtonChecked(d, IDC_IMPORT_SWAP) == BST_CHECKED;
        swapEnabled = Enabled(d, IDC_IMPORT_SWAP);
        saveEnabled = Enabled(d, IDC_IMPORT_SAVE);
        focus = GetFocus();
        layerEdit = GetDlgItem(d, IDC_IMPORT_LAYERS);
        // Cancel is posted last, once all the reads are done, and ends the dialog with 0.
        Push(d, IDCANCEL);
    });
    EXPECT_EQ(RunImport(), 0);
    EXPECT_EQ(columns, "64");
    EXPECT_EQ(rows, "") << "dimensions not yet known show nothing";
    EXPECT_EQ(layers, "");
    EXPECT_EQ(min, "-1.5");
    EXPECT_EQ(max, "1000");
    EXPECT_EQ(skip, "12");
    EXPECT_EQ(file, Dir.File("data.raw"));
    EXPECT_EQ(type, "Signed Short");
    EXPECT_TRUE(swap);
    EXPECT_TRUE(swapEnabled);
    EXPECT_TRUE(saveEnabled);
    EXPECT_EQ(focus, layerEdit);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// Every entry of the list: what it does to Swap Bytes, and the type and
// signedness OK hands back.
TEST_F(ImportDialogTest, EachListEntryGivesItsTypeAndSwapState) {
    // Byte and ASCII entries cannot be swapped. Float, Double and ASCII count as signed, so their
    // isSigned is 1 although the list offers no unsigned form.
    struct Case {
        int entry;
        const char *name;
        bool swappable;
        int type, isSigned;
    } const cases[] = {
        {0, "Signed Byte", false, ImportByte, 1},  {1, "Unsigned Byte", false, ImportByte, 0},
        {2, "Signed Short", true, ImportShort, 1}, {3, "Unsigned Short", true, ImportShort, 0},
        {4, "Signed Long", true, ImportLong, 1},   {5, "Unsigned Long", true, ImportLong, 0},
        {6, "Float", true, ImportFloat, 1},        {7, "Double", true, ImportDouble, 1},
        {8, "ASCII", false, ImportAscii, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh defaults for each case, so a type or dimension left by the previous one cannot
        // make this one pass.
        Reset();
        Name(Dir.File("x.raw"));
        std::string shown;
        bool swapEnabled = true;
        Then([&] {
            HWND d = GetActiveWindow();
            ChooseType(d, c.entry);
            shown = Item(d, IDC_IMPORT_TYPE);
            swapEnabled = Enabled(d, IDC_IMPORT_SWAP);
            // The dimensions start out blank and OK refuses blanks, so they must be filled before
            // it can return 1.
            FillDimensions(d, "4", "3", "2");
            Push(d, IDOK);
        });
        EXPECT_EQ(RunImport(), 1);
        EXPECT_EQ(shown, c.name);
        EXPECT_EQ(swapEnabled, c.swappable);
        EXPECT_EQ(T.Type, c.type);
        EXPECT_EQ(T.Signed, c.isSigned);
        EXPECT_EQ(T.Nx, 4);
        EXPECT_EQ(T.Ny, 3);
        EXPECT_EQ(T.Nz, 2);
    }
    // And back: each type opens on its own entry.
    for (const Case &c : cases) EXPECT_EQ(ImportTypeEntry(c.type, c.isSigned), c.entry) << c.name;
}

// A field that holds no number, or one the template cannot hold, keeps the
// dialog open with the one message; the fields before it are stored.
TEST_F(ImportDialogTest, BadFieldsAreRefusedAndTheDialogStaysOpen) {
    // The fields are read in order. Text that does not parse stops the reading: "many" leaves Nz
    // at its initial -1, and 4294967297, which is 2^32 + 1 and would wrap to 1, leaves all three
    // at -1. A number that parses but is out of range, such as 0 rows or -4 columns, is still
    // stored together with the dimensions after it, and the refusal follows. 2147483648 is one
    // more than a signed 32-bit offset can hold, and 1e99 is beyond a float.
    struct Case {
        const char *what;
        const char *columns, *rows, *layers, *min, *max, *skip;
        int32_t nx, ny, nz;  // what the template holds afterwards
    } const cases[] = {
        {"blank max", "4", "3", "2", "0", "", "0", 4, 3, 2},
        {"layers not a number", "4", "3", "many", "0", "255", "0", 4, 3, -1},
        {"zero rows", "4", "0", "2", "0", "255", "0", 4, 0, 2},
        {"negative columns", "-4", "3", "2", "0", "255", "0", -4, 3, 2},
        {"columns beyond 32 bits", "4294967297", "3", "2", "0", "255", "0", -1, -1, -1},
        {"negative bytes to skip", "4", "3", "2", "0", "255", "-8", 4, 3, 2},
        {"skip beyond 32 bits", "4", "3", "2", "0", "255", "2147483648", 4, 3, 2},
        {"infinite min", "4", "3", "2", "1e99", "255", "0", 4, 3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Name(Dir.File("x.raw"));
        // The history is shared by the cases, and each of them expects exactly one message.
        MessageBoxHistoryClear();
        HWND focus = nullptr, layers = nullptr;
        bool open = false;
        Then([&] {
            HWND d = GetActiveWindow();
            FillDimensions(d, c.columns, c.rows, c.layers);
            SetItem(d, IDC_IMPORT_MIN, c.min);
            SetItem(d, IDC_IMPORT_MAX, c.max);
            SetItem(d, IDC_IMPORT_SKIP, c.skip);
            // Sent rather than posted, so the refusal is complete before the next lines look at
            // the window and the focus.
            PushNow(d, IDOK);
            // Checks both that the dialog still exists and that it is the active window again
            // after the message.
            open = IsWindow(d) && GetActiveWindow() == d;
            focus = GetFocus();
            layers = GetDlgItem(d, IDC_IMPORT_LAYERS);
            Push(d, IDCANCEL);
        });
        EXPECT_EQ(RunImport(), 0);
        EXPECT_TRUE(open);
        EXPECT_EQ(focus, layers);
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text, Invalid);
        EXPECT_EQ(MessageBoxHistory()[0].caption, "Import Data");
        // The type also carries the button bits; the mask leaves just the icon to compare.
        EXPECT_EQ(MessageBoxHistory()[0].type & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_EQ(T.Nx, c.nx);
        EXPECT_EQ(T.Ny, c.ny);
        EXPECT_EQ(T.Nz, c.nz);
    }
}

// Each field takes the number at its start and ignores what follows: " 16 columns" gives 16, "2x"
// gives 2 and "4096 header" gives 4096. Leading blanks, a plus sign and an exponent are accepted,
// so "-0.5e1 " is -5.
TEST_F(ImportDialogTest, LeadingNumbersScanAsTheyAlwaysDid) {
    Name(Dir.File("x.raw"));
    Then([&] {
        HWND d = GetActiveWindow();
        FillDimensions(d, " 16 columns", "+8", "2x");
        SetItem(d, IDC_IMPORT_MIN, "-0.5e1 ");
        SetItem(d, IDC_IMPORT_MAX, "12.25kg");
        SetItem(d, IDC_IMPORT_SKIP, "4096 header");
        Push(d, IDOK);
    });
    EXPECT_EQ(RunImport(), 1);
    EXPECT_EQ(T.Nx, 16);
    EXPECT_EQ(T.Ny, 8);
    EXPECT_EQ(T.Nz, 2);
    // -5 and 12.25 have exact float values, so plain equality will do here.
    EXPECT_EQ(T.Min, -5.0f);
    EXPECT_EQ(T.Max, 12.25f);
    EXPECT_EQ(T.Offset, 4096);
}

// Survey and Preview check the fields just as OK does, so the blank maximum brings one message
// from each button, two in all.
TEST_F(ImportDialogTest, BlankMaxRefusesSurveyAndPreviewToo) {
    Name(Dir.File("x.raw"));
    // The file is there and holds 24 bytes, enough for 4 x 3 x 2 bytes, so the messages can come
    // from the blank field alone and not from a failed read.
    fixture::WriteFile(Dir.File("x.raw"), Bytes(24, 7));
    Then([&] {
        HWND d = GetActiveWindow();
        FillDimensions(d, "4", "3", "2");
        SetItem(d, IDC_IMPORT_MAX, "");
        PushNow(d, IDC_IMPORT_SURVEY);
        PushNow(d, IDC_IMPORT_PREVIEW);
        Push(d, IDCANCEL);
    });
    EXPECT_EQ(RunImport(), 0);
    ASSERT_EQ(MessageBoxHistory().size(), 2u);
    for (const auto &box : MessageBoxHistory()) EXPECT_EQ(box.text, Invalid);
}

// Shorts 10..33 (one of them negative when signed): Survey shows the range.
TEST_F(ImportDialogTest, SurveyShowsTheRangeOfTheFile) {
    // 24 shorts fill 4 x 3 x 2 voxels. The sixth is -300, stored as 0xFED4; read as unsigned it
    // would be 65236 and become the maximum instead of the minimum.
    Bytes data;
    for (int i = 0; i < 24; ++i)
        fixture::PutU16(data, static_cast<unsigned>(i == 5 ? -300 : 10 + i) & 0xFFFF);
    fixture::WriteFile(Dir.File("s.raw"), data);
    Name(Dir.File("s.raw"));
    std::string min, max;
    Then([&] {
        HWND d = GetActiveWindow();
        FillDimensions(d, "4", "3", "2");
        // Entry 2 is Signed Short. It has to be chosen before the survey, which reads the file
        // according to the type in the dialog.
        ChooseType(d, 2);
        PushNow(d, IDC_IMPORT_SURVEY);
        min = Item(d, IDC_IMPORT_MIN);
        max = Item(d, IDC_IMPORT_MAX);
        Push(d, IDOK);
    });
    EXPECT_EQ(RunImport(), 1);
    // A survey writes its results with six decimals, unlike the opening dialog, which shows 1000
    // as "1000".
    EXPECT_EQ(min, "-300.000000");
    EXPECT_EQ(max, "33.000000");
    EXPECT_EQ(T.Min, -300.0f);
    EXPECT_EQ(T.Max, 33.0f);
    EXPECT_TRUE(MessageBoxHistory().empty()) << "a whole volume was surveyed";
}

// A survey that cannot open its file reports it, and the maximum keeps its initial 255 instead of
// showing a range taken from nothing.
TEST_F(ImportDialogTest, SurveyOfAMissingFileSaysSo) {
    Name(Dir.File("gone.raw"));
    std::string max;
    Then([&] {
        HWND d = GetActiveWindow();
        FillDimensions(d, "4", "3", "2");
        PushNow(d, IDC_IMPORT_SURVEY);
        max = Item(d, IDC_IMPORT_MAX);
        Push(d, IDCANCEL);
    });
    EXPECT_EQ(RunImport(), 0);
    EXPECT_EQ(max, "255") << "the range is left as it was";
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].caption, "Import Data");
}

// The stack reader describes one file of a numbered series: the number of
// files is fixed, the survey sees one slice and says so.
TEST_F(ImportDialogTest, ASliceOfAStackKeepsItsLayerCount) {
    // One slice of 4 x 3 bytes with the values 20 to 31, which are the limits the survey has to
    // find.
    Bytes slice;
    for (int i = 0; i < 12; ++i) fixture::PutU8(slice, static_cast<unsigned>(20 + i));
    fixture::WriteFile(Dir.File("SLICE03"), slice);
    Name(Dir.File("SLICE03"));
    // Marks the file as one slice of a series. Nz is then the number of files, 9 here, although
    // this file holds a single layer.
    T.WholeVolume = 0;
    T.Nz = 9;
    std::string layers, min, max;
    bool layersEnabled = true, saveEnabled = true;
    HWND focus = nullptr, rows = nullptr, afterBad = nullptr;
    Then([&] {
        HWND d = GetActiveWindow();
        layers = Item(d, IDC_IMPORT_LAYERS);
        layersEnabled = Enabled(d, IDC_IMPORT_LAYERS);
        saveEnabled = Enabled(d, IDC_IMPORT_SAVE);
        focus = GetFocus();
        rows = GetDlgItem(d, IDC_IMPORT_ROWS);
        // Blanking the rows provokes a refusal, to see where the focus goes when the layer field
        // is disabled.
        SetItem(d, IDC_IMPORT_ROWS, "");
        PushNow(d, IDOK);
        afterBad = GetFocus();
        // The null keeps the layer count at 9, and valid rows let the survey go ahead.
        FillDimensions(d, "4", "3", nullptr);
        PushNow(d, IDC_IMPORT_SURVEY);
        min = Item(d, IDC_IMPORT_MIN);
        max = Item(d, IDC_IMPORT_MAX);
        Push(d, IDOK);
    });
    EXPECT_EQ(RunImport(), 1);
    EXPECT_EQ(layers, "9");
    EXPECT_FALSE(layersEnabled);
    EXPECT_FALSE(saveEnabled);
    EXPECT_EQ(focus, rows);
    EXPECT_EQ(afterBad, rows) << "the layer count cannot be edited, so the rows come first";
    EXPECT_EQ(min, "20.000000");
    EXPECT_EQ(max, "31.000000");
    EXPECT_EQ(T.Nz, 9);
    // The first message is the refusal of the blank rows and the second is the one-slice notice,
    // hence index 1 below.
    ASSERT_EQ(MessageBoxHistory().size(), 2u);
    EXPECT_EQ(MessageBoxHistory()[1].text, OneSlice);
    EXPECT_EQ(MessageBoxHistory()[1].caption, "Import Data");
    EXPECT_EQ(MessageBoxHistory()[1].type & MB_ICONMASK, MB_ICONINFORMATION);
}

// Three steps run in turn, each on whichever window is active then: the import dialog, the Save
// dialog that it opens, and the import dialog again. The template is written although the import
// itself is cancelled.
TEST_F(ImportDialogTest, SaveTemplateWritesWhatTheFieldsSay) {
    Name(Dir.File("d.raw"));
    VolumeDirSet(Dir.File("x").c_str(), 1);
    const std::string saved = Dir.File("kept.imp");
    Then([&] {
        HWND d = GetActiveWindow();
        FillDimensions(d, "5", "6", "7");
        ChooseType(d, 6);
        SetItem(d, IDC_IMPORT_SKIP, "100");
        // Posted, because the Save dialog is modal: sent from here, the command would hold this
        // step open while the next one has to work that dialog.
        Push(d, IDC_IMPORT_SAVE);
    });
    Then([&] {
        HWND save = GetActiveWindow();
        SetDlgItemText(save, CDLG_FILE_NAME, saved.c_str());
        Push(save, IDOK);
    });
    Then([&] { Push(GetActiveWindow(), IDCANCEL); });
    EXPECT_EQ(RunImport(), 0);
    // A separate template, so the values checked come from the file and not from what the dialog
    // left in T.
    ImportTemplate back;
    ImportTemplateInit(&back);
    ImportTemplateRead(&back, saved.c_str());
    EXPECT_EQ(back.Nx, 5);
    EXPECT_EQ(back.Ny, 6);
    EXPECT_EQ(back.Nz, 7);
    EXPECT_EQ(back.Type, ImportFloat);
    EXPECT_EQ(back.Offset, 100);
    ASSERT_NE(back.Name, nullptr);
    EXPECT_EQ(std::string(back.Name), Dir.File("d.raw"));
    // The name read from the file belongs to this local template, which TearDown does not know
    // about.
    std::free(back.Name);
}

// A page depends on the depth: 21 layers out of 100, so 50 goes up to 29, but a single layer out
// of 4, so a small stack still moves. SB_BOTTOM goes to the last index, 99. Releasing the thumb at
// 42 moves there, while dragging it leaves layer 3 in place.
TEST(PreviewScroll, StepsOverTheLayers) {
    struct Case {
        int request, thumb, current, layers, expected;
    } const cases[] = {
        {SB_LINEDOWN, 0, 0, 100, 1},    {SB_LINEUP, 0, 5, 100, 4},
        {SB_PAGEDOWN, 0, 0, 100, 21},   {SB_PAGEUP, 0, 50, 100, 29},
        {SB_PAGEDOWN, 0, 0, 4, 1},      {SB_TOP, 0, 50, 100, 0},
        {SB_BOTTOM, 0, 3, 100, 99},     {SB_THUMBPOSITION, 42, 3, 100, 42},
        {SB_THUMBTRACK, 42, 3, 100, 3}, {SB_ENDSCROLL, 0, 7, 100, 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewScrollTarget(c.request, c.thumb, c.current, c.layers), c.expected)
            << "request " << c.request << " from " << c.current;
}

// The results are in COLORREF order, with red in the low byte, so 0x0000FF is red and 0xFF0000 is
// blue. 85 and 170 are one and two thirds of 255.
TEST(PreviewColours, RunThroughTheHuesFromRedToRed) {
    EXPECT_EQ(PreviewHueColour(0), 0x0000FFu);
    EXPECT_EQ(PreviewHueColour(255), 0x0000FFu);
    // A third of the way round is green, two thirds blue.
    EXPECT_EQ(PreviewHueColour(85), 0x00FF00u);
    EXPECT_EQ(PreviewHueColour(170), 0xFF0000u);
}

// 100 layers of 8 x 6 bytes, layer k holding the value k * 2 everywhere.
class PreviewTest : public ImportDialogTest {
protected:
    // The inherited SetUp has to run first, as it makes the directory and sets T to its defaults.
    // Those are unsigned bytes over 0 to 255, so a voxel's value serves directly as its hue: layer
    // 21 holds 42. The highest value, 198, still fits in a byte.
    void SetUp() override {
        ImportDialogTest::SetUp();
        Bytes data;
        for (int k = 0; k < 100; ++k)
            for (int i = 0; i < 48; ++i) fixture::PutU8(data, static_cast<unsigned>(k * 2));
        fixture::WriteFile(Dir.File("stack.raw"), data);
        Name(Dir.File("stack.raw"));
        T.Nx = 8;
        T.Ny = 6;
        T.Nz = 100;
    }

    INT_PTR RunPreview() {
        return DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_PREVIEW_IMPORT), nullptr,
                              PreviewImportDlgProc, reinterpret_cast<LPARAM>(&T));
    }

    // The colour at the middle of the image frame, as the screen shows it.
    static COLORREF ShownColour(HWND d) {
        // The order matters: UpdateWindow paints at once whatever is pending, composing brings
        // that to the screen, and the pixel can be read after that. Without the first two the
        // previous layer's colour could be returned.
        UpdateWindow(d);
        WindowComposeNow();
        POINT p = CentreOf(GetDlgItem(d, IDC_PREVIEW_IMAGE));
        return ScreenReadPixel(p.x, p.y);
    }

    // Sent, so the new layer is loaded before a caller reads the position or the colour. The
    // request travels in the low word and the thumb position in the high word, as WM_VSCROLL
    // expects.
    static void Scroll(HWND d, int request, int thumb = 0) {
        SendMessage(d, WM_VSCROLL, MAKEWPARAM(request, thumb),
                    reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_PREVIEW_SCROLL)));
    }
};

// Changes the type and no bits, since PreviewHueColour already returns its bytes in COLORREF
// order.
COLORREF AsColorRef(uint32_t rgb) { return rgb; }

// The bar's position and the picture must agree at each stop. From layer 0 a page leads to 21,
// whose voxels are 42, and the bottom is 99, whose voxels are 198. One more line down stays at 99.
TEST_F(PreviewTest, PagesThroughTheLayersShowingEach) {
    std::vector<COLORREF> shown;
    std::vector<int> positions;
    Then([&] {
        HWND d = GetActiveWindow();
        HWND bar = GetDlgItem(d, IDC_PREVIEW_SCROLL);
        shown.push_back(ShownColour(d));
        // SB_CTL, because the bar is a control of its own and not part of the dialog's frame.
        positions.push_back(GetScrollPos(bar, SB_CTL));
        Scroll(d, SB_PAGEDOWN);
        shown.push_back(ShownColour(d));
        positions.push_back(GetScrollPos(bar, SB_CTL));
        Scroll(d, SB_BOTTOM);
        shown.push_back(ShownColour(d));
        positions.push_back(GetScrollPos(bar, SB_CTL));
        Scroll(d, SB_LINEDOWN);  // already at the last layer
        positions.push_back(GetScrollPos(bar, SB_CTL));
        Push(d, IDOK);
    });
    EXPECT_EQ(RunPreview(), 1);
    EXPECT_EQ(positions, (std::vector<int>{0, 21, 99, 99}));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], AsColorRef(PreviewHueColour(0)));
    EXPECT_EQ(shown[1], AsColorRef(PreviewHueColour(42)));
    EXPECT_EQ(shown[2], AsColorRef(PreviewHueColour(198)));
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// The first row of the file is the top row of the picture.
TEST_F(PreviewTest, RowsRunDownwards) {
    // Only the first of the six rows is 85, green; the others are 170, blue. A picture drawn
    // upside down would show blue at the top.
    Bytes data;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) fixture::PutU8(data, y == 0 ? 85u : 170u);
    fixture::WriteFile(Dir.File("rows.raw"), data);
    Name(Dir.File("rows.raw"));
    T.Nz = 1;
    COLORREF top = 0, bottom = 0;
    Then([&] {
        HWND d = GetActiveWindow();
        HWND frame = GetDlgItem(d, IDC_PREVIEW_IMAGE);
        UpdateWindow(d);
        WindowComposeNow();
        RECT r;
        GetClientRect(frame, &r);
        // Both points lie three pixels inside the frame. The bottom of a client rectangle is
        // exclusive, so the last row of pixels is r.bottom - 1.
        POINT high = At(frame, r.right / 2, 3), low = At(frame, r.right / 2, r.bottom - 4);
        top = ScreenReadPixel(high.x, high.y);
        bottom = ScreenReadPixel(low.x, low.y);
        Push(d, IDOK);
    });
    EXPECT_EQ(RunPreview(), 1);
    EXPECT_EQ(top, AsColorRef(PreviewHueColour(85)));
    EXPECT_EQ(bottom, AsColorRef(PreviewHueColour(170)));
}

TEST_F(PreviewTest, ALayerPastTheEndOfTheFileEndsThePreviewWithAMessage) {
    T.Nz = 150;  // the file holds 100
    // Posted, as the scroll bar's own request arrives.
    Then([&] {
        HWND d = GetActiveWindow();
        // Layer 120 would begin at byte 120 * 48 = 5760, but the file ends at 4800. The failed
        // read closes the dialog with 0, so the step pushes no button.
        PostMessage(d, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 120),
                    reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_PREVIEW_SCROLL)));
    });
    EXPECT_EQ(RunPreview(), 0);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, ReadError);
}

// No step is queued: the dialog gives up by itself when its first layer cannot be read, and
// returns 0 without a message, unlike a failure while scrolling.
TEST_F(PreviewTest, AnUnreadableFirstLayerEndsItQuietly) {
    Name(Dir.File("missing.raw"));
    EXPECT_EQ(RunPreview(), 0);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// Nz is still 100, but with WholeVolume at 0 the file counts as one slice, so the scroll bar is
// disabled.
TEST_F(PreviewTest, ASliceOfAStackHasNoLayersToScroll) {
    T.WholeVolume = 0;
    bool enabled = true;
    Then([&] {
        HWND d = GetActiveWindow();
        enabled = Enabled(d, IDC_PREVIEW_SCROLL);
        Push(d, IDOK);
    });
    EXPECT_EQ(RunPreview(), 1);
    EXPECT_FALSE(enabled);
}

// A megavoxel is a million voxels: 100 x 200 x 50 is exactly 1. The large case has 8,000,000,000
// voxels, too many for 32 bits, and must show 8000. With one dimension missing all four fields
// stay blank, even the two that were given.
TEST_F(ImportDialogTest, TemplateInfoShowsTheDimensions) {
    struct Case {
        const char *what, *text;
        const char *width, *height, *depth, *megavoxels;
    } const cases[] = {
        {"valid", "Nx = 100\nNy = 200\nNz = 50\n", "100", "200", "50", "1"},
        {"large", "Nx = 2000\nNy = 2000\nNz = 2000\n", "2000", "2000", "2000", "8000"},
        {"no depth", "Nx = 100\nNy = 200\n", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog receives a pointer to this string's characters, so the string has to live
        // until DialogBoxParam returns.
        const std::string path = Dir.File("t.imp");
        Bytes text(c.text, c.text + std::strlen(c.text));
        fixture::WriteFile(path, text);
        std::string width, height, depth, mv;
        Then([&] {
            HWND d = GetActiveWindow();
            width = Item(d, IDC_VOLINFO_WIDTH);
            height = Item(d, IDC_VOLINFO_HEIGHT);
            depth = Item(d, IDC_VOLINFO_DEPTH);
            mv = Item(d, IDC_VOLINFO_MEGAVOXELS);
            Push(d, IDOK);
        });
        EXPECT_EQ(DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_VOLUME_INFO), nullptr,
                                 TemplateInfoDlgProc, reinterpret_cast<LPARAM>(path.c_str())),
                  1);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(depth, c.depth);
        EXPECT_EQ(mv, c.megavoxels);
    }
}

// The whole road: a lone raw file described in the dialog and imported.
TEST_F(ImportDialogTest, ALoneRawFileIsDescribedThenImported) {
    // Big-endian shorts 0, 100, up to 2300. Without the swap 100, which is 0x0064, would be read
    // as 0x6400, or 25600.
    Bytes data;
    for (int i = 0; i < 4 * 3 * 2; ++i) fixture::PutU16(data, static_cast<unsigned>(i * 100), true);
    fixture::WriteFile(Dir.File("big_endian.dat"), data);
    Then([&] {
        HWND d = GetActiveWindow();
        FillDimensions(d, "4", "3", "2");
        ChooseType(d, 3);
        CheckDlgButton(d, IDC_IMPORT_SWAP, BST_CHECKED);
        SetItem(d, IDC_IMPORT_MIN, "0");
        SetItem(d, IDC_IMPORT_MAX, "2300");
        Push(d, IDOK);
    });
    Name(Dir.File("big_endian.dat"));
    // ImportDescribe opens the dialog and so runs the step queued above. It has to succeed first,
    // because ImportReadVolume takes its dimensions, type and range from T.
    ASSERT_EQ(ImportDescribe(&T), 1);
    Volume *v = ImportReadVolume(&T);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Nx, 4);
    EXPECT_EQ(v->Ny, 3);
    EXPECT_EQ(v->Nz, 2);
    EXPECT_EQ(v->Voxels[0], 0);
    // The range 0 to 2300 is stretched over 0 to 255, so the last voxel, 2300, becomes 255. The
    // voxel of 100 comes to about 11.09 and is cut to 11.
    EXPECT_EQ(v->Voxels[23], 255);
    EXPECT_EQ(v->Voxels[1], static_cast<unsigned char>(100.0f * (255.0f / 2300.0f)));
}

}  // namespace
