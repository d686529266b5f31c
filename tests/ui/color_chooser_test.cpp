// The option dialogs' colour chooser: what it returns and what it leaves
// among the custom colours, chosen or cancelled.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "frame_fixture.h"
#include "platform/commdlg_ids.h"
#include "support/input_script.h"
#include "ui/color_chooser.h"

namespace {

// Runs the modal colour chooser twice on scripted input, ended once by OK and once by Cancel, and
// compares its answer, the caller's colour and the first two custom colours. The script's steps
// run from the idle hook while the dialog's own loop waits, so they are queued before the dialog
// opens, and the hook is taken out before the frame is torn down.
struct ColorChooserTest : RunningFrame {
    void TearDown() override {
        WindowSetIdleHook(nullptr);
        RunningFrame::TearDown();
    }
};

TEST_F(ColorChooserTest, StoresTheChoiceOnlyOnOkAndKeepsTheOpeningColourFirst) {
    const COLORREF kOpening = RGB(12, 34, 56);
    const COLORREF kBlue = RGB(0, 0, 255);
    struct Case {
        const char *what;
        int ending;
        int answer;
        COLORREF after;
    } const cases[] = {
        {"OK after typing a colour", IDOK, 1, kBlue},
        {"Cancel after typing a colour", IDCANCEL, 0, kOpening},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A filler unlike the opening and the typed colour, so that a slot the dialog writes
        // stands out.
        for (DWORD &custom : CustomColors) custom = RGB(7, 7, 7);
        Steps() = DialogScript{};
        WindowSetIdleHook(DialogScriptIdle);
        int ending = c.ending;
        Steps().steps.push_back([] {
            HWND dlg = GetActiveWindow();
            SetDlgItemText(dlg, CDLG_COLOR_RED, "0");
            SetDlgItemText(dlg, CDLG_COLOR_GREEN, "0");
            SetDlgItemText(dlg, CDLG_COLOR_BLUE, "255");
        });
        // Posted rather than sent, so the step returns before the dialog handles its ending.
        Steps().steps.push_back(
            [ending] { PostMessage(GetActiveWindow(), WM_COMMAND, (WPARAM)ending, 0); });
        COLORREF color = kOpening;
        EXPECT_EQ(ChooseColorDialog(FrameWindow, &color), c.answer);
        EXPECT_EQ(color, c.after);
        EXPECT_EQ(CustomColors[0], kOpening);
        EXPECT_EQ(CustomColors[1], RGB(7, 7, 7));
        EXPECT_TRUE(Steps().steps.empty()) << "the dialog ended early";
        EXPECT_FALSE(Steps().stuck) << "the dialog outlived its script";
    }
}

}  // namespace
