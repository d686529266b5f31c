/*
 * Passes command lines from a forked child to this process over a Unix socket and checks who may
 * send, who may listen and when the text arrives. The parent runs a message loop whose idle hook
 * serves the socket. A received text is queued and announced by kHandOffMessage, and the window's
 * handler fetches it with HandOffTake. The child reports through its exit status, where 1 means
 * the sender was answered and 0 that it was not. The runtime folder has to be set in the
 * environment before listening starts, since the socket's path depends on it.
 */
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "folders_temp.h"
#include "platform/handoff.h"
#include "window_fixture.h"

namespace {

constexpr UINT kHandOffMessage = WM_USER;

class HandOffTest : public WindowTest {
protected:
    TempFolder runtime;  // mkdtemp makes it 0700
    // Declared after runtime because it uses that folder's path. Both exist before SetUp runs, so
    // HandOffListen already sees the private folder.
    ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path().c_str()};
    std::vector<std::string> received;
    int postedEmpty = 0;
    HWND frame = nullptr;

    void SetUp() override {
        WindowTest::SetUp();
        // The message itself carries no text, only a wParam for HandOffTake. A message with
        // nothing to take is counted separately, so that tests can tell an empty command line from
        // no message at all.
        Script().handlers[kHandOffMessage] = [this](HWND, WPARAM wp, LPARAM) -> LRESULT {
            std::string text;
            if (HandOffTake(wp, &text))
                received.push_back(text);
            else
                postedEmpty++;
            return 1;
        };
        frame = Popup(0, 0, 100, 100);
        ASSERT_TRUE(HandOffListen(frame, kHandOffMessage));
    }
    void TearDown() override {
        // The listener posts to frame, so it stops before the base class cleans up.
        HandOffStop();
        WindowTest::TearDown();
    }

    // The program's own loop: waiting for messages (which runs the idle
    // hook) and dispatching them, until the child ends and its text arrived.
    int RunLoopUntilChildEnds(pid_t child, size_t expectedTexts) {
        int status = -1;
        bool ended = false;
        auto start = std::chrono::steady_clock::now();
        // The limit is shorter than the 30 second alarm in SendFromChild, so a stuck sender is
        // reported here before its own alarm ends it.
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(25)) {
            // Every waiting message is dispatched, so that WaitMessage
            // finds the queue empty and runs the idle hook, as GetMessage does.
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            // Once reaped, the child must not be waited for again, which is what ended guards.
            if (!ended && waitpid(child, &status, WNOHANG) == child) ended = true;
            // The child may exit as soon as it is answered, while the message is still
            // undispatched, so both conditions are needed. Empty deliveries count as well. With
            // expectedTexts at 0 the child's end is enough.
            if (ended && received.size() + postedEmpty >= expectedTexts) break;
            WaitMessage();
        }
        if (!ended) {
            kill(child, SIGKILL);
            // Waits for the killed child so that it doesn't stay behind as a zombie.
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the child did not end";
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static pid_t SendFromChild(const std::string &commandLine) {
        pid_t child = fork();
        if (child == 0) {
            alarm(30);  // never outlives the test, whatever happens
            // _exit skips the exit handlers and stdio flushing that the child inherited from the
            // test process, which would otherwise run twice.
            _exit(HandOffSend("ScriptWindow", commandLine));
        }
        return child;
    }
};

TEST_F(HandOffTest, SecondProcessHandsItsWholeCommandLineOver) {
    struct Case {
        const char *what;
        std::string commandLine;
    } cases[] = {
        {"two names among blanks", "   a.hdf    b.vxl"},
        {"far beyond the 255 characters an atom could hold",
         std::string(5000, 'x') + " /data/last.hdf"},
    };
    for (const Case &c : cases) {
        // The fixture lives through all the cases, so an earlier text would satisfy the next loop
        // at once.
        received.clear();
        pid_t child = SendFromChild(c.commandLine);
        // A failed fork gives -1, which waitpid would take to mean any child.
        ASSERT_GT(child, 0);
        EXPECT_EQ(RunLoopUntilChildEnds(child, 1), 1) << c.what << ": the sender was not answered";
        ASSERT_EQ(received.size(), 1u) << c.what;
        EXPECT_EQ(received[0], c.commandLine) << c.what;
    }
}

TEST_F(HandOffTest, EmptyCommandLineOnlyBringsTheFrameForward) {
    pid_t child = SendFromChild("");
    EXPECT_EQ(RunLoopUntilChildEnds(child, 1), 1);
    EXPECT_TRUE(received.empty());
    // The message is posted even without text, so the frame still learns that a second copy was
    // started.
    EXPECT_EQ(postedEmpty, 1);
    std::string text = "unchanged";
    EXPECT_FALSE(HandOffTake(0, &text));
    // A failed take clears the string and doesn't leave the caller's old value in it.
    EXPECT_EQ(text, "");
}

TEST_F(HandOffTest, NothingIsPostedInsideAModalLoop) {
    WindowModalEnter();
    // No text is expected while the modal state lasts, so the loop below is asked for 0 and stops
    // when the child ends.
    pid_t child = SendFromChild("/data/a.hdf");
    // A dialog's loop runs: the sender is answered meanwhile ...
    EXPECT_EQ(RunLoopUntilChildEnds(child, 0), 1);
    // Several idle rounds give the queue ample chance to post too early.
    for (int i = 0; i < 5; i++) {
        WaitMessage();
        Pump();
    }
    // ... but the command line waits for the program's own loop.
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(HandOffQueued(), 1);
    WindowModalLeave();
    // The first idle round after leaving the modal state has to post the waiting text.
    WaitMessage();
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, kHandOffMessage, kHandOffMessage, PM_REMOVE));
    DispatchMessage(&m);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], "/data/a.hdf");
}

