#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dialog_answers.h"
#include "dlgdefs.h"
#include "pixmap.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "scene/remembered_dirs.h"
#include "ui/save_image_dialog.h"
#include "ui/status_bar.h"
#include "view_window_fixture.h"

namespace {

const char kBadExtension[] = "The file extension of the specified name is not valid.";

// The dialog starts in the test's own data folder.
struct SaveImageTest : ViewWindowFixture {
    int savedFlags = SaveFlags, savedIndex = ImageFilterIndex;
    std::string savedDir = ImageDirGet();
    void SetUp() override {
        ViewWindowFixture::SetUp();
        ImageDirSet(Folder().c_str(), 0);
    }
    void TearDown() override {
        SaveFlags = savedFlags;
        ImageFilterIndex = savedIndex;
        ImageDirSet(savedDir.c_str(), 0);
        ViewWindowFixture::TearDown();
    }
    std::string Folder() const { return root + "/data/"; }
};

struct Box {
    bool checked, enabled;
    bool operator==(const Box &o) const { return checked == o.checked && enabled == o.enabled; }
};
std::ostream &operator<<(std::ostream &os, const Box &b) {
    return os << (b.checked ? "checked" : "unchecked") << (b.enabled ? " enabled" : " disabled");
}

Box BoxOf(HWND dialog, int id) {
    return {IsDlgButtonChecked(dialog, id) == BST_CHECKED,
            IsWindowEnabled(GetDlgItem(dialog, id)) != 0};
}

// How a box stands for a file type: forced off or on (and disabled), or as
// the last OK left it (and enabled).
enum BoxRule { Off, On, AsSaved };
Box Expected(BoxRule rule, bool saved) {
    if (rule == AsSaved) return {saved, true};
    return {rule == On, false};
}

bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The boxes follow the writer of each file type of the filter, whatever the
// last OK left in them: the saved flags are tried both ways so that a box
// "as saved" is told from a forced one.
TEST_F(SaveImageTest, TheBoxesFollowTheChosenFileType) {
    ASSERT_NE(OpenSmall(), nullptr);
    struct Case {
        int position;
        const char *type;
        BoxRule compress, eightBit;
    };
    const Case cases[] = {
        {0, "Windows Bitmap", Off, AsSaved},
        {1, "GIF", On, On},
        {2, "HDF", AsSaved, AsSaved},
        {3, "Targa", Off, Off},
        {4, "Tiff", AsSaved, Off},
        {5, "All Files", AsSaved, AsSaved},
        {0, "Windows Bitmap again", Off, AsSaved},
    };
    for (int saved : {kSaveCompress, kSaveEightBit}) {
        SCOPED_TRACE(saved);
        SaveFlags = saved;
        DialogAnswers script;
        std::vector<Box> compress, eightBit;
        script.Steps = {[&](HWND d) {
            for (const Case &c : cases) {
                ChooseFileType(d, c.position);
                compress.push_back(BoxOf(d, IDC_SAVE_COMPRESS));
                eightBit.push_back(BoxOf(d, IDC_SAVE_EIGHT_BIT));
            }
            PostMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }};
        char path[512];
        script.Run([&] {
            EXPECT_FALSE(SaveImageNameAsk(FrameWindow, "Save Image", true, path, sizeof path));
        });
        ASSERT_EQ(compress.size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); i++) {
            SCOPED_TRACE(cases[i].type);
            EXPECT_EQ(compress[i], Expected(cases[i].compress, saved & kSaveCompress));
            EXPECT_EQ(eightBit[i], Expected(cases[i].eightBit, saved & kSaveEightBit));
        }
        EXPECT_EQ(SaveFlags, saved) << "Cancel keeps the flags";
    }
}

// The dialog opens on the type chosen last, its boxes as that type allows.
TEST_F(SaveImageTest, TheDialogOpensOnTheLastTypeWithItsBoxes) {
    ASSERT_NE(OpenSmall(), nullptr);
    struct Case {
        int filterIndex;
        Box compress, eightBit;
    };
    const Case cases[] = {
        {1, {false, false}, {true, true}},  // Windows Bitmap
        {2, {true, false}, {true, false}},  // GIF
        {3, {false, true}, {true, true}},   // HDF
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filterIndex);
        SaveFlags = kSaveEightBit;
        ImageFilterIndex = c.filterIndex;
        DialogAnswers script;
        Box compress{}, eightBit{};
        int type = -1;
        script.Steps = {[&](HWND d) {
            compress = BoxOf(d, IDC_SAVE_COMPRESS);
            eightBit = BoxOf(d, IDC_SAVE_EIGHT_BIT);
            type = (int)SendDlgItemMessage(d, CDLG_FILE_TYPES, CB_GETCURSEL, 0, 0);
            PostMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }};
        char path[512];
        script.Run([&] { SaveImageNameAsk(FrameWindow, "Save Image", true, path, sizeof path); });
        EXPECT_EQ(type, c.filterIndex - 1);
        EXPECT_EQ(compress, c.compress);
        EXPECT_EQ(eightBit, c.eightBit);
        EXPECT_EQ(ImageFilterIndex, c.filterIndex);
    }
}

