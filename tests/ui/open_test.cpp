/*
 * Tests how volumes get opened, through a direct call, a recent-file menu command or dropped
 * files, and what the volume information dialogs show. Results are read back from shared program
 * state: the volume list and current volume, the recent-file list and the history of message
 * boxes. Where a call runs a modal dialog, an idle hook set beforehand fills it in and presses a
 * button, and is removed once the call returns. The fixture empties the recent-file list before
 * and after a test, since that list is global.
 */
#include <cstring>

#include "dlgdefs.h"
#include "formats/small_volume_info.h"
#include "frame_fixture.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/dropfiles.h"
#include "platform/window_internal.h"
#include "ui/open_dispatch.h"
#include "ui/settings.h"
#include "volume.h"

namespace {

struct OpenTest : RunningFrame {
    void SetUp() override {
        RunningFrame::SetUp();
        memset(RecentFiles, 0, sizeof RecentFiles);
    }
    void TearDown() override {
        memset(RecentFiles, 0, sizeof RecentFiles);
        RunningFrame::TearDown();
    }
};

// The .vol header is three 16-bit sizes, low byte first: 2, 3, 1, then 6 voxels. The AVS header is
// three single bytes: 1, 2, 2, then 4 voxels, and its upper-case extension must still be
// recognised. short.vol announces 4 * 4 * 4 = 64 voxels but holds 2, so it must be refused.
TEST_F(OpenTest, ReadersAreChosenByTheFileKind) {
    struct Case {
        const char *name;
        std::vector<unsigned char> bytes;
        int nx, ny, nz;  // 0: nothing is opened
    } cases[] = {
        {"small.vol", {2, 0, 3, 0, 1, 0, 1, 2, 3, 4, 5, 6}, 2, 3, 1},
        {"SMALL.AVS", {1, 2, 2, 9, 8, 7, 6}, 1, 2, 2},
        {"short.vol", {4, 0, 4, 0, 4, 0, 1, 2}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        std::string path = WriteData(c.name, c.bytes);
        // Volumes opened by earlier cases remain listed, so both outcomes are judged against the
        // head as it was before the call.
        Volume *before = VolumeList;
        int r = OpenVolumeFile(FrameWindow, path.c_str());
        if (!c.nx) {
            EXPECT_EQ(r, 0) << c.name;
            EXPECT_EQ(VolumeList, before) << c.name;
            // The list is not empty by now: the previous case's path is still first, so the check
            // is only that the refused file did not replace it.
            EXPECT_STRNE(RecentFiles[0], path.c_str());
            continue;
        }
        EXPECT_NE(r, 0) << c.name;
        ASSERT_NE(VolumeList, before) << c.name;
        EXPECT_EQ(VolumeList->Nx, c.nx);
        EXPECT_EQ(VolumeList->Ny, c.ny);
        EXPECT_EQ(VolumeList->Nz, c.nz);
        EXPECT_EQ(CurrentVolume, VolumeList);
        // No view window could take it here, so it is not left pending.
        EXPECT_EQ(PendingVolume, nullptr);
        EXPECT_STREQ(RecentFiles[0], path.c_str());
    }
}

// Four bytes are no volume of any kind: each reader refuses with one
// message, nothing is linked and the file does not become a recent one.
TEST_F(OpenTest, BrokenFilesOfEveryKindAreRefusedOnce) {
    for (const char *name : {"scan.hdf", "cube.nc", "slice.tif"}) {
        std::string path = WriteData(name, {1, 2, 3, 4});
        MessageBoxHistoryClear();
        EXPECT_EQ(OpenVolumeFile(FrameWindow, path.c_str()), 0) << name;
        EXPECT_EQ(VolumeList, nullptr);
        EXPECT_EQ(MessageBoxHistory().size(), 1u) << name;
        EXPECT_EQ(RecentFiles[0][0], '\0');
    }
}

// A lone file of no known kind is described by the user; Cancel opens
// nothing and says nothing, OK imports what was described.
TEST_F(OpenTest, ALoneRawFileIsDescribedInTheImportDataDialog) {
    // Eight bytes fit the 2 x 2 x 2 typed into the dialog below.
    std::string path = WriteData("data.bin", {1, 2, 3, 4, 5, 6, 7, 8});
    // Cancel has to come first: its check for an empty volume list would fail after OK had opened
    // a volume.
    struct Case {
        int button;
        bool opens;
    } const cases[] = {{IDCANCEL, false}, {IDOK, true}};
    for (const Case &c : cases) {
        // Static because the hook captures nothing; they carry the button in and the caption out.
        static std::string caption;
        static int button;
        caption.clear();
        button = c.button;
        WindowSetIdleHook([] {
            HWND d = GetActiveWindow();
            if (!d || d == FrameWindow) return;
            char t[128] = {};
            GetWindowText(d, t, sizeof t);
            caption = t;
            // The sizes are typed in the Cancel round too, so that round shows that a complete
            // description is still dropped.
            SetDlgItemText(d, IDC_IMPORT_COLUMNS, "2");
            SetDlgItemText(d, IDC_IMPORT_ROWS, "2");
            SetDlgItemText(d, IDC_IMPORT_LAYERS, "2");
            // Posted rather than sent, so the hook has returned before the dialog handles the
            // button and closes.
            PostMessage(d, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        });
        MessageBoxHistoryClear();
        int opened = OpenVolumeFile(FrameWindow, path.c_str());
        WindowSetIdleHook(nullptr);
        EXPECT_EQ(caption, "Import Data");
        EXPECT_TRUE(MessageBoxHistory().empty());
        EXPECT_EQ(opened != 0, c.opens);
        if (c.opens) {
            ASSERT_NE(VolumeList, nullptr);
            EXPECT_EQ(VolumeList->Nx, 2);
            // The last voxel, at x = y = z = 1, has index 1 + 2 * (1 + 2 * 1) = 7 and holds the
            // last byte of the file.
            EXPECT_EQ(VolumeList->Voxels[7], 8);
        } else {
            EXPECT_EQ(VolumeList, nullptr);
        }
    }
}

TEST_F(OpenTest, ARecentFileThatHasGoneIsRefusedAndKept) {
    std::string gone = root + "/data/gone.vol";
    // The path is put into the list without any file behind it, so the menu item finds nothing on
    // disk.
    MruAdd(FrameWindow, gone.c_str());
    Command(IDM_RECENT_FIRST);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text,
              "This file has moved or been removed.  If it is now located somewhere else, open it "
              "with the File Open command instead.");
    // The entry has to survive the refusal, as the same menu item is used again below.
    EXPECT_STREQ(RecentFiles[0], gone.c_str());
    // Once it is there again the same item opens it.
    WriteVol("gone.vol", 2, 2, 2);
    Command(IDM_RECENT_FIRST);
    ASSERT_NE(VolumeList, nullptr);
    EXPECT_STREQ(VolumeList->Path, gone.c_str());
}

TEST_F(OpenTest, VolumeInfoByKind) {
    // The path need not exist: the kind is told from the name, and the refusal comes before any
    // reading.
    VolumeInfoShow(FrameWindow, "/d/slice.tif");
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text,
              "The program cannot display information for this file type.");
    EXPECT_EQ(MessageBoxHistory()[0].caption, "Volume Info");
}

// Megavoxels are the product of the sizes over a million: 255 * 255 * 100 = 6502500 gives 6.5025,
// and 2 * 3 * 4 = 24 gives 2.4e-05. A file with fewer than the three size bytes leaves every field
// blank. The voxels themselves are not needed, as the second case has only two of its 24.
TEST_F(OpenTest, AvsInfoDialogShowsTheHeader) {
    struct Case {
        std::vector<unsigned char> bytes;
        const char *w, *h, *d, *mega;
    } cases[] = {
        {{255, 255, 100}, "255", "255", "100", "6.5025"},
        {{2, 3, 4, 0, 0}, "2", "3", "4", "2.4e-05"},
        {{7, 7}, "", "", "", ""},
        {{}, "", "", "", ""},
    };
    for (const Case &c : cases) {
        std::string path = WriteData("info.avs", c.bytes);
        // Created modeless, so the fields can be read straight away without an idle hook. The path
        // travels as the creation parameter.
        HWND dlg = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_VOLUME_INFO), FrameWindow,
                                     AvsVolumeInfoDlgProc, (LPARAM)path.c_str());
        ASSERT_NE(dlg, nullptr);
        char text[64];
        GetDlgItemText(dlg, IDC_VOLINFO_WIDTH, text, sizeof text);
        EXPECT_STREQ(text, c.w);
        GetDlgItemText(dlg, IDC_VOLINFO_HEIGHT, text, sizeof text);
        EXPECT_STREQ(text, c.h);
        GetDlgItemText(dlg, IDC_VOLINFO_DEPTH, text, sizeof text);
        EXPECT_STREQ(text, c.d);
        GetDlgItemText(dlg, IDC_VOLINFO_MEGAVOXELS, text, sizeof text);
        EXPECT_STREQ(text, c.mega);
        DestroyWindow(dlg);
    }
    // Left unset on purpose of the check: a null path must return false and still write zeros to
    // all three.
    int nx, ny, nz;
    EXPECT_FALSE(AvsReadDimensions(nullptr, &nx, &ny, &nz));
    EXPECT_EQ(nx + ny + nz, 0);
}