TEST_F(HandOffTest, WithoutARunningCopyTheSenderGetsZero) {
    EXPECT_EQ(HandOffSend("NoSuchFrame", "a.hdf"), 0);
    EXPECT_EQ(HandOffSend("Bad/Name", "a.hdf"), 0);
    // A socket left by a copy that crashed answers nobody.
    std::string stale = HandOffFolder() + "/crashedframe.sock";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    strcpy(addr.sun_path, stale.c_str());
    // Bound but never listened on. Closing the descriptor leaves the file in the folder, so a
    // connection attempt finds a socket that refuses it.
    ASSERT_EQ(bind(fd, (sockaddr *)&addr, sizeof addr), 0);
    close(fd);
    EXPECT_EQ(HandOffSend("CrashedFrame", "a.hdf"), 0);
}

TEST_F(HandOffTest, OnlyOneCopyListensAndAStaleSocketIsReplaced) {
    HWND other = Popup(0, 0, 10, 10);
    EXPECT_FALSE(HandOffListen(other, kHandOffMessage)) << "already listening";
    // The real listener has to go first, because bind fails on a path that already exists.
    HandOffStop();
    // The socket of a copy that died: bound, never cleaned up.
    std::string path = HandOffFolder() + "/scriptwindow.sock";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, (sockaddr *)&addr, sizeof addr), 0);
    close(fd);
    EXPECT_TRUE(HandOffListen(frame, kHandOffMessage));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits. Only the owner may read or write the socket.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HandOffTest, FolderMustBeTheUsersAlone) {
    uid_t me = getuid();
    TempFolder tmp;
    std::string good = tmp / "good", open = tmp / "open", link = tmp / "link", file = tmp / "file",
                foreign = tmp / "foreign";
    mkdir(good.c_str(), 0700);
    mkdir(open.c_str(), 0700);
    // Set by chmod because the mode given to mkdir is reduced by the umask.
    chmod(open.c_str(), 0755);
    symlink(good.c_str(), link.c_str());
    WriteWholeFile(file, "");
    chmod(file.c_str(), 0600);
    mkdir(foreign.c_str(), 0700);
    // Giving a folder to another user normally needs root, so that check runs only where the
    // change succeeded. A group of -1 leaves the group as it is.
    bool canChown = chown(foreign.c_str(), me + 1, (gid_t)-1) == 0;
    struct Case {
        std::string path;
        bool expected;
    } cases[] = {
        {good, true}, {open, false}, {link, false}, {file, false}, {tmp / "missing", false},
    };
    for (const Case &c : cases) EXPECT_EQ(HandOffFolderIsPrivate(c.path, me), c.expected) << c.path;
    if (canChown) {
        EXPECT_FALSE(HandOffFolderIsPrivate(foreign, me));
    }
    EXPECT_FALSE(HandOffFolderIsPrivate(good, me + 1));

    // An open runtime folder is not used: the fallback under /tmp is.
    ScopedEnv openRuntime("XDG_RUNTIME_DIR", open.c_str());
    std::string folder = HandOffFolder();
    EXPECT_EQ(folder, "/tmp/tesmar-" + std::to_string(me));
    EXPECT_TRUE(HandOffFolderIsPrivate(folder, me));
}

TEST_F(HandOffTest, PeerOfAnotherUserIsRefused) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of the pair belong to this process, so the peer is the current user.
    EXPECT_TRUE(HandOffPeerIsUser(pair[0], getuid()));
    EXPECT_FALSE(HandOffPeerIsUser(pair[0], getuid() + 1));
    close(pair[0]);
    close(pair[1]);
    EXPECT_FALSE(HandOffPeerIsUser(-1, getuid()));
}

TEST_F(HandOffTest, ConnectionFromAnotherUserIsNotTaken) {
    if (getuid() != 0) GTEST_SKIP() << "needs to switch users";
    // Open the way to the socket for the other user, as a careless system
    // might; the peer check alone must then refuse.
    std::string folder = HandOffFolder();
    // Makes sure that the permissions changed below are those of the folder in use.
    ASSERT_EQ(folder, runtime.path() + "/tesmar");
    std::string path = folder + "/scriptwindow.sock";
    chmod(runtime.path().c_str(), 0711);
    chmod(folder.c_str(), 0711);
    chmod(path.c_str(), 0666);
    pid_t child = fork();
    if (child == 0) {
        alarm(10);  // never outlives the test, whatever happens
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        strcpy(addr.sun_path, path.c_str());
        if (connect(fd, (sockaddr *)&addr, sizeof addr) != 0) _exit(4);
        // A length of 5 in four bytes, low byte first, then five characters. The message is
        // complete, so a refusal can't be blamed on its form.
        const char msg[] = {5, 0, 0, 0, 'e', 'v', 'i', 'l', '!'};
        if (write(fd, msg, sizeof msg) != (ssize_t)sizeof msg) _exit(5);
        pollfd pfd = {fd, POLLIN, 0};
        poll(&pfd, 1, 5000);
        char answer = 0;
        // poll also wakes when the other side closes. Then recv returns 0, and after a timeout -1,
        // so only a real answer byte gives exit code 1.
        _exit(recv(fd, &answer, 1, MSG_DONTWAIT) == 1 ? 1 : 0);
    }
    EXPECT_EQ(RunLoopUntilChildEnds(child, 0), 0) << "1: answered, 3..5: the child could not try";
    Pump();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(HandOffQueued(), 0);
}

}  // namespace
