// The Save HDF Data dialog from the program's resources, answered as a user
// answers it, and what the save does with each answer.
#define GTEST_DONT_DEFINE_FAIL 1
#define GTEST_DONT_DEFINE_SUCCEED 1
#include <gtest/gtest.h>

#include <string>

#include "dlgdefs.h"
#include "fixture_files.h"
#include "formats/hdf_save_dialog.h"
#include "formats/hdf_volume_write.h"
#include "globals.h"
#include "image_export_fixture.h"
#include "platform/dialog_fixture.h"
#include "platform/resources.h"
#include "res/tesmar_resources.h"
#include "scene/volume_list.h"

namespace {

class HdfSaveDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(Dir.Ok());
        AppInstance = ResourcesInstall(&TesmarResourceTable);
        HdfSetSaveChooser(HdfChooseSaveFormat);
        volume = VolumeCreate(2, 2, 2, "/tmp/ramp.vol");
        ASSERT_NE(volume, nullptr);
    }
    void TearDown() override {
        HdfSetSaveChooser(nullptr);
        if (volume) VolumeClose(volume);
        DialogTest::TearDown();
    }
    // Script: note the Floats text, choose a button (0: none), press another.
    void Answer(int choose, int press) {
        Then([this, choose, press] {
            HWND d = GetActiveWindow();
            ASSERT_NE(d, nullptr);
            char text[64] = "";
            GetWindowText(d, text, sizeof text);
            Caption = text;
            GetDlgItemText(d, IDC_SAVEHDF_FLOATS, text, sizeof text);
            FloatsLabel = text;
            BytesFirst = IsDlgButtonChecked(d, IDC_SAVEHDF_BYTES) == BST_CHECKED;
            if (choose) ClickOn(GetDlgItem(d, choose));
            PostMessage(d, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED), 0);
        });
    }
    fixture::TempDir Dir;
    Volume *volume = nullptr;
    std::string Caption, FloatsLabel;
    bool BytesFirst = false;
};

// The label is printed with a fixed format: the control's own text used to
// be the format, so a text with a stray '%' printed garbage.
TEST_F(HdfSaveDialogTest, TheFloatsLabelShowsTheDataRange) {
    struct Case {
        float lo, hi;
        const char *label;
    } cases[] = {
        {0.0f, 1.0f, "Floats (0 - 1)"},
        {-2.5f, 1000.0f, "Floats (-2.5 - 1e+03)"},
        {0.125f, 0.333333f, "Floats (0.125 - 0.333)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(HdfSaveFloatsLabel(c.lo, c.hi), c.label);
    }
    volume->DataMin = 0.0f;
    volume->DataMax = 1.0f;
    Answer(0, IDCANCEL);
    EXPECT_EQ(HdfChooseSaveFormat(volume), 0);
    EXPECT_EQ(Caption, "Save HDF Data");
    EXPECT_EQ(FloatsLabel, "Floats (0 - 1)");
    EXPECT_TRUE(BytesFirst);
}

TEST_F(HdfSaveDialogTest, EachAnswerAndWhatIsWritten) {
    struct Case {
        const char *name;
        int choose, press;
        bool written;
    } cases[] = {
        {"Cancel", 0, IDCANCEL, false},
        {"Bytes", 0, IDOK, true},
        {"Floats", IDC_SAVEHDF_FLOATS, IDOK, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Dir.File(std::string(c.name) + ".hdf");
        Answer(c.choose, c.press);
        HdfSaveVolume(volume, path.c_str());
        EXPECT_EQ(imagefix::FileExists(path), c.written);
    }
    EXPECT_TRUE(MessageBoxHistory().empty());
}

}  // namespace
