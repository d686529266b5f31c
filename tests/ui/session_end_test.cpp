// The end of a session as it reaches the program: a signal. The program,
// started as a user starts it with a volume in a view (so that an exit
// would ask first), must save its settings and end with 0 without asking
// anybody, whichever of the signals came.
#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "frame_fixture.h"
#include "platform/handoff.h"
#include "platform/profile.h"
#include "support/display_session.h"
#include "ui/frame_window.h"

namespace {

using namespace display_session;

struct SessionEndTest : FrameFixture {};

// Waits up to ms for the child to end; false when it is still running.
bool Ended(pid_t pid, int ms, int *status) {
    return WaitFor([&] { return waitpid(pid, status, WNOHANG) == pid; }, ms);
}

TEST_F(SessionEndTest, ASignalSavesTheSettingsAndEndsWithoutAsking) {
    std::string program = std::string(TESMAR_BINARY_DIR) + "/tesmar";
    ASSERT_TRUE(Executable(program.c_str())) << program;
    std::string volume = WriteVol("seen.vol", 4, 4, 4);
    struct Case {
        const char *what;
        int signal;
    } cases[] = {{"terminate", SIGTERM}, {"hang-up", SIGHUP}, {"interrupt", SIGINT}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(IniPath().c_str());
        pid_t app = Spawn({program, volume}, {"TESMAR_BACKEND=headless"}, "");
        ASSERT_GT(app, 0);
        // The running copy answers a hand-off only from its message loop,
        // that is once the command line's file is open.
        bool up = WaitFor([] { return HandOffSend(FRAME_CLASS, "") == 1; }, 10000);
        int status = 0;
        if (!up || kill(app, c.signal) != 0 || !Ended(app, 10000, &status)) {
            kill(app, SIGKILL);
            waitpid(app, nullptr, 0);
            ADD_FAILURE() << (up ? "the program did not end" : "the program did not start");
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        char pick[600];
        GetPrivateProfileString("Tesmar", "Pick1", "", pick, sizeof pick, "tesmar.ini");
        EXPECT_EQ(std::string(pick), volume) << "the recent files were saved";
        EXPECT_EQ(HandOffSend(FRAME_CLASS, ""), 0) << "nobody listens any more";
    }
}

}  // namespace
