// The colour chooser driven as a user would: swatches clicked, numbers
// typed, OK or Cancel; what comes back and what the caller's custom
// colours hold afterwards.
#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/commdlg.h"
#include "platform/resources.h"

namespace {

using Step = std::function<void(HWND)>;

// Drives ChooseColor through its modal dialog from a script. A test fills the shared cc record,
// queues steps with Script and then calls ChooseColor, which blocks while the idle hook runs the
// steps against the active window. Steps must therefore be queued before the call, and a script
// has to finish with OK or Cancel for the call to return normally. cc points at custom, so colours
// added in the dialog land in that array, where the table test compares it slot by slot.
class ColorDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ResourcesInstall(&CommonDialogResourceTable);
        // Gives each slot its own colour, so a result tells which slot it came from: slot 3 is
        // RGB(30, 100, 197).
        for (int i = 0; i < 16; i++) custom[i] = RGB(10 * i, 100, 200 - i);
        cc.lStructSize = sizeof cc;
        cc.lpCustColors = custom;
    }
    void TearDown() override {
        ResourcesUninstall(&CommonDialogResourceTable);
        DialogTest::TearDown();
    }
    void Script(const std::vector<Step> &steps) {
        // The step is copied into the closure because the vector may be a temporary. The active
        // window is looked up when the step runs, since the dialog does not exist yet when the
        // step is queued.
        for (const Step &s : steps) Then([s] { s(GetActiveWindow()); });
    }
    static Step ClickItem(int id) {
        return [id](HWND dlg) { ClickOn(GetDlgItem(dlg, id)); };
    }
    static Step SetText(int id, const char *text) {
        // Only the pointer is captured, so the text must live until the dialog has run; string
        // literals do.
        return [id, text](HWND dlg) { SetDlgItemText(dlg, id, text); };
    }
    static Step Command(int id) {
        // Posted rather than sent, so the step returns to the modal loop before the dialog acts on
        // the command.
        return [id](HWND dlg) { PostMessage(dlg, WM_COMMAND, (WPARAM)id, 0); };
    }
    COLORREF custom[16];
    CHOOSECOLOR cc = {};
};

