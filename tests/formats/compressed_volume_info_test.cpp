/*
 * Runs VxlInfoDlgProc inside a modal dialog built from an in-memory template and compares the
 * texts it shows with the file's dimensions. The file's path travels as the dialog's init
 * parameter. RecordingProc lets the real procedure fill the fields, copies them into LastShown and
 * posts the button press in CloseWith, which ends the modal loop without a user. Both variables
 * are shared with the tests, so CloseWith has to be set before the dialog starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "dlgdefs.h"
#include "fixture_files.h"
#include "formats/compressed_volume_info.h"
#include "platform/message_box.h"
#include "platform/resource_tables.h"
#include "platform/styles.h"
#include "platform/user.h"

namespace {

using fixture::Bytes;

// The controls the procedure fills, as the dialog's template lays them out.
const DialogItemTemplate kItems[] = {
    {"STATIC", {"", 0}, IDC_VOLINFO_WIDTH, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 66, 10, 64, 8},
    {"STATIC", {"", 0}, IDC_VOLINFO_HEIGHT, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 66, 22, 64, 8},
    {"STATIC", {"", 0}, IDC_VOLINFO_DEPTH, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 66, 34, 64, 8},
    {"STATIC", {"", 0}, IDC_VOLINFO_MEGAVOXELS, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 66, 46, 64, 8},
    {"BUTTON",
     {"OK", 0},
     IDOK,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
     0,
     45,
     62,
     50,
     14},
};

const DialogTemplate kTemplate = {
    {nullptr, DLG_VOLUME_INFO},
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    0,
    40,
    40,
    140,
    82,
    "Volume Info",
    {nullptr, 0},
    nullptr,
    0,
    nullptr,
    0,
    0,
    0,
    kItems,
    static_cast<int>(sizeof kItems / sizeof kItems[0]),
};

struct Shown {
    std::string width, height, depth, megaVoxels;
};

Shown LastShown;
WPARAM CloseWith = IDOK;

// The buffer starts zeroed, so a control without text gives an empty string; longer texts are cut
// to 127 characters.
std::string ItemText(HWND dialog, int id) {
    char text[128] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Runs the real procedure; once it has filled the fields, notes them and
// closes the dialog the way the user would.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR answer = VxlInfoDlgProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        LastShown = {ItemText(dialog, IDC_VOLINFO_WIDTH), ItemText(dialog, IDC_VOLINFO_HEIGHT),
                     ItemText(dialog, IDC_VOLINFO_DEPTH), ItemText(dialog, IDC_VOLINFO_MEGAVOXELS)};
        // Posted rather than sent, so the press is handled by the dialog's message loop after
        // initialisation has returned.
        PostMessage(dialog, WM_COMMAND, CloseWith, 0);
    }
    return answer;
}

// The directory offset 12 is the 8 bytes of magic plus the offset field itself, so a magic passed
// in must also have 8 characters. Three tag and value pairs follow, then a lone 0 as end marker.
Bytes VxlWithDimensions(int nx, int ny, int nz, const char *magic = "voxelbox") {
    Bytes b;
    fixture::PutText(b, magic);
    fixture::PutU32(b, 12);
    for (uint32_t tag : {2u, 3u, 4u}) {
        fixture::PutU32(b, tag);
        fixture::PutU32(b, static_cast<uint32_t>(tag == 2 ? nx : tag == 3 ? ny : nz));
    }
    fixture::PutU32(b, 0);
    return b;
}

TEST(VxlInfoDialog, ShowsTheDirectorysDimensions) {
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        const char *name;
        Bytes file;
        Shown shown;
    };
    // Megavoxels are the product of the dimensions divided by a million: 255 * 255 * 100 = 6502500
    // shows as 6.5025, and a single voxel as 1e-06.
    const Case cases[] = {
        {"255 x 255 x 100", VxlWithDimensions(255, 255, 100), {"255", "255", "100", "6.5025"}},
        {"one voxel", VxlWithDimensions(1, 1, 1), {"1", "1", "1", "1e-06"}},
        {"not a compressed volume", VxlWithDimensions(255, 255, 100, "voxelbag"), {"", "", "", ""}},
    };
    for (const Case &c : cases) {
        std::string path = dir.File("info.vxl");
        fixture::WriteFile(path, c.file);
        // Placeholder texts, so that empty fields afterwards must come from this run of the
        // dialog.
        LastShown = {"unset", "unset", "unset", "unset"};
        CloseWith = IDOK;
        INT_PTR result = DialogBoxIndirectParam(nullptr, &kTemplate, nullptr, RecordingProc,
                                                reinterpret_cast<LPARAM>(path.c_str()));
        // OK gives 1 even when the file was not a compressed volume and the fields stayed empty.
        EXPECT_EQ(result, 1) << c.name;
        EXPECT_EQ(LastShown.width, c.shown.width) << c.name;
        EXPECT_EQ(LastShown.height, c.shown.height) << c.name;
        EXPECT_EQ(LastShown.depth, c.shown.depth) << c.name;
        EXPECT_EQ(LastShown.megaVoxels, c.shown.megaVoxels) << c.name;
    }

    // A missing file leaves the fields empty; Cancel ends the dialog with 0.
    std::string missing = dir.File("missing.vxl");
    CloseWith = IDCANCEL;
    INT_PTR result = DialogBoxIndirectParam(nullptr, &kTemplate, nullptr, RecordingProc,
                                            reinterpret_cast<LPARAM>(missing.c_str()));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(LastShown.width, "");
    EXPECT_EQ(LastShown.megaVoxels, "");
}

}  // namespace
