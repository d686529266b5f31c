/*
 * Checks how the settings file becomes the program's global state and how the recent-file list
 * moves between memory, the File menu and that file. SettingsRead fills the preferences and
 * directories, while MruRead and MruWrite handle the picks separately, so a test calls whichever
 * half it needs. The recent-file functions work on a real window whose menu MruMenuInit has
 * prepared, and that must come before the first MruAdd. Because the settings are globals, tests
 * set them to other values before a read to prove that the read changed them. The last test saves
 * a default view into the remembered view folder.
 */
#include <cstring>

#include <unistd.h>

#include "core/view_settings.h"
#include "dlgdefs.h"
#include "frame_fixture.h"
#include "imaging/gamma.h"
#include "platform/menus.h"
#include "platform/profile.h"
#include "scene/print_options.h"
#include "scene/remembered_dirs.h"
#include "scene/view_lifecycle.h"
#include "ui/feedback_box.h"
#include "ui/settings.h"

namespace {

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Each test gets its own window with the "Vol" menu, so menu items cannot carry over. RecentFiles
// is a global array and is cleared both before and after a test.
struct SettingsTest : FrameFixture {
    HWND window = nullptr;

    void SetUp() override {
        FrameFixture::SetUp();
        memset(RecentFiles, 0, sizeof RecentFiles);
        // SetUp runs for every test but a window class stays registered for the whole process, and
        // registering the same name twice fails. The flag stays false after a failure, so the next
        // test tries again.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc;
            memset(&wc, 0, sizeof wc);
            wc.lpfnWndProc = PlainProc;
            wc.lpszClassName = "SettingsTestFrame";
            registered = RegisterClass(&wc) != 0;
        }
        window = CreateWindow("SettingsTestFrame", "t", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                              nullptr, LoadMenu(AppInstance, "Vol"), AppInstance, nullptr);
        ASSERT_NE(window, nullptr);
        MruMenuInit(window);
    }
    void TearDown() override {
        // The menu handle has to be fetched while the window still exists.
        HMENU menu = GetMenu(window);
        DestroyWindow(window);
        DestroyMenu(menu);
        memset(RecentFiles, 0, sizeof RecentFiles);
        FrameFixture::TearDown();
    }

    // The recent-file items of the File menu, in menu order.
    std::vector<std::string> MenuItems() {
        std::vector<std::string> out;
        HMENU file = FrameFileMenu(window);
        for (int i = 0; i < GetMenuItemCount(file); i++) {
            UINT id = GetMenuItemID(file, i);
            // The id range includes both ends. A submenu reports -1, which as a UINT is the
            // largest value, so it is skipped along with the ordinary commands.
            if (id < IDM_RECENT_FIRST || id > IDM_RECENT_LAST) continue;
            char text[600];
            GetMenuString(file, (UINT)i, text, sizeof text, MF_BYPOSITION);
            out.push_back(text);
        }
        return out;
    }
    std::vector<std::string> List() {
        std::vector<std::string> out;
        // Empty slots are skipped, so the result shows the order of the entries but not a gap
        // between them.
        for (auto &e : RecentFiles)
            if (e[0]) out.push_back(e);
        return out;
    }
};

TEST_F(SettingsTest, NoFileGivesTheDefaults) {
    // These values all differ from the defaults expected below (1.2, 2, 0 and a set title option),
    // so a read that left them alone would fail.
    GammaSet(3.0f);
    ColorTechnique = 4;
    Progressive = 1;
    PrintOptionClear(PrintTitle);
    SettingsRead();
    MruRead();
    std::string dir = SettingsProgramDir();
    EXPECT_FALSE(dir.empty());
    EXPECT_EQ(std::string(VolumeDirGet()), dir);
    EXPECT_EQ(std::string(ViewDirGet()), dir);
    EXPECT_EQ(std::string(ImageDirGet()), dir);
    EXPECT_FLOAT_EQ(Gamma, 1.2f);
    EXPECT_EQ(ColorTechnique, 2);
    EXPECT_EQ(Progressive, 0);
    EXPECT_EQ(WireframePreview, 0);
    EXPECT_EQ(PrintOptionIsSet(PrintTitle), 1);
    EXPECT_EQ(PrintOptionIsSet(PrintLegend), 1);
    EXPECT_TRUE(List().empty());
    // The separator is there, with no items after it.
    HMENU file = FrameFileMenu(window);
    int last = GetMenuItemCount(file) - 1;
    EXPECT_TRUE(GetMenuState(file, (UINT)last, MF_BYPOSITION) & MF_SEPARATOR);
}

