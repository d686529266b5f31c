/*
 * Exercises four small helpers: text duplication, the error box, the print option bits and the
 * remembered directories. Each test calls a helper and then reads back what it left behind: a
 * returned pointer, the message box history, or a global. FrameWindow and PrintOptions outlive a
 * test, so the tests that change them put the saved values back. The directory tests leave their
 * last values stored and therefore set what they need first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/error_box.h"
#include "core/str_dup.h"
#include "globals.h"
#include "platform/message_box.h"
#include "scene/print_options.h"
#include "scene/remembered_dirs.h"

namespace {

TEST(StrDupTest, CopiesTextAndStoresEmptyAsNone) {
    const char text[] = "Head volume";
    char *copy = StrDup(text);
    ASSERT_NE(copy, nullptr);
    // A different address with the same text proves a real copy, which the caller then releases
    // with free.
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, text);
    std::free(copy);
    EXPECT_EQ(StrDup(""), nullptr);
    EXPECT_EQ(StrDup(nullptr), nullptr);
}

struct ErrorBoxCase {
    const char *Text;
    const char *Caption;
    // A null Caption is shown as "Error"; a given one is shown unchanged.
    const char *ShownCaption;
};

const ErrorBoxCase ErrorBoxCases[] = {
    {"Volume data allocation failed.", nullptr, "Error"},
    {"Error Opening File", "Write Raw", "Write Raw"},
    {"Dataset has bad range", "HDF Error", "HDF Error"},
};

TEST(ErrorBoxTest, ShowsTextAndCaptionOwnedByTheFrame) {
    HWND savedFrame = FrameWindow;
    // The handle is an invented number, used just to recognise the owner in the recorded boxes.
    FrameWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    MessageBoxHistoryClear();
    for (const ErrorBoxCase &c : ErrorBoxCases) EXPECT_EQ(ErrorBox(c.Text, c.Caption), IDOK);
    ASSERT_EQ(MessageBoxHistory().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const MessageBoxRecord &r = MessageBoxHistory()[i];
        EXPECT_EQ(r.text, ErrorBoxCases[i].Text);
        EXPECT_EQ(r.caption, ErrorBoxCases[i].ShownCaption);
        EXPECT_EQ(r.owner, FrameWindow);
        EXPECT_EQ(r.type, MB_OK | MB_ICONINFORMATION);
    }
    MessageBoxHistoryClear();
    FrameWindow = savedFrame;
}

TEST(PrintOptionsTest, OnlyTitleAndLegendBitsChange) {
    int saved = PrintOptions;
    PrintOptions = PrintTitle | PrintLegend;
    // An option must equal one of the two constants. With -1 every bit is set, so a plain mask
    // test would wrongly take it; each refusal returns 0 and leaves PrintOptions alone.
    const int notOptions[] = {0, 1, 3, 6, 8, -1};
    for (int bit : notOptions) {
        EXPECT_EQ(PrintOptionSet(bit), 0) << bit;
        EXPECT_EQ(PrintOptionClear(bit), 0) << bit;
        EXPECT_EQ(PrintOptionIsSet(bit), 0) << bit;
        EXPECT_EQ(PrintOptions, PrintTitle | PrintLegend) << bit;
    }
    EXPECT_EQ(PrintOptionClear(PrintTitle), 1);
    EXPECT_EQ(PrintOptionIsSet(PrintTitle), 0);
    EXPECT_EQ(PrintOptionIsSet(PrintLegend), 1);
    EXPECT_EQ(PrintOptionClear(PrintLegend), 1);
    EXPECT_EQ(PrintOptions, 0);
    EXPECT_EQ(PrintOptionSet(PrintLegend), 1);
    EXPECT_EQ(PrintOptions, PrintLegend);
    PrintOptions = saved;
}

struct DirCase {
    const char *Set;
    // Nonzero cuts Set at its last slash or backslash. A bare file name leaves an empty text,
    // while "/head.vol" keeps the root's slash.
    int FromPath;
    const char *Stored;
};

const DirCase DirCases[] = {
    {"/home/me/volumes", 0, "/home/me/volumes"},
    {"/home/me/volumes/head.vol", 1, "/home/me/volumes"},
    {"D:\\DATA\\HEAD.VOL", 1, "D:\\DATA"},
    {"head.vol", 1, ""},
    {"/head.vol", 1, "/"},
};

TEST(RememberedDirsTest, SettersStoreTheTextOrItsDirectory) {
    char *(*getters[])() = {VolumeDirGet, ViewDirGet, ImageDirGet};
    int (*setters[])(const char *, int) = {VolumeDirSet, ViewDirSet, ImageDirSet};
    for (int k = 0; k < 3; ++k) {
        for (const DirCase &c : DirCases) {
            setters[k](c.Set, c.FromPath);
            EXPECT_STREQ(getters[k](), c.Stored) << k << ": " << c.Set;
        }
    }
}

TEST(RememberedDirsTest, TooLongOrNoneIsIgnored) {
    VolumeDirSet("/kept", 0);
    // 255 characters is the longest text kept; one more is refused.
    std::string longest(255, 'a');
    std::string tooLong(256, 'b');
    // Each refusal is answered, so that whoever asked can say so.
    EXPECT_EQ(VolumeDirSet(tooLong.c_str(), 0), 0);
    EXPECT_STREQ(VolumeDirGet(), "/kept");
    // This text has no separator, so its directory would be empty and would fit. It is still
    // refused, so the length of the whole path counts.
    EXPECT_EQ(VolumeDirSet(tooLong.c_str(), 1), 0);
    EXPECT_STREQ(VolumeDirGet(), "/kept");
    EXPECT_EQ(VolumeDirSet(nullptr, 0), 0);
    EXPECT_STREQ(VolumeDirGet(), "/kept");
    EXPECT_FALSE(RememberedDirFits(tooLong.c_str()));
    EXPECT_TRUE(RememberedDirFits(longest.c_str()));
    EXPECT_EQ(VolumeDirSet(longest.c_str(), 0), 1);
    EXPECT_EQ(std::string(VolumeDirGet()), longest);
    // Setting one directory leaves the others.
    ViewDirSet("/views", 0);
    ImageDirSet("/images", 0);
    EXPECT_EQ(std::string(VolumeDirGet()), longest);
    EXPECT_STREQ(ViewDirGet(), "/views");
}

}  // namespace
