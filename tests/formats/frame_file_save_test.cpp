/*
 * Saves numbered frames from a small patterned picture and checks the files on disk with outside
 * tools or by their bytes. The fixture makes its own View the current one, since FrameFileSave is
 * given just a frame number; the template and flags set beforehand decide the name, format and
 * compression. Each test therefore sets a template, saves, and then looks at the file or at the
 * message box history.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fixture_files.h"
#include "formats/frame_file_save.h"
#include "globals.h"
#include "image_export_fixture.h"
#include "platform/message_box.h"
#include "scene/frame_files.h"
#include "view.h"

namespace {

using fixture::Bytes;

class FrameFileSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        savedView = CurrentView;
        // Zeroed memory, so fields not set below are 0 or null. The fixture owns both the view and
        // its pixmap.
        view = static_cast<View *>(std::calloc(1, sizeof(View)));
        view->Pixmap = imagefix::PatternPixmap(6, 4);
        ASSERT_TRUE(view->Pixmap);
        view->Pixmap->Palette.Technique = TechniqueStandard;
        view->PixmapBlockSize = 1;
        CurrentView = view;
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        // Restored before the view is freed, so CurrentView never points at released memory.
        CurrentView = savedView;
        PixmapFree(view->Pixmap);
        std::free(view);
        FrameFileSetTemplate("", 0);
        MessageBoxHistoryClear();
    }
    fixture::TempDir dir;
    View *savedView = nullptr;
    View *view = nullptr;
};

TEST_F(FrameFileSaveTest, WritesTheNumberedFileWithTheFlags) {
    if (!fixture::HaveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
    imagefix::StubPalette palette(216);
    struct Case {
        const char *templ;
        int flags, n;
        const char *file;
        const char *check;  // what identify's bit depth or tiffinfo must show
    };
    // The digit after # is the number's width, padded with zeros. ANIMATION#4 becomes ANIM0012:
    // the stem is cut so that the name fits eight characters.
    const Case cases[] = {
        {"FRAME#3.TGA", 0, 7, "FRAME007.TGA", nullptr},
        {"ANIMATION#4.TIF", kFrameFileCompress, 12, "ANIM0012.TIF", "LZW"},
        {"F.TIF", 0, 12, "F12.TIF", "None"},
        {"F#2.BMP", kFrameFileEightBit, 3, "F03.BMP", "8-bit"},
        {"G#1.BMP", 0, 5, "G5.BMP", "24-bit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templ);
        FrameFileSetTemplate((dir.File("") + c.templ).c_str(), c.flags);
        EXPECT_EQ(FrameFileSave(c.n), 1);
        const std::string path = dir.File(c.file);
        ASSERT_TRUE(imagefix::FileExists(path));
        const std::string check = c.check ? c.check : "";
        if (check == "LZW" || check == "None") {
            const imagefix::CommandOutput info = imagefix::RunCapture("tiffinfo '" + path + "'");
            EXPECT_NE(info.text.find("Compression Scheme: " + check), std::string::npos)
                << info.text;
        } else if (check == "8-bit") {
            const Bytes file = fixture::ReadFile(path);
            ASSERT_GT(file.size(), 30u);
            // Offset 28 of a BMP file holds its bits per pixel.
            EXPECT_EQ(imagefix::U16At(file, 28), 8u);
        } else {
            // Cases with no check, and the 24-bit one, must decode to exactly the source pixels.
            EXPECT_EQ(imagefix::DecodeRgb(dir, path), imagefix::PixmapRgbTopDown(view->Pixmap));
        }
        std::remove(path.c_str());
    }
    EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(FrameFileSaveTest, FailuresAreReported) {
    FrameFileSetTemplate(dir.File("missing/FRAME#3.TIF").c_str(), 0);
    EXPECT_EQ(FrameFileSave(1), 0);
    // A template without an image extension names no format.
    FrameFileSetTemplate(dir.File("FRAME#3").c_str(), 0);
    EXPECT_EQ(FrameFileSave(1), 0);
    // The missing folder shows only in the result; the single message comes from the template
    // without an extension.
    ASSERT_EQ(MessageBoxHistory().size(), 1u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Unrecognized file extension");
    EXPECT_FALSE(imagefix::FileExists(dir.File("FRAME001")));
}

}  // namespace