// A name is taken only with an extension an image is written as, in any
// case; a refused name keeps the dialog open and is never offered for
// replacing, even when such a file exists.
TEST_F(SaveImageTest, OnlyImageNamesAreTaken) {
    ASSERT_NE(OpenSmall(), nullptr);
    WriteData("x.txt", {'x'});
    WriteData("old.bmp", {'x'});
    struct Case {
        const char *name;
        bool taken;
        std::vector<std::string> messages;
    };
    const std::string replace = Folder() + "old.bmp already exists.\nDo you want to replace it?";
    const Case cases[] = {
        {"picture", false, {kBadExtension}},
        {"picture.Bmp", true, {}},
        {"x.TIF", true, {}},
        {"x.hdf", true, {}},
        {"x.Gif", true, {}},
        {"x.tga", true, {}},
        {"x.dib", true, {}},
        {"x.txt", false, {kBadExtension}},
        {"x.tiff", false, {kBadExtension}},
        {"x.bmp.", false, {kBadExtension}},
        {"old.bmp", true, {replace}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxHistoryClear();
        DialogAnswers script;
        script.Steps = {[&](HWND d) { TypeNameAndPressOk(d, c.name); }};
        char path[512] = "";
        bool taken = false;
        script.Run(
            [&] { taken = SaveImageNameAsk(FrameWindow, "Save Image", true, path, sizeof path); });
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(script.CancelledOpen, c.taken ? 0 : 1) << "a refused name keeps the dialog open";
        if (c.taken) {
            EXPECT_EQ(std::string(path), Folder() + c.name);
        }
        EXPECT_EQ(Messages(), c.messages);
        if (!c.taken) {
            ASSERT_EQ(MessageBoxHistory().size(), 1u);
            EXPECT_EQ(MessageBoxHistory()[0].caption, "Save Image");
            EXPECT_EQ(MessageBoxHistory()[0].type, MB_OK | MB_ICONWARNING);
        }
    }
}

// The frame files of an animation take their name without the question.
TEST_F(SaveImageTest, TitleAndTheOverwriteQuestionAreTheCallers) {
    ASSERT_NE(OpenSmall(), nullptr);
    WriteData("frame01.bmp", {'x'});
    DialogAnswers script;
    script.Steps = {[&](HWND d) { TypeNameAndPressOk(d, "frame01.bmp"); }};
    char path[512];
    bool taken = false;
    script.Run([&] {
        taken = SaveImageNameAsk(FrameWindow, "Generate Animation", false, path, sizeof path);
    });
    EXPECT_TRUE(taken);
    EXPECT_EQ(script.Captions.at(0), "Generate Animation");
    EXPECT_TRUE(Messages().empty());
}

// The flags are taken from the boxes when the dialog ends with OK, and
// only then; the type chosen is kept for the next time.
TEST_F(SaveImageTest, OkTakesTheBoxesAndTheType) {
    ASSERT_NE(OpenSmall(), nullptr);
    struct Case {
        const char *what;
        const char *name;  // null: Cancel
        int flags, filterIndex;
    };
    const Case cases[] = {
        {"OK", "x.hdf", kSaveCompress, 3},
        {"a refused name, then Cancel", "x", kSaveEightBit, 1},
        {"Cancel", nullptr, kSaveEightBit, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SaveFlags = kSaveEightBit;
        ImageFilterIndex = 1;
        DialogAnswers script;
        script.Steps = {[&](HWND d) {
            ChooseFileType(d, 2);
            CheckDlgButton(d, IDC_SAVE_COMPRESS, BST_CHECKED);
            CheckDlgButton(d, IDC_SAVE_EIGHT_BIT, BST_UNCHECKED);
            if (c.name)
                TypeNameAndPressOk(d, c.name);
            else
                PostMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }};
        char path[512];
        script.Run([&] { SaveImageNameAsk(FrameWindow, "Save Image", true, path, sizeof path); });
        EXPECT_EQ(SaveFlags, c.flags);
        EXPECT_EQ(ImageFilterIndex, c.filterIndex);
    }
}

int32_t LittleEndian32(const std::vector<unsigned char> &b, size_t at) {
    return (int32_t)(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24);
}

std::vector<unsigned char> ReadAll(const std::string &path) {
    std::vector<unsigned char> bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int ch;
    while ((ch = fgetc(f)) != EOF) bytes.push_back((unsigned char)ch);
    fclose(f);
    return bytes;
}

// Save Image writes the view's image and says so on the status bar, but
// only when the file was written.
TEST_F(SaveImageTest, SaveImageWritesTheViewAndSaysSo) {
    HWND w = OpenSmall();
    ASSERT_NE(w, nullptr);
    View *v = CurrentView;
    struct Case {
        std::string path;
        bool written;
    };
    const Case cases[] = {
        {Folder() + "picture.bmp", true},
        // Nobody, root included, creates files in /proc.
        {"/proc/tesmar-picture.bmp", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        StatusSetMessage("", 0);
        DialogAnswers script;
        script.Steps = {[&](HWND d) { TypeNameAndPressOk(d, c.path); }};
        script.Run([&] { SendMessage(w, WM_COMMAND, MAKEWPARAM(IDM_SAVE_IMAGE, 0), 0); });
        EXPECT_EQ(script.Captions.at(0), "Save Image");
        EXPECT_EQ(std::string(TheStatusBar.Text), c.written ? "Image saved." : "");
        EXPECT_EQ(Exists(c.path), c.written);
        if (!c.written) continue;
        std::vector<unsigned char> bmp = ReadAll(c.path);
        ASSERT_GT(bmp.size(), 54u);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(LittleEndian32(bmp, 18), v->WindowWidth);
        EXPECT_EQ(LittleEndian32(bmp, 22), v->WindowHeight);
    }
}

}  // namespace
