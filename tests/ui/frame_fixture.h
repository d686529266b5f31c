// A private settings folder, hand-off folder and data folder for each test,
// so that no test reads the user's own settings or meets a running copy.
#ifndef TESMAR_TESTS_UI_FRAME_FIXTURE_H
#define TESMAR_TESTS_UI_FRAME_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "globals.h"
#include "imaging/display_palette.h"
#include "platform/commdlg.h"
#include "platform/menus.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "res/tesmar_resources.h"
#include "scene/volume_list.h"
#include "ui/frame_window.h"
#include "ui/status_bar.h"

struct FrameFixture : ::testing::Test {
    std::string root;
    // The old values, in the order of names below, for TearDown to put back.
    std::string saved[3];
    const char *names[3] = {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME"};

    void SetUp() override {
        char tmpl[] = "/tmp/tesmar-h17-XXXXXX";
        // mkdtemp writes the unique name over the X characters, so the template has to be a
        // writable array.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        for (int i = 0; i < 3; i++) {
            const char *v = getenv(names[i]);
            // The one-character mark stands for a variable that was not set. An empty string could
            // not, as a variable may be set to nothing.
            saved[i] = v ? v : std::string("\x01");
        }
        MakeDir("/config");
        MakeDir("/run");
        MakeDir("/home");
        MakeDir("/data");
        // A runtime folder should be open to its owner only. chmod sets the exact mode, while the
        // mode given to mkdir is filtered by the umask.
        chmod((root + "/run").c_str(), 0700);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
        setenv("HOME", (root + "/home").c_str(), 1);
        ResourcesInstall(&TesmarResourceTable);
        ResourcesInstall(&CommonDialogResourceTable);
        // History and answer outlast a test, so they are reset on the way in and again on the way
        // out.
        MessageBoxHistoryClear();
        MessageBoxSetAnswer(0);
    }

    void TearDown() override {
        // Done while the variables still point into the private folder.
        VolumeCloseAll();
        CurrentView = nullptr;
        CurrentVolume = nullptr;
        PendingVolume = nullptr;
        MessageBoxHistoryClear();
        MessageBoxSetAnswer(0);
        for (int i = 0; i < 3; i++) {
            if (saved[i] == "\x01")
                unsetenv(names[i]);
            else
                setenv(names[i], saved[i].c_str(), 1);
        }
        std::string cmd = "rm -rf '" + root + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << root;
    }

    // The sub path begins with a slash, as it is appended directly to root.
    void MakeDir(const char *sub) { mkdir((root + sub).c_str(), 0755); }

    // A file under the data folder with these bytes; answers its path.
    std::string WriteData(const std::string &name, const std::vector<unsigned char> &bytes) {
        std::string path = root + "/data/" + name;
        FILE *f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        // The failure is already recorded; ASSERT cannot be used in a function that returns a
        // value.
        if (!f) return path;
        // An empty vector may have a null data pointer, so nothing is written and the file stays
        // empty.
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return path;
    }

    // A ".vol" volume of nx x ny x nz with a ramp of voxels.
    std::string WriteVol(const std::string &name, int nx, int ny, int nz) {
        // Three 16-bit sizes, low byte first: 300 becomes 44, 1. The header is 6 bytes long.
        std::vector<unsigned char> b = {(unsigned char)(nx & 255), (unsigned char)(nx >> 8),
                                        (unsigned char)(ny & 255), (unsigned char)(ny >> 8),
                                        (unsigned char)(nz & 255), (unsigned char)(nz >> 8)};
        // The bytes go 0, 7, 14 up to 252 and then wrap to 3. As 7 is odd, the first 256 voxels
        // take all 256 values.
        for (int i = 0; i < nx * ny * nz; i++) b.push_back((unsigned char)(i * 7));
        return WriteData(name, b);
    }

    std::string IniPath() const { return root + "/config/tesmar/tesmar.ini"; }

    void WriteIni(const std::string &text) {
        // SetUp makes only the config folder. If this one already exists, mkdir fails and nothing
        // changes.
        mkdir((root + "/config/tesmar").c_str(), 0700);
        FILE *f = fopen(IniPath().c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const MessageBoxRecord &r : MessageBoxHistory()) out.push_back(r.text);
        return out;
    }
};

// The frame window made as start-up makes it, without the message loop.
struct RunningFrame : FrameFixture {
    void SetUp() override {
        // Comes first, because the frame needs the private folders and the resource tables.
        FrameFixture::SetUp();
        // Its address serves as a non-null instance handle. Being static, it stays the same for
        // all tests in the process.
        static char token;
        AppInstance = reinterpret_cast<HINSTANCE>(&token);
        ASSERT_TRUE(FrameWindowRegister(AppInstance));
        ASSERT_TRUE(StatusBarInit(AppInstance));
        ASSERT_NE(FrameWindowCreate(AppInstance), nullptr);
        // Boxes raised during start-up do not count in a test.
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        VolumeCloseAll();
        // A test may have closed the frame itself.
        if (IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        MSG msg;
        // Empties the queue, so that no message of this test, a quit included, reaches the next
        // one.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // Follows the destruction of the window, as a class in use cannot be unregistered. The
        // next SetUp registers it again.
        UnregisterClass(FRAME_CLASS, AppInstance);
        FrameWindowRelease();
        PaletteRelease();
        FrameWindow = MdiClient = ActiveViewWindow = nullptr;
        FrameFixture::TearDown();
    }
    // Runs the command to its end before returning, so the result can be checked on the next line.
    void Command(int id) { SendMessage(FrameWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    UINT State(int id) { return GetMenuState(GetMenu(FrameWindow), (UINT)id, MF_BYCOMMAND); }
};

#endif
