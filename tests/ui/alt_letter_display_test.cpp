// A letter typed with Alt held is a mnemonic and never text: in the Save
// Image dialog, whose name field has the keyboard, Alt+Q (no control's
// mnemonic) leaves the screen as it was, while Q alone types into the
// field. Before, the sdl backend passed the letter on as text as well, so
// Alt+letter typed it or pressed a dialog's button twice. The program runs
// on a virtual X server with the sdl backend; skipped when Xvfb, xdotool or
// ImageMagick is not installed.
#include <gtest/gtest.h>

#include <string>

#include "program_on_display.h"
#include "support/display_session.h"

namespace {

using namespace display_session;

struct AltLetterOnADisplay : ::testing::Test, ProgramOnDisplay {
    void SetUp() override {
        if (!Prepare("alt_letter_display_out"))
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    }
    void TearDown() override { End(); }
};

TEST_F(AltLetterOnADisplay, AltAndALetterTypesNothingIntoTheFocusedField) {
    ASSERT_NO_FATAL_FAILURE(Start(""));
    Image img;
    ASSERT_TRUE(WaitFor(
        [&] {
            return Shot("1-view", &img) && FindColour(img, 0xFFFFFF).count < 20000 &&
                   FindColour(img, 0x000080).count > 1000;
        },
        30000))
        << "no view appeared";
    const Image view = img;

    ASSERT_TRUE(Xdo({"key", "ctrl+s"}));
    ASSERT_TRUE(WaitFor(
        [&] {
            return Shot("2-dialog", &img) &&
                   Compare(view, img, 0, 0, img.width, img.height).changed > 20000;
        },
        10000))
        << "the Save Image dialog did not open";
    Image dialog;
    ASSERT_TRUE(ShotSettled("2-dialog", &dialog));

    ASSERT_TRUE(Xdo({"key", "alt+q"}));
    Image afterAlt;
    ASSERT_TRUE(ShotSettled("3-alt-q", &afterAlt));
    EXPECT_EQ(Compare(dialog, afterAlt, 0, 0, dialog.width, dialog.height).changed, 0)
        << "Alt+Q typed into the dialog";

    ASSERT_TRUE(Xdo({"key", "q"}));
    Image afterQ;
    ASSERT_TRUE(WaitFor(
        [&] {
            return Shot("4-q", &afterQ) &&
                   Compare(dialog, afterQ, 0, 0, dialog.width, dialog.height).changed > 0;
        },
        10000))
        << "Q alone typed nothing: the field did not have the keyboard";
    ASSERT_TRUE(Xdo({"key", "Escape"}));
}

}  // namespace
