/*
 * Checks the profile calls that read and write an INI-style settings file, working on real files
 * in a temporary folder. The fixture points XDG_CONFIG_HOME into that folder, so the bare name
 * tesmar.ini leads to config/tesmar/tesmar.ini below it, while a full path is taken as given. A
 * test typically plants exact bytes, makes its calls, then compares the whole file or a value read
 * back. The config folder does not exist until WriteIni or a profile write makes it, and some
 * tests depend on that.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "folders_temp.h"
#include "platform/profile.h"
#include "platform/settings_file.h"

namespace {

// A settings file as a user might have edited it: comments, blank lines,
// keys and sections in odd case, blanks around '=', a key outside any
// section and a section that no test asks for.
const char kEdited[] = "; settings written by hand\n"
                       "Orphan=before any section\n"
                       "\n"
                       "[tesmar]\n"
                       "  volumedir =  /data/volumes  \n"
                       "GAMMA=1.8\n"
                       "; a comment inside the section\n"
                       "ColorTechnique = 3 (octree, diffused)\n"
                       "Empty=\n"
                       "\n"
                       "[Other]\n"
                       "Gamma=9\n";

class ProfileTest : public ::testing::Test {
protected:
    // Must stay above config: members are initialised in order of declaration, and the initialiser
    // of config calls tmp.path(). They are destroyed in reverse, so the folder object outlives the
    // environment setting.
    TempFolder tmp;
    ScopedEnv config{"XDG_CONFIG_HOME", (tmp.path() + "/config").c_str()};

    std::string IniPath() const { return tmp.path() + "/config/tesmar/tesmar.ini"; }
    // The results of mkdir are ignored because a test may call this in a loop; from the second
    // call on the folders exist and mkdir fails harmlessly. The levels are made one by one since
    // mkdir creates no parents.
    void WriteIni(const std::string &text) {
        mkdir((tmp.path() + "/config").c_str(), 0700);
        mkdir((tmp.path() + "/config/tesmar").c_str(), 0700);
        WriteWholeFile(IniPath(), text);
    }
    // The default text is one that no file here contains, so a missing key can be told from a key
    // with an empty value, which reads as "". Texts of more than 255 characters would not fit the
    // buffer.
    std::string Get(const char *section, const char *key, const char *def = "<default>") {
        char buf[256];
        GetPrivateProfileString(section, key, def, buf, sizeof buf, "tesmar.ini");
        return buf;
    }
};

TEST_F(ProfileTest, ReadsKeysWithoutRegardToCaseTrimmed) {
    WriteIni(kEdited);
    // Gamma stands in two sections with different values, 1.8 and 9, so a look-up that ignored the
    // headers would be caught. The blanks on both sides of /data/volumes in kEdited must not come
    // back.
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"Tesmar", "VolumeDir", "/data/volumes"},
        {"TESMAR", "gamma", "1.8"},
        {"Tesmar", "ColorTechnique", "3 (octree, diffused)"},
        {"Tesmar", "Empty", ""},
        {"Other", "Gamma", "9"},
        {"Tesmar", "Missing", "<default>"},
        {"NoSuchSection", "Gamma", "<default>"},
        // A key before the first header belongs to no section.
        {"Tesmar", "Orphan", "<default>"},
        // A comment line is no key, even one that looks like one.
        {"Tesmar", "; a comment inside the section", "<default>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
    // WriteIni is not called, so neither the file nor its folder exists. A null default counts as
    // an empty text.
    EXPECT_EQ(Get("Tesmar", "Gamma", "1.2"), "1.2");
    EXPECT_EQ(Get("Tesmar", "Gamma", nullptr), "");
    EXPECT_EQ(GetPrivateProfileInt("Tesmar", "ColorTechnique", 2, "tesmar.ini"), 2u);
}

TEST_F(ProfileTest, IntegerIsTheLeadingNumber) {
    // A value that is present but holds no number gives 0, not the default 77; the default is for
    // an absent key alone. Reading stops at the first character that is no digit, so "12abc34"
    // gives 12, and numbers too large for an int stop at its limits.
    struct Case {
        const char *value;
        int expected;
    } cases[] = {
        {"42", 42},
        {"  7 apples", 7},
        {"-3", -3},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"12abc34", 12},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case &c : cases) {
        WriteIni(std::string("[Tesmar]\nN=") + c.value + "\n");
        // The cast brings negative results back: compared as unsigned, -3 would be 4294967293.
        EXPECT_EQ((int)GetPrivateProfileInt("Tesmar", "n", 77, "tesmar.ini"), c.expected)
            << c.value;
    }
    EXPECT_EQ((int)GetPrivateProfileInt("Tesmar", "Absent", -4, "tesmar.ini"), -4);
}

TEST_F(ProfileTest, LongValueIsCutToTheBuffer) {
    WriteIni("[Tesmar]\nPick1=/a/very/long/path/name.hdf\n");
    char buf[8];
    // The filler makes sure that the closing nul was written by the call. Seven characters and the
    // nul fill the eight bytes, and the result counts the characters only.
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(GetPrivateProfileString("Tesmar", "Pick1", "", buf, sizeof buf, "tesmar.ini"), 7u);
    EXPECT_STREQ(buf, "/a/very");
    EXPECT_EQ(GetPrivateProfileString("Tesmar", "Pick1", "", buf, 0, "tesmar.ini"), 0u);
    EXPECT_EQ(buf[0], '/');  // size 0 writes nothing
}

TEST_F(ProfileTest, WriteKeepsEveryOtherLine) {
    WriteIni(kEdited);
    // Three ways to write: an existing key keeps its own spelling (GAMMA) and gets a new value; a
    // new key goes after the last line of its section, before the blank line that parts it from
    // [Other]; a new section goes to the end behind a blank line.
    ASSERT_TRUE(WritePrivateProfileString("Tesmar", "Gamma", "2.0", "tesmar.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Tesmar", "Pick1", "/data/a.hdf", "tesmar.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Brand New", "Key", "v", "tesmar.ini"));
    const char expected[] = "; settings written by hand\n"
                            "Orphan=before any section\n"
                            "\n"
                            "[tesmar]\n"
                            "  volumedir =  /data/volumes  \n"
                            "GAMMA=2.0\n"
                            "; a comment inside the section\n"
                            "ColorTechnique = 3 (octree, diffused)\n"
                            "Empty=\n"
                            "Pick1=/data/a.hdf\n"
                            "\n"
                            "[Other]\n"
                            "Gamma=9\n"
                            "\n"
                            "[Brand New]\n"
                            "Key=v\n";
    EXPECT_EQ(ReadWholeFile(IniPath()), expected);
    EXPECT_EQ(Get("tesmar", "gamma"), "2.0");
    EXPECT_EQ(Get("Other", "Gamma"), "9");
}

TEST_F(ProfileTest, FirstWriteCreatesFolderAndFile) {
    struct stat st;
    // Without this check the test would prove nothing about who created the folder.
    ASSERT_NE(stat((tmp.path() + "/config").c_str(), &st), 0);
    ASSERT_TRUE(WritePrivateProfileString("Tesmar", "Pick1", "", "tesmar.ini"));
    ASSERT_EQ(stat((tmp.path() + "/config/tesmar").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u) << "the settings folder is the user's alone";
    EXPECT_EQ(ReadWholeFile(IniPath()), "[Tesmar]\nPick1=\n");
    EXPECT_EQ(Get("Tesmar", "Pick1"), "");
}

TEST_F(ProfileTest, NullValueRemovesKeyAndNullKeyRemovesSection) {
    WriteIni("[A]\nx=1\ny=2\n\n[B]\nz=3\n[C]\nw=4\n");
    // Names match in any case here too. Removing [B] takes its header and z=3, but the blank line
    // above it belongs to [A] and stays. Removing from a section that does not exist succeeds and
    // changes nothing.
    ASSERT_TRUE(WritePrivateProfileString("a", "X", nullptr, "tesmar.ini"));
    ASSERT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, "tesmar.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Missing", "k", nullptr, "tesmar.ini"));
    EXPECT_EQ(ReadWholeFile(IniPath()), "[A]\ny=2\n\n[C]\nw=4\n");
}

TEST_F(ProfileTest, TextsThatWouldBreakTheFileAreRefused) {
    WriteIni(kEdited);
    // Each text would be read back as something else: a line break in a value would start a new
    // header or key, a '=' would split the key early, a ']' would end the section name early, and
    // blank names could not be found again.
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"Tesmar", "Pick1", "/data/a.hdf\n[Evil]\nx=1"},
        {"Tesmar", "Pick1", "a\rb"},
        {"Tesmar", "Pi=ck", "v"},
        {"Tes]mar", "Pick1", "v"},
        {"Tesmar", "  ", "v"},
        {"", "Pick1", "v"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "tesmar.ini")) << c.key;
        EXPECT_EQ(ReadWholeFile(IniPath()), kEdited);
    }
}

TEST_F(ProfileTest, CrLfFileKeepsItsLineEnds) {
    WriteIni("[Tesmar]\r\nGamma=1.2\r\n");
    EXPECT_EQ(Get("Tesmar", "Gamma"), "1.2");
    // The first write replaces a line and the second adds one; both must end in CR LF like the
    // rest of the file.
    ASSERT_TRUE(WritePrivateProfileString("Tesmar", "Gamma", "1.5", "tesmar.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Tesmar", "Wireframe", "1", "tesmar.ini"));
    EXPECT_EQ(ReadWholeFile(IniPath()), "[Tesmar]\r\nGamma=1.5\r\nWireframe=1\r\n");
}

TEST_F(ProfileTest, SymbolicLinkStaysALink) {
    std::string real = tmp / "real.ini";
    WriteWholeFile(real, "[Tesmar]\nGamma=1.2\n");
    std::string link = tmp / "link.ini";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    // Putting a new file at the link's own name would turn the link into a plain file, so the
    // write has to reach the file behind it.
    ASSERT_TRUE(WritePrivateProfileString("Tesmar", "Gamma", "3", link.c_str()));
    struct stat st;
    // lstat looks at the link itself, where stat would follow it and report a regular file.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWholeFile(real), "[Tesmar]\nGamma=3\n");
}

TEST_F(ProfileTest, UnreadableFileIsNotReplaced) {
    // A folder where the file should be: it can be opened but not read.
    mkdir((tmp.path() + "/config").c_str(), 0700);
    mkdir((tmp.path() + "/config/tesmar").c_str(), 0700);
    ASSERT_EQ(mkdir(IniPath().c_str(), 0700), 0);
    // A file that cannot be read must not be treated as an empty one, or the write would replace
    // its contents with a single key.
    EXPECT_FALSE(WritePrivateProfileString("Tesmar", "Gamma", "2", "tesmar.ini"));
    struct stat st;
    ASSERT_EQ(stat(IniPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(Get("Tesmar", "Gamma", "1.2"), "1.2");
}

TEST_F(ProfileTest, ExplicitPathIsUsedAsItStands) {
    std::string path = tmp / "elsewhere.ini";
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "V", path.c_str()));
    EXPECT_EQ(ReadWholeFile(path), "[S]\nK=V\n");
    struct stat st;
    EXPECT_NE(stat((tmp.path() + "/config").c_str(), &st), 0)
        << "no settings folder for a full path";
}

// A crash after the temporary file is complete but before it replaces the
// old one: the child process ends inside the commit hook.
void CrashBeforeRename(const char *) { _exit(42); }

TEST_F(ProfileTest, WriteInterruptedAfterTemporaryFileLeavesOldFile) {
    WriteIni(kEdited);
    // The hook is set in the child only, so the parent's later write runs without it. The child
    // leaves through _exit, which runs no destructors, so it does not tear down the fixture it
    // shares with the parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsFileSetCommitHook(CrashBeforeRename);
        WritePrivateProfileString("Tesmar", "Gamma", "5.0", "tesmar.ini");
        _exit(0);  // the hook did not run: the parent sees exit code 0
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42) << "the crash point was never reached";
    EXPECT_EQ(ReadWholeFile(IniPath()), kEdited);
    EXPECT_EQ(Get("Tesmar", "Gamma"), "1.8");
    // The next write still works beside the stale temporary file.
    ASSERT_TRUE(WritePrivateProfileString("Tesmar", "Gamma", "5.0", "tesmar.ini"));
    EXPECT_EQ(Get("Tesmar", "Gamma"), "5.0");
    EXPECT_EQ(Get("Other", "Gamma"), "9");
}

TEST_F(ProfileTest, ExistingFileKeepsItsMode) {
    WriteIni("[Tesmar]\nGamma=1\n");
    // A replaced file is a new one, so its mode has to be carried over. chmod sets the bits
    // exactly, whatever the umask.
    ASSERT_EQ(chmod(IniPath().c_str(), 0640), 0);
    ASSERT_TRUE(WritePrivateProfileString("Tesmar", "Gamma", "2", "tesmar.ini"));
    struct stat st;
    ASSERT_EQ(stat(IniPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