TEST_F(SettingsTest, BadGammaAndTechniqueFallBackToTheDefaults) {
    // The two keys are judged separately: in the last row gamma 0.5 is kept while technique 7
    // falls back to 2. Techniques 1 to 4 are accepted. Gamma must be a finite number above zero
    // with nothing after it, so 1e400, which overflows, and "2.0junk" both give 1.2.
    struct Case {
        const char *gamma, *technique;
        float wantGamma;
        int wantTechnique;
    } cases[] = {
        {"2.5", "3", 2.5f, 3},  {"0", "0", 1.2f, 2},       {"-1.5", "5", 1.2f, 2},
        {"abc", "-1", 1.2f, 2}, {"", "x", 1.2f, 2},        {"1e400", "4", 1.2f, 4},
        {"nan", "1", 1.2f, 1},  {"2.0junk", "2", 1.2f, 2}, {"0.5", "7", 0.5f, 2},
    };
    for (const Case &c : cases) {
        WriteIni(std::string("[Tesmar]\nGamma=") + c.gamma + "\nColorTechnique=" + c.technique +
                 "\n");
        // No row expects 3.0 or 9, so a value left over from before the read cannot pass.
        GammaSet(3.0f);
        ColorTechnique = 9;
        SettingsRead();
        EXPECT_FLOAT_EQ(Gamma, c.wantGamma) << c.gamma;
        EXPECT_EQ(ColorTechnique, c.wantTechnique) << c.technique;
    }
}

TEST_F(SettingsTest, PrintOptionsAndDirectoriesFromTheFile) {
    // Only "true", in any case, sets an option. An empty value clears it, unlike a missing key,
    // which leaves the default of set.
    struct Case {
        const char *value;
        int set;
    } cases[] = {{"True", 1}, {"true", 1}, {"TRUE", 1}, {"False", 0}, {"no", 0}, {"", 0}};
    for (const Case &c : cases) {
        WriteIni(std::string("[Tesmar]\nPrintTitle=") + c.value + "\nPrintLegend=" + c.value +
                 "\nVolumeDir=/data/vols\nProgressive=1\nWireframe=1\n");
        SettingsRead();
        EXPECT_EQ(PrintOptionIsSet(PrintTitle), c.set) << c.value;
        EXPECT_EQ(PrintOptionIsSet(PrintLegend), c.set) << c.value;
        EXPECT_STREQ(VolumeDirGet(), "/data/vols");
        EXPECT_EQ(Progressive, 1);
        EXPECT_EQ(WireframePreview, 1);
    }
    // A directory too long for the buffer leaves the previous one.
    WriteIni("[Tesmar]\nVolumeDir=/" + std::string(300, 'd') + "\n");
    // The value is 301 characters long, and the expected folder is the one the last pass of the
    // loop stored.
    SettingsRead();
    EXPECT_STREQ(VolumeDirGet(), "/data/vols");
}

