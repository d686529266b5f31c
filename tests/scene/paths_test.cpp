/*
 * Checks how file paths are split and joined when both the slash and the backslash count as
 * separators. Tables of paths drive the tests, and the expected texts fix which separator is kept,
 * dropped or added.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/paths.h"

namespace {

struct StripCase {
    const char *Path;
    const char *Directory;
};

const StripCase StripCases[] = {
    {"D:\\DATA\\HEAD.VOL", "D:\\DATA"},
    {"HEAD.VOL", ""},
    {"/home/me/data/head.vol", "/home/me/data"},
    {"relative/head.vol", "relative"},
    {"/head.vol", "/"},  // the root stays a directory
    {"C:\\HEAD.VOL", "C:"},
    {"/data/", "/data"},
    {"a\\b/c", "a\\b"},  // the last separator of either kind
    {"", ""},
};

TEST(PathsTest, StripFileKeepsTheDirectoryPart) {
    for (const StripCase &c : StripCases) EXPECT_EQ(PathStripFile(c.Path), c.Directory) << c.Path;
    // A null path gives an empty directory, like a bare file name.
    EXPECT_EQ(PathStripFile(nullptr), "");
}

struct JoinCase {
    const char *Dir;
    const char *Name;
    const char *Joined;
};

// The added separator follows the directory: a backslash where it already uses one, otherwise a
// slash. An empty directory gets none, since "/default.tvw" would point to the root.
const JoinCase JoinCases[] = {
    {"D:\\VIEWS\\", "a.tvw", "D:\\VIEWS\\a.tvw"},
    {"D:\\VIEWS", "a.tvw", "D:\\VIEWS\\a.tvw"},
    {"/home/me/views/", "default.tvw", "/home/me/views/default.tvw"},
    {"/home/me/views", "default.tvw", "/home/me/views/default.tvw"},
    {"views", "default.tvw", "views/default.tvw"},
    {"/", "default.tvw", "/default.tvw"},
    {"", "default.tvw", "default.tvw"},
};

TEST(PathsTest, JoinAddsOneSeparator) {
    for (const JoinCase &c : JoinCases)
        EXPECT_EQ(PathJoin(c.Dir, c.Name), c.Joined) << c.Dir << " + " << c.Name;
}

// The result has 3000 + 1 + 2000 characters, so a fixed path buffer would cut it.
TEST(PathsTest, JoinHasNoLengthLimit) {
    std::string dir(3000, 'd');
    std::string name(2000, 'n');
    EXPECT_EQ(PathJoin(dir.c_str(), name.c_str()), dir + "/" + name);
}

struct FileNameCase {
    const char *Path;
    const char *Name;
};

// A path that ends in a separator has an empty file name.
const FileNameCase FileNameCases[] = {
    {"D:\\IMG\\SLICE007.TIF", "SLICE007.TIF"},
    {"/img/slice007.tif", "slice007.tif"},
    {"slice007.tif", "slice007.tif"},
    {"/img/", ""},
};

TEST(PathsTest, FileNameIsTheTextAfterTheLastSeparator) {
    for (const FileNameCase &c : FileNameCases) EXPECT_EQ(PathFileName(c.Path), c.Name) << c.Path;
}

}  // namespace
