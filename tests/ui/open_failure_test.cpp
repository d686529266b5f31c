// A failed open says why, once, naming the file: it could not be opened
// (with the system's reason), it is too short for what its header says, or
// its header describes no volume. Nothing is opened and no recent file is
// recorded.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "formats/image_stack.h"
#include "frame_fixture.h"
#include "ui/open_dispatch.h"
#include "ui/settings.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes VolHeader(int nx, int ny, int nz) {
    return {(unsigned char)(nx & 255), (unsigned char)(nx >> 8),  (unsigned char)(ny & 255),
            (unsigned char)(ny >> 8),  (unsigned char)(nz & 255), (unsigned char)(nz >> 8)};
}

Bytes Plus(Bytes b, size_t count) {
    b.resize(b.size() + count, 7);
    return b;
}

Bytes Text(const char *s) { return Bytes(s, s + strlen(s)); }

// The user no test runs as, for files that root could read whatever their
// mode.
constexpr uid_t kNobody = 65534;

struct OpenFailureTest : RunningFrame {
    bool described = false;

    void SetUp() override {
        RunningFrame::SetUp();
        memset(RecentFiles, 0, sizeof RecentFiles);
        // Nobody else may pass the test's folder; the unreadable case must
        // meet the file's own mode.
        chmod(root.c_str(), 0755);
        static OpenFailureTest *self;
        self = this;
        ImportSetDescriber([](ImportTemplate *) {
            self->described = true;
            return 0;
        });
    }
    void TearDown() override {
        ImportSetDescriber(nullptr);
        memset(RecentFiles, 0, sizeof RecentFiles);
        RunningFrame::TearDown();
    }

    // The messages of one open, in a child that gives up root first when
    // asked to, so that a mode of 000 keeps the file from it. Empty with
    // `skipped` set when that child could not become another user.
    std::vector<std::string> OpenAs(bool asNobody, const std::string &path, bool *skipped) {
        *skipped = false;
        if (!asNobody || geteuid() != 0) return OpenHere(path);
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return {"no pipe"};
        pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
            std::string out;
            for (const std::string &m : OpenHere(path)) out += m + '\n';
            ssize_t n = write(pipeFds[1], out.data(), out.size());
            _exit(n == (ssize_t)out.size() ? 0 : 3);
        }
        close(pipeFds[1]);
        std::string all;
        char buf[1024];
        for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) all.append(buf, (size_t)n);
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 2) *skipped = true;
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(all.substr(at, end - at));
        return lines;
    }

    std::vector<std::string> OpenHere(const std::string &path) {
        MessageBoxHistoryClear();
        EXPECT_EQ(OpenVolumeFile(FrameWindow, path.c_str()), 0) << path;
        EXPECT_EQ(VolumeList, nullptr) << path;
        EXPECT_EQ(RecentFiles[0][0], '\0') << path;
        return Messages();
    }
};

TEST_F(OpenFailureTest, SaysWhyOnceNamingTheFile) {
    struct Case {
        const char *what;
        const char *name;
        Bytes bytes;
        bool unreadable;  // mode 000, opened by another user
        bool missing;
        std::string message;  // after the file's path
    } cases[] = {
        {"empty vol",
         "empty.vol",
         {},
         false,
         false,
         " is too short to be a volume file: it ends inside its header."},
        {"empty avs",
         "empty.avs",
         {},
         false,
         false,
         " is too short to be a volume file: it ends inside its header."},
        {"truncated vol", "cut.vol", Plus(VolHeader(4, 3, 2), 10), false, false,
         " is too short for the 4 x 3 x 2 voxels its header gives: it holds 10 of the 24 bytes "
         "they need."},
        {"truncated avs", "cut.avs", Plus({5, 5, 5}, 100), false, false,
         " is too short for the 5 x 5 x 5 voxels its header gives: it holds 100 of the 125 bytes "
         "they need."},
        {"text named vol", "notes.vol", Text("Hello world\n"), false, false,
         " does not describe a volume: its dimensions are 25928 x 27756 x 8303."},
        {"huge dimensions", "huge.vol", Plus(VolHeader(65535, 65535, 65535), 64), false, false,
         " does not describe a volume: its dimensions are 65535 x 65535 x 65535."},
        // 2000 million voxels a volume may hold: the file's length refuses
        // them before any memory is asked for.
        {"huge but short", "big.vol", Plus(VolHeader(2000, 2000, 500), 64), false, false,
         " is too short for the 2000 x 2000 x 500 voxels its header gives: it holds 64 of the "
         "2000000000 bytes they need."},
        {"empty template", "empty.imp", {}, false, false, " does not describe a volume."},
        {"unreadable vol", "locked.vol", Plus(VolHeader(2, 2, 2), 8), true, false,
         ": Permission denied."},
        {"unreadable raw", "locked.raw", Bytes(64, 1), true, false, ": Permission denied."},
        {"missing vol", "gone.vol", {}, false, true, ": No such file or directory."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = root + "/data/" + c.name;
        if (!c.missing) WriteData(c.name, c.bytes);
        if (c.unreadable) chmod(path.c_str(), 0);
        described = false;
        bool skipped = false;
        std::vector<std::string> messages = OpenAs(c.unreadable, path, &skipped);
        if (skipped) {
            std::printf("skipped %s: no other user to open it as\n", c.what);
            continue;
        }
        std::string want =
            (c.unreadable || c.missing ? "Could not open " + path : path) + c.message;
        EXPECT_EQ(messages, std::vector<std::string>{want});
        EXPECT_FALSE(described) << "the Import Data dialog is not asked about such a file";
    }
}

}  // namespace