// The feedback box is solid exactly when the key reads 0, so a user with
// no settings file sees the solid box.
TEST_F(SettingsTest, WireframeKeyChoosesTheFeedbackBoxStyle) {
    struct Case {
        const char *file;
        int solid;
    } cases[] = {
        {"[Tesmar]\nWireframe=1\n", 0},
        {"[Tesmar]\nWireframe=0\n", 1},
        {"[Tesmar]\nGamma=1.5\n", 1},
        {"[Tesmar]\nWireframe=7\n", 0},
        {"", 1},
    };
    // The style is global, so the one found here is put back at the end.
    const int saved = SolidPreview;
    for (const Case &c : cases) {
        WriteIni(c.file);
        // Start from the other style, so each read has to set it.
        BoxSetSolidMode(!c.solid);
        SettingsRead();
        EXPECT_EQ(BoxIsSolid(), c.solid) << c.file;
        EXPECT_EQ(SolidPreview, c.solid) << c.file;
    }
    // The last row left the box solid, so it is switched off first; otherwise the read without a
    // file would prove nothing.
    BoxSetSolidMode(0);
    ::unlink(IniPath().c_str());
    SettingsRead();
    EXPECT_EQ(BoxIsSolid(), 1) << "no settings file";
    BoxSetSolidMode(saved);
}

// The newest file comes first, a reopened one moves up instead of appearing twice, and the sixth
// pushes out the oldest. In the last row 1, 2, 3 gives 3 2 1, opening 1 gives 1 3 2, and opening 3
// gives 3 1 2.
TEST_F(SettingsTest, RecentFileSequences) {
    struct Case {
        std::vector<std::string> opened, want;
    } cases[] = {
        {{"/d/A.vol", "/d/B.vol", "/d/A.vol"}, {"/d/A.vol", "/d/B.vol"}},
        {{"/d/1.vol", "/d/2.vol", "/d/3.vol", "/d/4.vol", "/d/5.vol", "/d/6.vol"},
         {"/d/6.vol", "/d/5.vol", "/d/4.vol", "/d/3.vol", "/d/2.vol"}},
        // Names differing only in case are two files here.
        {{"/d/a.vol", "/d/A.vol"}, {"/d/A.vol", "/d/a.vol"}},
        {{"/d/1.vol", "/d/2.vol", "/d/3.vol", "/d/1.vol", "/d/3.vol"},
         {"/d/3.vol", "/d/1.vol", "/d/2.vol"}},
    };
    for (const Case &c : cases) {
        // This empties the list but not the menu. The five items of the second row must therefore
        // shrink to two in the third through MruAdd alone.
        memset(RecentFiles, 0, sizeof RecentFiles);
        for (const std::string &p : c.opened) EXPECT_NE(MruAdd(window, p.c_str()), 0);
        EXPECT_EQ(List(), c.want);
        std::vector<std::string> items = MenuItems();
        ASSERT_EQ(items.size(), c.want.size());
        for (size_t i = 0; i < items.size(); i++)
            EXPECT_EQ(items[i], "&" + std::to_string(i + 1) + " " + c.want[i]);
    }
}

// A single ampersand in menu text marks the shortcut letter, so one that belongs to the path must
// be doubled.
TEST_F(SettingsTest, AmpersandInAPathShowsAsItself) {
    MruAdd(window, "/d/salt&pepper.vol");
    EXPECT_EQ(MenuItems(), std::vector<std::string>{"&1 /d/salt&&pepper.vol"});
    // The list keeps the path as it is, so choosing it opens that file.
    char out[RECENT_FILE_SIZE];
    MruGet(window, out, 0);
    EXPECT_STREQ(out, "/d/salt&pepper.vol");
    // An index past the list must overwrite the buffer with an empty string, as it still holds the
    // path from the call before.
    MruGet(window, out, 7);
    EXPECT_STREQ(out, "");
}

TEST_F(SettingsTest, RecentFilesRoundTripThroughTheFile) {
    WriteIni("[Tesmar]\nGamma=1.8\n");
    MruAdd(window, "/d/one.vol");
    MruAdd(window, "/d/two words.vol");
    MruWrite();
    // With the memory emptied, the entries can only come back from the file.
    memset(RecentFiles, 0, sizeof RecentFiles);
    MruRead();
    EXPECT_EQ(List(), (std::vector<std::string>{"/d/two words.vol", "/d/one.vol"}));
    // Writing the picks keeps the other keys of the file.
    char g[16];
    GetPrivateProfileString("Tesmar", "Gamma", "", g, sizeof g, "tesmar.ini");
    EXPECT_STREQ(g, "1.8");
    // Re-reading the preferences does not touch the list in memory.
    MruAdd(window, "/d/three.vol");
    SettingsRead();
    // Two entries were read back and one added since; the file still holds only two picks.
    EXPECT_EQ(List().size(), 3u);
}

