/*
 * Checks the folder and file calls against real files in a TempFolder and against environment
 * variables that ScopedEnv sets and puts back. Much of it concerns the return value rule for text
 * buffers: the length without the terminator when the text fits, and for GetWindowsDirectory and
 * SearchPath the size needed with the terminator when it does not. Tests that change the
 * environment or the current folder restore it, because both belong to the whole process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "folders_temp.h"
#include "platform/folders.h"

namespace {

TEST(FoldersTest, SettingsFolderFollowsTheEnvironment) {
    // A null xdg unsets the variable and "" leaves it set but empty; both fall back to the home
    // folder. The second row makes sure a trailing slash is not doubled.
    struct Case {
        const char *xdg, *home, *expected;
    } cases[] = {
        {"/xdg/config", "/home/u", "/xdg/config/tesmar"},
        {"/xdg/config/", "/home/u", "/xdg/config/tesmar"},
        {nullptr, "/home/u", "/home/u/.config/tesmar"},
        {"", "/home/u", "/home/u/.config/tesmar"},
        // A relative value is not to be used.
        {"relative/config", "/home/u", "/home/u/.config/tesmar"},
    };
    for (const Case &c : cases) {
        // Both variables are put back at the end of each pass, so no row sees the values of the
        // one before.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(FoldersSettingsDir(), c.expected);
        char buf[64];
        EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), strlen(c.expected));
        EXPECT_STREQ(buf, c.expected);
    }
}

TEST(FoldersTest, WindowsDirectoryTellsTheSizeItNeeds) {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/x");
    // The text serves as a marker: a call that reports a short buffer must leave it untouched.
    char buf[4] = "abc";
    // "/x/tesmar" has 9 characters, so the size asked for is 10. A null buffer of size 0 gets the
    // same answer, which lets a caller measure first.
    EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), strlen("/x/tesmar") + 1);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(GetWindowsDirectory(nullptr, 0), strlen("/x/tesmar") + 1);
}

TEST(FoldersTest, ModuleFileNameIsThisProgram) {
    char buf[4096];
    DWORD n = GetModuleFileName(nullptr, buf, sizeof buf);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(buf[0], '/');
    // Ties the test to the name of the test executable; renaming the program means changing this
    // string.
    EXPECT_STREQ(strrchr(buf, '/'), "/tests_platform");
    char small[5];
    // Here a short buffer is filled, not refused: 4 characters and a terminator are written, and
    // the result is the buffer size 5 and not the needed size.
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 5u);
    EXPECT_EQ(strlen(small), 4u);
    EXPECT_EQ(std::string(small), std::string(buf, 4));
}

TEST(FoldersTest, FileAttributes) {
    TempFolder tmp;
    WriteWholeFile(tmp / "plain.hdf", "x");
    WriteWholeFile(tmp / ".hidden", "x");
    mkdir((tmp / "sub").c_str(), 0755);
    // The last row goes through a plain file as if it were a folder, which must count as not
    // found, like a missing name.
    struct Case {
        std::string path;
        DWORD expected;
    } cases[] = {
        {tmp / "plain.hdf", FILE_ATTRIBUTE_NORMAL},
        {tmp / ".hidden", FILE_ATTRIBUTE_HIDDEN},
        {tmp / "sub", FILE_ATTRIBUTE_DIRECTORY},
        {tmp / "missing", INVALID_FILE_ATTRIBUTES},
        {tmp / "plain.hdf/below", INVALID_FILE_ATTRIBUTES},
    };
    for (const Case &c : cases) EXPECT_EQ(GetFileAttributes(c.path.c_str()), c.expected) << c.path;
    EXPECT_EQ(GetFileAttributes(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST(FoldersTest, MoveNeverReplacesAndDeleteNeverTakesFolders) {
    TempFolder tmp;
    WriteWholeFile(tmp / "a", "first");
    WriteWholeFile(tmp / "b", "second");
    mkdir((tmp / "dir").c_str(), 0755);

    // A plain POSIX rename would replace b silently, so the contents of both files are checked
    // after the refusal.
    EXPECT_FALSE(MoveFile((tmp / "a").c_str(), (tmp / "b").c_str()));
    EXPECT_EQ(ReadWholeFile(tmp / "b"), "second");
    EXPECT_EQ(ReadWholeFile(tmp / "a"), "first");
    EXPECT_FALSE(MoveFile((tmp / "missing").c_str(), (tmp / "c").c_str()));

    EXPECT_TRUE(MoveFile((tmp / "a").c_str(), (tmp / "c").c_str()));
    EXPECT_EQ(GetFileAttributes((tmp / "a").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadWholeFile(tmp / "c"), "first");

    // The folder is empty, so a delete built on remove() would succeed here; DeleteFile must still
    // refuse.
    EXPECT_FALSE(DeleteFile((tmp / "dir").c_str()));
    EXPECT_EQ(GetFileAttributes((tmp / "dir").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(DeleteFile((tmp / "c").c_str()));
    // The second delete of the same file fails because nothing is left to remove.
    EXPECT_FALSE(DeleteFile((tmp / "c").c_str()));
}

TEST(FoldersTest, MoveAcrossFileSystemsCopies) {
    // /dev/shm is a memory file system on Linux, apart from /tmp's disk
    // on most machines; when both are one file system the rename path runs.
    char pattern[] = "/dev/shm/tesmar-move-XXXXXX";
    // mkstemp is used only to find a free name. Its file is closed and unlinked, and
    // WriteWholeFile then makes the source under that name.
    int fd = mkstemp(pattern);
    if (fd < 0) GTEST_SKIP() << "no /dev/shm";
    close(fd);
    unlink(pattern);
    WriteWholeFile(pattern, "volume bytes");
    TempFolder tmp;
    ASSERT_TRUE(MoveFile(pattern, (tmp / "moved").c_str()));
    EXPECT_EQ(ReadWholeFile(tmp / "moved"), "volume bytes");
    // A rename cannot cross file systems, so the move has to copy the bytes and then remove the
    // source; this checks the second half.
    EXPECT_EQ(GetFileAttributes(pattern), INVALID_FILE_ATTRIBUTES);
}

TEST(FoldersTest, SearchPathLooksInTheGivenFolderOrTheCurrentOne) {
    TempFolder tmp;
    WriteWholeFile(tmp / "a.hdf", "x");
    char buf[512];
    char *name = nullptr;
    DWORD n = SearchPath(tmp.path().c_str(), "a.hdf", nullptr, sizeof buf, buf, &name);
    EXPECT_EQ(n, (tmp / "a.hdf").size());
    EXPECT_EQ(std::string(buf), tmp / "a.hdf");
    // The last argument receives a pointer into buf at the start of the file name, not a separate
    // string.
    EXPECT_STREQ(name, "a.hdf");
    // No file is called "a", so the match can come only from adding the extension.
    EXPECT_GT(SearchPath(tmp.path().c_str(), "a", ".hdf", sizeof buf, buf, nullptr), 0u);
    EXPECT_EQ(SearchPath(tmp.path().c_str(), "b.hdf", nullptr, sizeof buf, buf, nullptr), 0u);
    EXPECT_GT(SearchPath(nullptr, (tmp / "a.hdf").c_str(), nullptr, sizeof buf, buf, nullptr), 0u);

    char cwd[4096];
    // The test moves into the temporary folder for one search and goes back before checking the
    // result, as that folder is deleted at the end.
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    DWORD inCwd = SearchPath(nullptr, "a.hdf", nullptr, sizeof buf, buf, nullptr);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_GT(inCwd, 0u);
    // A match in the current folder is still reported with its full path.
    EXPECT_EQ(std::string(buf), tmp / "a.hdf");
    char tiny[4];
    // With a folder path of 23 characters the result has 29, so the size asked for is 30.
    EXPECT_EQ(SearchPath(tmp.path().c_str(), "a.hdf", nullptr, sizeof tiny, tiny, nullptr),
              (tmp / "a.hdf").size() + 1);
}

}  // namespace
