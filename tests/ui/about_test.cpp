/*
 * Opens the About box with no volume loaded, then one, then two, and reads its texts back from the
 * controls. Volumes stay loaded from one case to the next, so the order of the cases matters.
 */
#include "dlgdefs.h"
#include "frame_fixture.h"
#include "platform/dialogs.h"
#include "ui/about_dialog.h"

namespace {

struct AboutTest : RunningFrame {};

TEST_F(AboutTest, ShowsVersionAndTheMemoryOfTheLoadedVolumes) {
    // Each case adds to the last: 128 x 128 x 64 = 1,048,576 bytes reads 1.05, and 8,388,608 more
    // make 9,437,184, or 9.44.
    struct Case {
        int nx, ny, nz;
        const char *volumes;
    } cases[] = {{0, 0, 0, "0.00 MB"}, {128, 128, 64, "1.05 MB"}, {256, 256, 128, "9.44 MB"}};
    // Megabytes of 10^6 bytes, over every loaded volume.
    for (const Case &c : cases) {
        if (c.nx) {
            ASSERT_NE(VolumeCreate(c.nx, c.ny, c.nz, "/d/m.vol"), nullptr);
        }
        HWND dlg = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_ABOUT), FrameWindow,
                                     AboutDlgProc, 0);
        ASSERT_NE(dlg, nullptr);
        char text[64];
        GetDlgItemText(dlg, IDC_ABOUT_VOLUMES_MB, text, sizeof text);
        EXPECT_STREQ(text, c.volumes);
        GetDlgItemText(dlg, IDC_ABOUT_VIEWS_MB, text, sizeof text);
        EXPECT_STREQ(text, "0.00 MB");
        GetDlgItemText(dlg, IDC_ABOUT_VERSION, text, sizeof text);
        EXPECT_STREQ(text, "Version: 1.00");
        GetWindowText(dlg, text, sizeof text);
        EXPECT_STREQ(text, "About Haldrune Tesmar");
        DestroyWindow(dlg);
    }
}

}  // namespace