TEST_F(SettingsTest, NamesTooLongForTheListAreNeverCut) {
    // A slot holds RECENT_FILE_SIZE characters including the final null, so the longest name that
    // fits is one shorter: 3 for "/d/" plus the size less 4.
    std::string longName = "/d/" + std::string(RECENT_FILE_SIZE, 'n') + ".vol";
    std::string fits = "/d/" + std::string(RECENT_FILE_SIZE - 4, 'f');
    ASSERT_EQ(fits.size(), (size_t)RECENT_FILE_SIZE - 1);
    MruAdd(window, "/d/a.vol");
    // The answer is nonzero even for a name that is not listed, so it does not tell whether the
    // name was added.
    EXPECT_NE(MruAdd(window, longName.c_str()), 0);
    EXPECT_NE(MruAdd(window, fits.c_str()), 0);
    EXPECT_EQ(List(), (std::vector<std::string>{fits, "/d/a.vol"}));
    // A pick in the file longer than the list holds is dropped, not cut.
    WriteIni("[Tesmar]\nPick1=" + longName + "\nPick2=/d/b.vol\n");
    // Reading replaces the list in memory: the two entries added above are gone afterwards.
    MruRead();
    EXPECT_EQ(List(), (std::vector<std::string>{"/d/b.vol"}));
}

TEST_F(SettingsTest, MoveToTopRefusesEmptyAndOutOfRangeEntries) {
    MruAdd(window, "/d/a.vol");
    MruAdd(window, "/d/b.vol");
    // Two entries fill slots 0 and 1. Slots 2 and 4 exist but are empty, while -1 and 5 lie
    // outside the five slots.
    for (int n : {-1, 2, 4, 5}) EXPECT_EQ(MruMoveToTop(window, n), 0) << n;
    EXPECT_EQ(MruMoveToTop(window, 1), 1);
    EXPECT_EQ(List(), (std::vector<std::string>{"/d/a.vol", "/d/b.vol"}));
}

TEST_F(SettingsTest, DefaultViewNeedsAViewAndReportsAFailedWrite) {
    // Without a current view the save answers -1 and shows no message; a failed write, further
    // down, does show one.
    CurrentView = nullptr;
    EXPECT_EQ(ViewSaveDefault(), -1);
    EXPECT_TRUE(Messages().empty());

    Volume *v = VolumeCreate(2, 2, 2, "/d/tiny.vol");
    ASSERT_NE(v, nullptr);
    // Eight bytes cover the 2 x 2 x 2 voxels at one byte each.
    memset(v->Voxels, 9, 8);
    View *view = ViewCreate(v, nullptr);
    ASSERT_NE(view, nullptr);
    CurrentView = view;
    std::string good = root + "/data";
    ViewDirSet(good.c_str(), 0);
    EXPECT_EQ(ViewSaveDefault(), 0);
    FILE *f = fopen((good + "/default.tvw").c_str(), "r");
    EXPECT_NE(f, nullptr);
    if (f) fclose(f);
    std::string missing = root + "/no/such/folder";
    ViewDirSet(missing.c_str(), 0);
    // The history is cleared so that the message checked below can only come from the failing
    // write.
    MessageBoxHistoryClear();
    EXPECT_NE(ViewSaveDefault(), 0);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"There was an error writing " + missing + "/default.tvw"});
    // The global is reset before the view is destroyed, so that it never points to a freed view.
    CurrentView = nullptr;
    ViewDestroy(view);  // and with it the volume
}

}  // namespace