TEST_F(OpenTest, DroppedFilesOpenInTheOrderGiven) {
    std::string a = WriteVol("d1.vol", 2, 2, 2);
    std::string b = WriteVol("d2.vol", 3, 2, 2);
    std::string c = WriteVol("d3.vol", 4, 2, 2);
    // The drop arrives as a message, so nothing is opened until the loop below has dispatched the
    // queue.
    DropFilesDeliver(FrameWindow, POINT{5, 5}, {a, b, c});
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // The newest file goes to the front, so opening d1, d2, d3 in that order leaves the list
    // reversed.
    EXPECT_STREQ(RecentFiles[0], c.c_str());
    EXPECT_STREQ(RecentFiles[1], b.c_str());
    EXPECT_STREQ(RecentFiles[2], a.c_str());
    EXPECT_EQ(DropFilesPending(), 0);
}

}  // namespace

namespace {

// Gives the Open dialog's hook the signature of a dialog procedure, so the test can create the
// dialog from its template and send it messages directly.
INT_PTR HookedProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return (INT_PTR)OpenDialogHook(dlg, msg, wParam, lParam);
}

TEST_F(OpenTest, InfoButtonWaitsForASelectedFile) {
    HWND dlg = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_OPEN_VOLUME), FrameWindow,
                                 HookedProc, 0);
    ASSERT_NE(dlg, nullptr);
    HWND info = GetDlgItem(dlg, IDC_OPEN_INFO);
    HWND list = GetDlgItem(dlg, CDLG_FILE_LIST);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(IsWindowEnabled(info));
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM) "slice.tif");
    // Stands in for the notice the common dialog gives its hook when the list selection changes.
    // Adding a string selects nothing, so the button must stay disabled.
    SendMessage(dlg, ListSelChangeMessage, CDLG_FILE_LIST, MAKELPARAM(0, CD_LBSELCHANGE));
    EXPECT_FALSE(IsWindowEnabled(info)) << "nothing is selected yet";
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL does not notify the parent, so the change has to be announced by hand again.
    SendMessage(dlg, ListSelChangeMessage, CDLG_FILE_LIST, MAKELPARAM(0, CD_LBSELCHANGE));
    EXPECT_TRUE(IsWindowEnabled(info));
    // Info needs a folder as well as the selected name; the .tif ending then leads to the refusal
    // message instead of a modal dialog, so no hook is needed.
    SetDlgItemText(dlg, CDLG_FOLDER_TEXT, (root + "/data").c_str());
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_OPEN_INFO, BN_CLICKED), (LPARAM)info);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text,
              "The program cannot display information for this file type.");
    DestroyWindow(dlg);
}

}  // namespace
