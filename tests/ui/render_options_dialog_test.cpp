// The Rendering Options dialog and its command on a view window.
#include <gtest/gtest.h>

#include "dlgdefs.h"
#include "option_dialog_fixture.h"
#include "platform/controls.h"
#include "ui/render_options_dialog.h"

namespace {

using RenderOptionsTest = OptionDialogFixture;

// The fields are set before Run opens the dialog, because the step compares them with what the
// controls hold on opening. The two check boxes are given opposite states, so a dialog that mixed
// them up would fail.
TEST_F(RenderOptionsTest, ShowsTheViewsSettings) {
    Open(8, 8, 8);
    view->Perspective = 0.25f;
    view->PixmapBlockSize = 3;
    view->Interpolate = 1;
    view->OverSample = 0;
    INT_PTR r = Run(DLG_RENDER_OPTIONS, RenderingOptionsDlgProc, view, {[](HWND d) {
                        EXPECT_EQ(Text(d, IDC_RENDOPT_PERSPECTIVE), "0.25");
                        EXPECT_EQ(Text(d, IDC_RENDOPT_PIXEL_SCALE), "3");
                        EXPECT_EQ(IsDlgButtonChecked(d, IDC_RENDOPT_INTERPOLATE), BST_CHECKED);
                        EXPECT_EQ(IsDlgButtonChecked(d, IDC_RENDOPT_OVERSAMPLE), BST_UNCHECKED);
                        Press(d, IDCANCEL);
                    }});
    // Cancel answers 0, the same as an OK that changed nothing, so a caller needs only one test
    // for "nothing to do".
    EXPECT_EQ(r, 0);
}

// OK answers whether anything changed, so the command renders only then;
// what the user left alone keeps its stored value byte for byte.
TEST_F(RenderOptionsTest, OkAnswersWhetherASettingChanged) {
    // The last four columns are what the view must hold after OK. Every row starts from 0.25, 1,
    // 0, 1, so a row names one edit and shows that the other three settings stay put. A pixel
    // scale of 40 is stored as 16 and still counts as a change, since the view held 1.
    struct Case {
        const char *name;
        std::function<void(HWND)> edit;
        INT_PTR result;
        float perspective;
        int32_t blockSize, interpolate, overSample;
    } cases[] = {
        {"nothing touched", [](HWND) {}, 0, 0.25f, 1, 0, 1},
        {"perspective typed as it was", [](HWND d) { Type(d, IDC_RENDOPT_PERSPECTIVE, "0.25"); }, 0,
         0.25f, 1, 0, 1},
        {"perspective", [](HWND d) { Type(d, IDC_RENDOPT_PERSPECTIVE, "0.5"); }, 1, 0.5f, 1, 0, 1},
        {"pixel scale", [](HWND d) { Type(d, IDC_RENDOPT_PIXEL_SCALE, "4"); }, 1, 0.25f, 4, 0, 1},
        {"interpolate", [](HWND d) { CheckDlgButton(d, IDC_RENDOPT_INTERPOLATE, BST_CHECKED); }, 1,
         0.25f, 1, 1, 1},
        {"oversample", [](HWND d) { CheckDlgButton(d, IDC_RENDOPT_OVERSAMPLE, BST_UNCHECKED); }, 1,
         0.25f, 1, 0, 0},
        {"pixel scale beyond 16", [](HWND d) { Type(d, IDC_RENDOPT_PIXEL_SCALE, "40"); }, 1, 0.25f,
         16, 0, 1},
    };
    Open(8, 8, 8);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One view serves all rows, so the previous row's edit has to be undone here before the
        // snapshot is taken.
        view->Perspective = 0.25f;
        view->PixmapBlockSize = 1;
        view->Interpolate = 0;
        view->OverSample = 1;
        const std::vector<unsigned char> before = BytesOf(*view);
        INT_PTR r = Run(DLG_RENDER_OPTIONS, RenderingOptionsDlgProc, view, {[&](HWND d) {
                            c.edit(d);
                            Press(d, IDOK);
                        }});
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(view->Perspective, c.perspective);
        EXPECT_EQ(view->PixmapBlockSize, c.blockSize);
        EXPECT_EQ(view->Interpolate, c.interpolate);
        EXPECT_EQ(view->OverSample, c.overSample);
        // Only an answer of 0 promises an untouched view, so the whole object is compared just for
        // those rows; the four checks above cover the rest.
        if (c.result == 0) EXPECT_TRUE(BytesOf(*view) == before);
    }
}

TEST_F(RenderOptionsTest, CancelLeavesTheViewByteForByte) {
    Open(8, 8, 8);
    // No setting is given a value first: the snapshot holds whatever Open left, and the step then
    // edits three controls before cancelling.
    const std::vector<unsigned char> before = BytesOf(*view);
    INT_PTR r = Run(DLG_RENDER_OPTIONS, RenderingOptionsDlgProc, view, {[](HWND d) {
                        Type(d, IDC_RENDOPT_PERSPECTIVE, "0.9");
                        Type(d, IDC_RENDOPT_PIXEL_SCALE, "5");
                        CheckDlgButton(d, IDC_RENDOPT_INTERPOLATE, BST_CHECKED);
                        Press(d, IDCANCEL);
                    }});
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(BytesOf(*view) == before);
}

// The command from the menu: an unchanged OK neither renders nor makes a
// new image; a new pixel scale makes the image anew before the render.
TEST_F(RenderOptionsTest, TheCommandRendersOnlyAChangeAndRemakesTheImageForAPixelScale) {
    Open(8, 8, 8);
    view->AutoRender = 1;
    view->PixmapBlockSize = 1;
    // The rows depend on their order: the second types 2 over the block size of 1 that the first
    // must have left.
    struct Case {
        const char *name;
        const char *scale;
        int renders;
        int32_t blockSize;
        bool newImage;
    } cases[] = {
        {"unchanged", "1", 0, 1, false},
        {"pixel scale 2", "2", 1, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old pointer is kept only to be compared, never followed, since the command may have
        // replaced the image. The width is also read beforehand, as the expected image width is
        // that width divided by the pixel scale, rounded down.
        Pixmap *old = view->Pixmap;
        int width = view->WindowWidth;
        renders = 0;
        DialogAnswers answers;
        answers.Steps = {[&](HWND d) {
            Type(d, IDC_RENDOPT_PIXEL_SCALE, c.scale);
            // Posting queues the click, so the step returns before the dialog handles OK and
            // closes.
            PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }};
        answers.Run([&] { Command(IDM_RENDER_OPTIONS); });
        Pump();
        // One caption means the dialog did open, so a command that did nothing cannot pass as the
        // unchanged row.
        EXPECT_EQ(answers.Captions.size(), 1u);
        EXPECT_EQ(renders, c.renders);
        EXPECT_EQ(view->PixmapBlockSize, c.blockSize);
        EXPECT_EQ(view->Pixmap != old, c.newImage);
        EXPECT_EQ(view->ImageWidth, width / c.blockSize);
    }
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
