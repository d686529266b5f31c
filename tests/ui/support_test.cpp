/*
 * Checks the support information dialog and the text file saved from it. The capability words are
 * tested on made-up facts, while the dialog test compares its fields and the file with facts read
 * from the running system, so it holds on any host.
 */
#include <cstring>
#include <fstream>
#include <sstream>

#include "dlgdefs.h"
#include "frame_fixture.h"
#include "platform/dialogs.h"
#include "platform/sysinfo.h"
#include "ui/support_info.h"

namespace {

struct SupportTest : RunningFrame {};

TEST_F(SupportTest, CapabilityWordsFollowTheRasterBits) {
    // The words follow a fixed order, neither that of the flags in the expression nor that of
    // their values: 0x109 is 0x100 + 0x8 + 0x1, yet PALETTE (0x100) comes before BITMAP64 (0x8).
    struct Case {
        DWORD caps;
        const char *tail;
    } cases[] = {
        {0, "[cap 0x00000000]"},
        {RC_BITBLT, "[cap 0x00000001] BITBLT"},
        {RC_PALETTE | RC_BITBLT | RC_BITMAP64, "[cap 0x00000109] BITBLT PALETTE BITMAP64"},
        {RC_STRETCHDIB | RC_STRETCHBLT | RC_DI_BITMAP,
         "[cap 0x00002880] DI_BITMAP STRETCHBLT STRETCHDIB"},
    };
    for (const Case &c : cases) {
        SystemFacts f;
        f.driverVersion = 0x400;
        f.textCaps = 0x7;
        f.rasterCaps = c.caps;
        EXPECT_EQ(SupportVideoCapsText(f),
                  std::string("[ver 0x00000400][text 0x00000007]\r\n") + c.tail);
    }
}

TEST_F(SupportTest, FactsComeFromTheRunningSystemAndAreSavedAsText) {
    HWND dlg = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_SUPPORT_INFO), FrameWindow,
                                 SupportDlgProc, 0);
    ASSERT_NE(dlg, nullptr);
    SystemFacts facts;
    SystemFactsGet(&facts);
    char text[512];
    GetDlgItemText(dlg, IDC_SUPPORT_VERSION, text, sizeof text);
    EXPECT_STREQ(text, "1.0.0.0 (May 18 1994)");
    GetDlgItemText(dlg, IDC_SUPPORT_OS, text, sizeof text);
    EXPECT_EQ(std::string(text), SystemFactsOsLine(facts));
    EXPECT_EQ(std::string(text).find("Windows"), std::string::npos);
    GetDlgItemText(dlg, IDC_SUPPORT_VIDEO_MODE, text, sizeof text);
    EXPECT_EQ(std::string(text), SystemFactsVideoLine(facts));
    EXPECT_NE(std::string(text).find("headless"), std::string::npos);

    std::string path = root + "/data/support.txt";
    ASSERT_EQ(SupportWriteFile(dlg, path.c_str()), 1);
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::string want = "Haldrune Tesmar\n1.00 May 18 1994\n\n"
                       "Technical Support Configuration Information\n" +
                       std::string(79, '=') +
                       "\n\nTesmar Version:\n1.0.0.0 (May 18 1994)\n\n"
                       "Operating System:\n" +
                       SystemFactsOsLine(facts) + "\n\n";
    // Only the start of the file is compared exactly, up to the operating system line. The
    // capability values after it depend on the display, so just their heading and the beginning of
    // the line are looked for.
    EXPECT_EQ(all.str().substr(0, want.size()), want);
    EXPECT_NE(all.str().find("Video Support:\n[ver 0x"), std::string::npos);

    MessageBoxHistoryClear();
    // The folder does not exist, so the file cannot be created: the call returns 0 and shows one
    // message. The history was cleared just before so that the count covers this call alone.
    EXPECT_EQ(SupportWriteFile(dlg, (root + "/no/such/dir/x.txt").c_str()), 0);
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Unable to create configuration save file.");
    DestroyWindow(dlg);
}

}  // namespace
