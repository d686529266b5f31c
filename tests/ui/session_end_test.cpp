// The end of a session as it reaches the program: a signal. The program,
// started as a user starts it with a volume in a view (so that an exit
// would ask first), must save its settings and end with 0 without asking
// anybody, whichever of the signals came.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <string>

#include "frame_fixture.h"
#include "platform/handoff.h"
#include "platform/profile.h"
#include "support/display_session.h"
#include "ui/frame_window.h"

namespace {

using namespace display_session;

struct SessionEndTest : FrameFixture {};

// The program as a terminal starts it: the signals at their default
// actions, whatever this test was started with, but for one ignored from
// the start when asked (as nohup ignores the hang-up).
pid_t Start(const std::string &program, const std::string &volume, int ignored = 0) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) signal(sig, sig == ignored ? SIG_IGN : SIG_DFL);
    setenv("TESMAR_BACKEND", "headless", 1);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    execl(program.c_str(), program.c_str(), volume.c_str(), (char *)nullptr);
    _exit(127);
}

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
        pid_t app = Start(program, volume);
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

// Run with nohup, the program outlives its terminal: the hang-up it was
// told to ignore is still ignored, and the other signals still end it.
TEST_F(SessionEndTest, AHangUpIgnoredFromTheStartStaysIgnored) {
    std::string program = std::string(TESMAR_BINARY_DIR) + "/tesmar";
    std::string volume = WriteVol("kept.vol", 2, 2, 2);
    pid_t app = Start(program, volume, SIGHUP);
    ASSERT_GT(app, 0);
    bool up = WaitFor([] { return HandOffSend(FRAME_CLASS, "") == 1; }, 10000);
    int status = 0;
    EXPECT_TRUE(up);
    kill(app, SIGHUP);
    EXPECT_FALSE(Ended(app, 300, &status)) << "the hang-up ended it";
    kill(app, SIGTERM);
    if (!Ended(app, 10000, &status)) {
        kill(app, SIGKILL);
        waitpid(app, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
