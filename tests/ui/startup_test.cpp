/*
 * Tests the start of the program from the display check to the exit. Small functions are called
 * directly, while RunMain runs the whole main with an idle hook that looks at the running program
 * and ends it by returning true. What the hook sees goes into g_seen, because main has taken its
 * windows down by the time it returns. Tests that need a second copy or a crowded window system
 * fork a child, which reports through its exit code.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "dlgdefs.h"
#include "frame_fixture.h"
#include "platform/menus.h"
#include "platform/profile.h"
#include "ui/frame_window.h"
#include "ui/settings.h"
#include "ui/splash.h"
#include "ui/startup.h"
#include "volume.h"

namespace {

using Words = std::vector<std::string>;

const char kFewColors[] =
    "Tesmar requires at least 256 colors to run.  Please use Windows Setup to install a different "
    "video driver.";
const char kNoPalette[] =
    "On systems with only 256 colors, Tesmar requires a video driver which supports a palette.  "
    "Please use Windows Setup to install a different video driver.";

struct StartupTest : FrameFixture {};

TEST_F(StartupTest, DisplayCheckByDepthAndPaletteSupport) {
    // Four bits for each pixel are too few in either layout, even with a palette. Eight bits pass
    // only with RC_PALETTE, and from 15 bits on the palette no longer matters.
    struct Case {
        int planes, bits, caps, ok;
        const char *message;
    } cases[] = {
        {1, 4, RC_PALETTE, 0, kFewColors},
        {4, 1, 0, 0, kFewColors},
        {1, 8, RC_BITBLT, 0, kNoPalette},
        {1, 8, RC_PALETTE | RC_BITBLT, 1, nullptr},
        {1, 15, 0, 1, nullptr},
        {1, 16, 0, 1, nullptr},
        {1, 24, RC_BITBLT, 1, nullptr},
        {1, 32, 0, 1, nullptr},
    };
    for (const Case &c : cases) {
        MessageBoxHistoryClear();
        EXPECT_EQ(DisplayCheckCaps(c.planes, c.bits, c.caps), c.ok) << c.planes << "x" << c.bits;
        if (c.message) {
            ASSERT_EQ(MessageBoxHistory().size(), 1u);
            EXPECT_EQ(MessageBoxHistory()[0].text, c.message);
            EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
        } else {
            EXPECT_TRUE(MessageBoxHistory().empty());
        }
    }
    // The platform's own display passes.
    MessageBoxHistoryClear();
    EXPECT_EQ(DisplayCheck(), 1);
}

// Runs of white space count as one break and give no empty words. Quotes have no special meaning:
// a quoted name with a blank becomes two words, each keeping its quote mark.
TEST_F(StartupTest, CommandLineSplitsAtEveryKindOfWhiteSpace) {
    struct Case {
        const char *text;
        Words want;
    } cases[] = {
        {"", {}},
        {"   \t  ", {}},
        {"a.vol", {"a.vol"}},
        {"  a.hdf     b.vxl", {"a.hdf", "b.vxl"}},
        {"\ta.vol\tb.vol\r\nc.vol\v\fd.vol ", {"a.vol", "b.vol", "c.vol", "d.vol"}},
        {"\"two words.vol\"", {"\"two", "words.vol\""}},
    };
    for (const Case &c : cases) EXPECT_EQ(CommandLineWords(c.text), c.want) << c.text;
    EXPECT_EQ(CommandLineWords(nullptr), Words{});
    // The first argument is the program's name and is left out; the others are joined with single
    // blanks.
    char *argv[] = {(char *)"tesmar", (char *)"a.vol", (char *)"b.vol", nullptr};
    EXPECT_EQ(StartupCommandLine(3, argv), "a.vol b.vol");
    EXPECT_EQ(StartupCommandLine(1, argv), "");
}

// A result of 0 means that no other copy took the line, so the caller has to go on and start by
// itself. A null line is accepted too.
TEST_F(StartupTest, NoRunningCopyTakesTheCommandLine) {
    EXPECT_EQ(HandOffToRunningCopy("  a.vol"), 0);
    EXPECT_EQ(HandOffToRunningCopy(nullptr), 0);
}

// Runs the program's main with the hook at every idle turn.
int RunMain(std::vector<std::string> args, bool (*idle)()) {
    // The pointers lead into the strings of args, which is passed by value and so stays alive and
    // writable for the whole run.
    std::vector<char *> argv;
    static std::string name = "tesmar";
    argv.push_back(&name[0]);
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    StartupIdleTest = idle;
    // The count leaves out the closing null pointer, as for a real main.
    int code = TesmarMain((int)argv.size() - 1, argv.data());
    StartupIdleTest = nullptr;
    return code;
}

// A snapshot of the running program. Tests reset it before a run, so an empty title afterwards
// means that the hook was never called.
struct Seen {
    std::string title;
    bool splash = false;
    bool menuGreyed = false;
    bool openEnabled = false;
    int volumes = 0;
    std::string firstName;
} g_seen;

int CountVolumes() {
    int n = 0;
    for (Volume *v = VolumeList; v; v = v->Next) n++;
    return n;
}

bool LookAndQuit() {
    char title[128] = "";
    GetWindowText(FrameWindow, title, sizeof title);
    g_seen.title = title;
    g_seen.splash = SplashWindow() != nullptr;
    HMENU bar = GetMenu(FrameWindow);
    // Brings the greyed state of the items up to date before it is read, as happens when a user
    // opens the menu.
    MenuInit(bar);
    g_seen.menuGreyed = (GetMenuState(bar, IDM_RENDER, MF_BYCOMMAND) & MF_GRAYED) != 0;
    g_seen.openEnabled = (GetMenuState(bar, IDM_OPEN, MF_BYCOMMAND) & MF_GRAYED) == 0;
    g_seen.volumes = CountVolumes();
    g_seen.firstName = VolumeList && VolumeList->Name ? VolumeList->Name : "";
    return true;
}

TEST_F(StartupTest, MainStartsOpensTheCommandLineAndWritesRecentFilesAtExit) {
    std::string a = WriteVol("first.vol", 4, 3, 2);
    std::string b = WriteVol("second.vol", 2, 2, 2);
    std::string missing = root + "/data/missing.vol";
    g_seen = Seen();
    int code = RunMain({a, missing, b}, LookAndQuit);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(g_seen.title, FRAME_TITLE);
    EXPECT_TRUE(g_seen.splash);  // 2.5 s had not passed
    EXPECT_EQ(g_seen.volumes, 2);
    // The volume opened last stands first in the list, and the recent files below run from newest
    // to oldest in the same way.
    EXPECT_EQ(g_seen.firstName, "second.vol");
    EXPECT_TRUE(g_seen.openEnabled);
    // The missing name was skipped without a word.
    for (const std::string &m : Messages()) EXPECT_EQ(m.find("missing"), std::string::npos) << m;
    char pick[600];
    GetPrivateProfileString("Tesmar", "Pick1", "", pick, sizeof pick, "tesmar.ini");
    EXPECT_EQ(std::string(pick), b);
    GetPrivateProfileString("Tesmar", "Pick2", "", pick, sizeof pick, "tesmar.ini");
    EXPECT_EQ(std::string(pick), a);
    // The default is "x", so an empty result proves that Pick3 was written with no value and is
    // not just absent.
    GetPrivateProfileString("Tesmar", "Pick3", "x", pick, sizeof pick, "tesmar.ini");
    EXPECT_STREQ(pick, "");
    EXPECT_EQ(FrameWindow, nullptr);
    EXPECT_EQ(SplashWindow(), nullptr);
    // A second run starts again: classes and the hand-off were released.
    g_seen = Seen();
    EXPECT_EQ(RunMain({}, LookAndQuit), 0);
    EXPECT_EQ(g_seen.title, FRAME_TITLE);
}

std::chrono::steady_clock::time_point g_deadline;
int g_wantVolumes = 0;

// Returns true both when the volumes have come and when time has run out, so that a failed
// hand-over cannot hang the test. The caller has to check which of the two happened.
bool WaitForVolumes() {
    if (CountVolumes() >= g_wantVolumes) return true;
    return std::chrono::steady_clock::now() > g_deadline;
}

TEST_F(StartupTest, SecondCopyHandsItsCommandLineToTheRunningOne) {
    std::string a = WriteVol("a.vol", 2, 2, 2);
    std::string b = WriteVol("b.vol", 3, 2, 2);
    std::string line = "   " + a + "      " + b;
    // Forked before main runs, so the child is a separate process that has to reach the running
    // copy through the hand-off.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The second copy: waits for the first to listen, then hands over.
        int r = 0;
        // Up to 100 tries 50 ms apart make about 5 seconds, within the 10 seconds the parent
        // waits.
        for (int i = 0; i < 100 && !r; i++) {
            usleep(50 * 1000);
            r = HandOffToRunningCopy(line.c_str());
        }
        // _exit leaves at once, so the child does not run the rest of the test or its teardown on
        // the files it shares with the parent.
        _exit(r == 1 ? 0 : 3);
    }
    g_wantVolumes = 2;
    g_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    EXPECT_EQ(RunMain({}, WaitForVolumes), 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    char pick[600];
    GetPrivateProfileString("Tesmar", "Pick1", "", pick, sizeof pick, "tesmar.ini");
    EXPECT_EQ(std::string(pick), b);
    GetPrivateProfileString("Tesmar", "Pick2", "", pick, sizeof pick, "tesmar.ini");
    EXPECT_EQ(std::string(pick), a);
}

// The current folder for a while, put back after (even when it has been
// removed meanwhile, as a test before may have done).
struct InFolder {
    int before;
    explicit InFolder(const std::string &path) : before(open(".", O_RDONLY | O_DIRECTORY)) {
        EXPECT_EQ(chdir(path.c_str()), 0) << path;
    }
    ~InFolder() {
        EXPECT_EQ(fchdir(before), 0);
        close(before);
    }
};

// The second copy runs in a folder of its own, whose name holds a blank,
// and names its file relative to it; it also names a file that is not
// there, which lies beside the running copy under that name.
TEST_F(StartupTest, SecondCopyHandsOverNamesOfItsOwnFolder) {
    std::string folder = root + "/my data";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string mine = WriteVol("mine.vol", 2, 2, 2);
    ASSERT_EQ(rename(mine.c_str(), (folder + "/mine.vol").c_str()), 0);
    WriteVol("absent.vol", 3, 3, 3);
    InFolder running(root + "/data");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each outcome has its own exit code: 4 for a folder that could not be entered, 3 for a
        // line nobody took, otherwise the code from the hand-off. The test expects 1, because
        // absent.vol does not exist in this folder.
        if (chdir(folder.c_str()) != 0) _exit(4);
        int taken = 0, code = -1;
        for (int i = 0; i < 100 && !taken; i++) {
            usleep(50 * 1000);
            taken = HandOffToRunningCopy("mine.vol absent.vol", &code);
        }
        _exit(taken ? code : 3);
    }
    g_wantVolumes = 1;
    g_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    g_seen = Seen();
    // LookAndQuit runs only once WaitForVolumes is true, so the snapshot is taken after the file
    // has arrived or the time is up.
    EXPECT_EQ(RunMain({}, [] { return WaitForVolumes() && LookAndQuit(); }), 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "a name was not handed over";
    EXPECT_EQ(g_seen.volumes, 1) << "the running copy's absent.vol is not the one named";
    EXPECT_EQ(g_seen.firstName, "mine.vol");
    char pick[600];
    GetPrivateProfileString("Tesmar", "Pick1", "", pick, sizeof pick, "tesmar.ini");
    EXPECT_EQ(std::string(pick), folder + "/mine.vol");
}

TEST_F(StartupTest, HandOffTextNamesEachExistingFileInFull) {
    std::string a = WriteVol("a.vol", 2, 2, 2);
    std::vector<std::string> unknown;
    std::string text;
    {
        InFolder data(root + "/data");
        // The relative a.vol and the full path name the same file, so the text holds the full name
        // twice. The names that cannot be handed over come back in unknown, in the order given.
        text = HandOffText(("  a.vol  none.vol " + a + " .").c_str(), &unknown);
    }
    EXPECT_EQ(HandOffNames(text), (Words{a, a}));
    EXPECT_EQ(unknown, (Words{"none.vol", "."})) << "a folder is no file";
    EXPECT_EQ(HandOffText("   ", &unknown), "");
}

}  // namespace

namespace {

LRESULT SquatterProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

LRESULT FillerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Windows until the window system has room for no more, so that the frame
// cannot be made.
void FillTheWindowTable() {
    WNDCLASS wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = FillerProc;
    wc.lpszClassName = "StartupTestFiller";
    RegisterClass(&wc);
    HWND parent = CreateWindow(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 8, 8, nullptr, nullptr,
                               nullptr, nullptr);
    // The children all hang from one parent, and the loop ends when CreateWindow returns null.
    // Testing parent first covers a table that is already full.
    while (parent && CreateWindow(wc.lpszClassName, "", WS_CHILD, 0, 0, 1, 1, parent, nullptr,
                                  nullptr, nullptr)) {
    }
}

TEST_F(StartupTest, AStartWithoutAFrameLeavesTheSavedRecentFiles) {
    WriteIni("[Tesmar]\nPick1=/d/kept.vol\nPick2=/d/also.vol\n");
    // In a child, which need not take its thousands of windows down again.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FillTheWindowTable();
        MessageBoxHistoryClear();
        int code = RunMain({}, LookAndQuit);
        bool said = !MessageBoxHistory().empty() &&
                    MessageBoxHistory().back().text ==
                        "Tesmar could not create its main window and cannot start.";
        // The child passes only if main returned 1 and its last message was the one about the main
        // window; the parent sees any other outcome as 3.
        _exit(code == 1 && said ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the start did not fail as it should";
    char pick[600];
    GetPrivateProfileString("Tesmar", "Pick1", "", pick, sizeof pick, "tesmar.ini");
    // A start that failed has no list of its own, so writing one at exit would have wiped these
    // two names.
    EXPECT_STREQ(pick, "/d/kept.vol");
    GetPrivateProfileString("Tesmar", "Pick2", "", pick, sizeof pick, "tesmar.ini");
    EXPECT_STREQ(pick, "/d/also.vol");
}

TEST_F(StartupTest, AFrameClassThatCannotBeRegisteredEndsWithAMessage) {
    WNDCLASS wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = SquatterProc;
    wc.lpszClassName = FRAME_CLASS;
    // A class name can be registered only once, so taking the frame's name here makes the
    // program's own registration fail.
    ASSERT_TRUE(RegisterClass(&wc));
    g_seen = Seen();
    EXPECT_EQ(RunMain({}, LookAndQuit), 1);
    EXPECT_EQ(g_seen.title, "") << "the loop never ran";
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Tesmar could not register its window classes and cannot start."});
    EXPECT_EQ(SplashWindow(), nullptr);
    // The name has to be given back, or the run below and later tests could not start either.
    UnregisterClass(FRAME_CLASS, nullptr);
    // With the class free again the program starts as usual.
    EXPECT_EQ(RunMain({}, LookAndQuit), 0);
    EXPECT_EQ(g_seen.title, FRAME_TITLE);
}

}  // namespace