TEST_F(ColorDialogTest, ChoosesAndReturnsColours) {
    struct Case {
        const char *what;
        DWORD flags;
        COLORREF initial;
        std::vector<Step> steps;
        BOOL answer;
        COLORREF result;
        std::vector<std::pair<int, COLORREF>> customAfter;  // slots expected to change
    };
    // An emptied number field counts as 0, so "300", "7" and "" give RGB(255, 7, 0). In the
    // replacing case slot 5 starts as RGB(50, 100, 195); typing 255 for green makes it RGB(50,
    // 255, 195), which goes back into slot 5.
    const Case cases[] = {
        {"OK keeps the initial colour",
         CC_RGBINIT | CC_PREVENTFULLOPEN,
         RGB(12, 34, 56),
         {Command(IDOK)},
         TRUE,
         RGB(12, 34, 56),
         {}},
        {"without CC_RGBINIT the dialog starts at black",
         0,
         RGB(12, 34, 56),
         {Command(IDOK)},
         TRUE,
         RGB(0, 0, 0),
         {}},
        {"a palette reference's flag is dropped",
         CC_RGBINIT,
         PALETTERGB(1, 2, 3),
         {Command(IDOK)},
         TRUE,
         RGB(1, 2, 3),
         {}},
        {"a clicked basic colour",
         CC_RGBINIT,
         RGB(12, 34, 56),
         {ClickItem(CDLG_COLOR_BASIC_FIRST + 8), Command(IDOK)},
         TRUE,
         RGB(255, 0, 0),
         {}},
        {"the last basic colour is white",
         CC_RGBINIT,
         RGB(12, 34, 56),
         {ClickItem(CDLG_COLOR_BASIC_FIRST + 47), Command(IDOK)},
         TRUE,
         RGB(255, 255, 255),
         {}},
        {"a clicked custom colour from the caller's array",
         CC_RGBINIT,
         RGB(12, 34, 56),
         {ClickItem(CDLG_COLOR_CUSTOM_FIRST + 3), Command(IDOK)},
         TRUE,
         RGB(30, 100, 197),
         {}},
        {"typed numbers, above 255 taken as 255",
         CC_RGBINIT,
         RGB(12, 34, 56),
         {SetText(CDLG_COLOR_RED, "300"), SetText(CDLG_COLOR_GREEN, "7"),
          SetText(CDLG_COLOR_BLUE, ""), Command(IDOK)},
         TRUE,
         RGB(255, 7, 0),
         {}},
        {"an added colour fills the first custom slot, then the next",
         CC_RGBINIT,
         RGB(12, 34, 56),
         {ClickItem(CDLG_COLOR_ADD_CUSTOM), ClickItem(CDLG_COLOR_BASIC_FIRST + 13),
          ClickItem(CDLG_COLOR_ADD_CUSTOM), Command(IDOK)},
         TRUE,
         RGB(0, 0, 255),
         {{0, RGB(12, 34, 56)}, {1, RGB(0, 0, 255)}}},
        {"an added colour replaces the selected custom colour",
         CC_RGBINIT,
         RGB(12, 34, 56),
         {ClickItem(CDLG_COLOR_CUSTOM_FIRST + 5), SetText(CDLG_COLOR_GREEN, "255"),
          ClickItem(CDLG_COLOR_ADD_CUSTOM), Command(IDOK)},
         TRUE,
         RGB(50, 255, 195),
         {{5, RGB(50, 255, 195)}}},
        {"Cancel changes nothing",
         CC_RGBINIT,
         RGB(12, 34, 56),
         {ClickItem(CDLG_COLOR_BASIC_FIRST + 8), ClickItem(CDLG_COLOR_ADD_CUSTOM),
          Command(IDCANCEL)},
         FALSE,
         RGB(12, 34, 56),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        COLORREF before[16];
        // Refilled for each case, because an earlier case may have added colours to the array.
        for (int i = 0; i < 16; i++) custom[i] = before[i] = RGB(10 * i, 100, 200 - i);
        cc.Flags = c.flags;
        // The field is both input and output, so the Cancel case expects to find this initial
        // value still in it.
        cc.rgbResult = c.initial;
        Script(c.steps);
        EXPECT_EQ(ChooseColor(&cc), c.answer);
        EXPECT_EQ(cc.rgbResult, c.result);
        for (int i = 0; i < 16; i++) {
            // A slot not listed in customAfter must keep its old colour, so an empty list checks
            // that the whole array is untouched.
            COLORREF want = before[i];
            for (const auto &changed : c.customAfter)
                if (changed.first == i) want = changed.second;
            EXPECT_EQ(custom[i], want) << "custom colour " << i;
        }
        EXPECT_TRUE(Steps().steps.empty()) << "the dialog ended early";
        // Steps left over from a dialog that ended early would otherwise run in the next case's
        // dialog.
        Steps().steps.clear();
    }
}

TEST_F(ColorDialogTest, ShowsTheInitialColourAsNumbers) {
    std::vector<UINT> numbers;
    cc.Flags = CC_RGBINIT;
    cc.rgbResult = RGB(200, 0, 17);
    Script({[&](HWND dlg) {
                for (int id : {CDLG_COLOR_RED, CDLG_COLOR_GREEN, CDLG_COLOR_BLUE})
                    numbers.push_back(GetDlgItemInt(dlg, id, nullptr, FALSE));
            },
            ClickItem(CDLG_COLOR_BASIC_FIRST + 9),
            [&](HWND dlg) {
                for (int id : {CDLG_COLOR_RED, CDLG_COLOR_GREEN, CDLG_COLOR_BLUE})
                    numbers.push_back(GetDlgItemInt(dlg, id, nullptr, FALSE));
            },
            Command(IDCANCEL)});
    EXPECT_FALSE(ChooseColor(&cc));
    // The first three numbers were read before the swatch was clicked, the last three after it,
    // when the fields show that swatch's RGB(255, 128, 0).
    EXPECT_EQ(numbers, (std::vector<UINT>{200, 0, 17, 255, 128, 0}));
}

TEST_F(ColorDialogTest, RefusesAWrongRecordWithoutOpening) {
    // No steps are queued here: a dialog that opened all the same would find its script empty and
    // fail the test in TearDown.
    cc.lStructSize = sizeof cc - 4;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_FALSE(ChooseColor(nullptr));
}

}  // namespace
