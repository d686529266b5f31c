// The dialog binding helpers on a modeless dialog made from a template that
// names the control classes: set-up clamping, field names from the string
// table or the id, reads that substitute, and the focus after a warning.
#include <string>
#include <vector>

#include "controls/dialog_binding.h"
#include "controls_fixture.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace {

// Checks the Dlg helpers, which reach a numeric field through its dialog and item id, on a
// modeless dialog built in memory for each test. The template holds two FloatEdit and two
// IntegerEdit fields, one of each kind with a name in the fixture's string table, plus an OK
// button and a plain edit box. Tests set a field up, type over its text, read it back, and then
// look at the value, the shown text, the message boxes and the focus. Commands that reach the
// dialog go into a log that outlives a test, so it has to be cleared before it is counted.
enum { kGamma = 1208, kUnnamedFloat = 672, kLevels = 1950, kUnnamedInt = 673, kPlain = 675 };

std::vector<WPARAM> &DialogCommands() {
    static std::vector<WPARAM> log;
    return log;
}

// Logs the command and still returns FALSE, which leaves it to the default handling. TRUE for
// WM_INITDIALOG lets the dialog manager place the first focus.
INT_PTR QuietDialogProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND) DialogCommands().push_back(wParam);
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

class DialogBinding : public ControlsTest {
protected:
    // The fixture's SetUp comes first because the dialog needs its host window and the registered
    // control classes. The order of the items is also the tab order that the Tab test relies on.
    void SetUp() override {
        ControlsTest::SetUp();
        static const DialogItemTemplate items[] = {
            {"FloatEdit",
             {"", 0},
             kGamma,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | CCS_UPDOWN | CCS_BORDER,
             0,
             10,
             10,
             60,
             12},
            {"FloatEdit",
             {"", 0},
             kUnnamedFloat,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | CCS_BORDER,
             0,
             10,
             26,
             60,
             12},
            {"IntegerEdit",
             {"", 0},
             kLevels,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | CCS_UPDOWN | CCS_NOTIFYONCHANGE | CCS_BORDER,
             0,
             10,
             42,
             60,
             12},
            {"IntegerEdit",
             {"", 0},
             kUnnamedInt,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | CCS_BORDER,
             0,
             10,
             58,
             60,
             12},
            {"BUTTON",
             {"OK", 0},
             IDOK,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
             0,
             80,
             10,
             40,
             14},
            {"EDIT",
             {"", 0},
             kPlain,
             WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
             0,
             80,
             42,
             50,
             12},
        };
        // The last value, 6, is the length of items and has to change with it.
        static const DialogTemplate tpl = {{"FIELDS", 0},
                                           WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
                                           0,
                                           0,
                                           0,
                                           140,
                                           80,
                                           "Fields",
                                           {nullptr, 0},
                                           nullptr,
                                           0,
                                           nullptr,
                                           0,
                                           0,
                                           0,
                                           items,
                                           6};
        dialog = CreateDialogIndirectParam(TestResources(), &tpl, host, QuietDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        Pump();
    }
    HWND Item(int id) { return GetDlgItem(dialog, id); }
    // A modeless dialog's keys go through IsDialogMessage in the loop.
    void PressKey(UINT vk) {
        // IsDialogMessage sees a message first and takes Tab for itself, moving the focus; what it
        // declines goes through the usual translate and dispatch. The plain Pump is not used here
        // because it knows nothing of this dialog.
        window_test::InjectKey(vk);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (IsDialogMessage(dialog, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }

    HWND dialog = nullptr;
};

// Setup pulls an out-of-range start value to the nearer bound without a message box, unlike a read
// of a typed entry. In 0..1, 2 becomes 1 and -1 becomes 0; in 1..64, 500 becomes 64 and -3 becomes
// 1.
TEST_F(DialogBinding, SetupClampsTheValueIntoTheRange) {
    struct Case {
        float value;
        const char *shown;
        float read;
    } cases[] = {{2.0f, "1.00", 1.0f}, {-1.0f, "0.00", 0.0f}, {0.25f, "0.25", 0.25f}};
    for (const Case &c : cases) {
        DlgFltSetup(dialog, kGamma, c.value, 0, 1, "%4.2f");
        EXPECT_EQ(TextOf(EditOf(Item(kGamma))), c.shown);
        EXPECT_EQ(DlgFltGetValue(dialog, kGamma), c.read);
    }
    DlgIntSetup(dialog, kLevels, 500, 1, 64, nullptr);
    EXPECT_EQ(TextOf(EditOf(Item(kLevels))), "64");
    // The format governs the text and not the value: \"%3d\" pads 1 to three characters, and the
    // read below still gives 1.
    DlgIntSetup(dialog, kLevels, -3, 1, 64, "%3d");
    EXPECT_EQ(TextOf(EditOf(Item(kLevels))), "  1");
    EXPECT_EQ(DlgIntGetValue(dialog, kLevels), 1);
    EXPECT_TRUE(MessageBoxHistory().empty());
}

// Provokes the above-maximum warning, since the name shows in its text. An id without a string is
// named by its kind and its four hex digits: 672 is 0x2a0, hence FltID_02a0, and 673 gives
// IntID_02a1.
TEST_F(DialogBinding, FieldsAreNamedFromTheStringTableOrTheirId) {
    struct Case {
        int id;
        bool isFloat;
        const char *name;
    } cases[] = {{kGamma, true, "Gamma"},
                 {kUnnamedFloat, true, "FltID_02a0"},
                 {kLevels, false, "Levels"},
                 {kUnnamedInt, false, "IntID_02a1"}};
    for (const Case &c : cases) {
        // The history is emptied for each case, so exactly one box must come from the read below.
        MessageBoxHistoryClear();
        if (c.isFloat)
            DlgFltSetup(dialog, c.id, 0.5f, 0, 1, "%g");
        else
            DlgIntSetup(dialog, c.id, 1, 0, 9, nullptr);
        Type(Item(c.id), "100");
        if (c.isFloat)
            EXPECT_EQ(DlgFltGetValue(dialog, c.id), 1.0f);
        else
            EXPECT_EQ(DlgIntGetValue(dialog, c.id), 9);
        ASSERT_EQ(MessageBoxHistory().size(), 1u) << c.name;
        std::string expected = std::string("Value of field '") + c.name +
                               "' is above allowable maximum; field\nmaximum (" +
                               (c.isFloat ? "1" : "9") + ") has been substituted.";
        EXPECT_EQ(MessageBoxHistory()[0].text, expected);
    }
}

// 0.01 lies under the minimum of 0.1, so the read warns, returns 0.1 and rewrites the text as
// \"0.10\". From then on the field holds a valid entry, and the second read is silent.
TEST_F(DialogBinding, AReadOfAWrongEntryGivesTheBoundAndShowsIt) {
    DlgFltSetup(dialog, kGamma, 0.5f, 0.1f, 4, "%4.2f");
    Type(Item(kGamma), "0.01");
    EXPECT_EQ(DlgFltGetValue(dialog, kGamma), 0.1f);
    EXPECT_EQ(TextOf(EditOf(Item(kGamma))), "0.10");
    // Read again: the substitute now stands in the field, without a second box.
    EXPECT_EQ(DlgFltGetValue(dialog, kGamma), 0.1f);
    EXPECT_EQ(MessageBoxHistory().size(), 1u);

    DlgFltSetValue(dialog, kGamma, 3.5f, 0);
    EXPECT_EQ(TextOf(EditOf(Item(kGamma))), "3.50");
    DlgFltSetStep(dialog, kGamma, 1.0f);
    // Sends the field what its up arrow would send on a click. 3.5 plus the step of 1 would be
    // 4.5, which the maximum holds at 4.
    SendMessage(Item(kGamma), WM_COMMAND, MAKEWPARAM(CC_UP_COMMAND, ABN_STEP), 0);
    EXPECT_EQ(DlgFltGetValue(dialog, kGamma), 4.0f);
    DlgIntSetValue(dialog, kLevels, 12);
    EXPECT_EQ(DlgIntGetValue(dialog, kLevels), 12);
}

// These fields lack CCS_WARPONERROR, so a bad entry is replaced and the user is not sent back to
// it. The focus returns to the window that had it before the read, be it a button, another field
// or the same field.
TEST_F(DialogBinding, AfterAWarningTheFocusGoesBackWhereItWas) {
    DlgFltSetup(dialog, kGamma, 0.5f, 0, 1, "%g");
    DlgFltSetup(dialog, kUnnamedFloat, 0.5f, 0, 1, "%g");
    HWND ok = Item(IDOK);
    struct Case {
        HWND focusBefore;
        HWND focusAfter;
    } cases[] = {
        {ok, ok},  // leaving through a button
        {EditOf(Item(kUnnamedFloat)), EditOf(Item(kUnnamedFloat))},
        {EditOf(Item(kGamma)), EditOf(Item(kGamma))},
    };
    for (const Case &c : cases) {
        SetFocus(c.focusBefore);
        Type(Item(kGamma), "7");
        EXPECT_EQ(DlgFltGetValue(dialog, kGamma), 1.0f);
        // Lets any focus change still in the queue take effect before the focus is checked.
        Pump();
        EXPECT_EQ(GetFocus(), c.focusAfter);
    }
}

// Tab goes from the Levels field to the next one in the template and does not stop at the arrows
// inside Levels. Losing the focus makes the changed field send a single CCN_CHANGED.
TEST_F(DialogBinding, TabMovesBetweenFieldsAndAChangedFieldNotifiesOnLeaving) {
    DlgIntSetup(dialog, kLevels, 3, 0, 9, nullptr);
    SetFocus(Item(kLevels));
    EXPECT_EQ(GetFocus(), EditOf(Item(kLevels)));
    Type(Item(kLevels), "5");
    std::vector<WPARAM> &commands = DialogCommands();
    // The log may hold commands from typing or from earlier tests; what is counted below must come
    // from the Tab alone.
    commands.clear();
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), EditOf(Item(kUnnamedInt)));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0]), kLevels);
    EXPECT_EQ(HIWORD(commands[0]), CCN_CHANGED);
    EXPECT_EQ(DlgIntGetValue(dialog, kLevels), 5);
}

// A plain edit item read as a float: the first number of its text, or 0.0;
// a number that is not finite is refused the way a FloatEdit field refuses
// text that is no number, and the field is handed back to the user.
TEST_F(DialogBinding, APlainItemGivesItsFirstNumberAndRefusesNonFiniteOnes) {
    // Text without a leading number counts as 0 and is accepted, while infinity and NaN are
    // refused. 1e39 is refused too, because it is beyond the largest float, about 3.4e38, and
    // trailing text such as \" m\" does not change that.
    struct Case {
        const char *text;
        bool refused;
        float value;
    } cases[] = {
        {"1.25", false, 1.25f}, {"  -3e2", false, -300.0f}, {"42 units", false, 42.0f},
        {"", false, 0.0f},      {"abc", false, 0.0f},       {"-", false, 0.0f},
        {"inf", true, 0},       {"-Infinity", true, 0},     {"nan", true, 0},
        {"1e39", true, 0},      {"-1e39 m", true, 0},
    };
    HWND item = Item(kPlain);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        MessageBoxHistoryClear();
        // Starts with the focus on OK, so that finding it in the item afterwards proves the
        // refusal moved it.
        SetFocus(Item(IDOK));
        SetWindowText(item, c.text);
        // 99 is none of the expected values: it shows whether the helper wrote a result, and on a
        // refusal it must still be there.
        float value = 99.0f;
        EXPECT_EQ(DlgGetItemFloat(dialog, kPlain, &value), !c.refused);
        if (!c.refused) {
            EXPECT_EQ(value, c.value);
            EXPECT_TRUE(MessageBoxHistory().empty());
            continue;
        }
        EXPECT_EQ(value, 99.0f);
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text,
                  "Field 'FltID_02a3' must contain a valid floating point number.");
        EXPECT_EQ(MessageBoxHistory()[0].caption, "Error!");
        EXPECT_EQ(MessageBoxHistory()[0].owner, dialog);
        EXPECT_EQ(GetFocus(), item);
        // The whole text is selected and unchanged, so the user can type over it or mend it.
        DWORD from = 0, to = 0;
        SendMessage(item, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, std::string(c.text).size());
        EXPECT_EQ(TextOf(item), c.text);
    }
    // Only the first 127 characters are read: a number starting later is not seen.
    SetWindowText(item, (std::string(130, ' ') + "7").c_str());
    float value = 99.0f;
    // The 7 stands after 130 blanks, past the part that is read, so the item counts as having no
    // number: the call succeeds with 0.
    EXPECT_TRUE(DlgGetItemFloat(dialog, kPlain, &value));
    EXPECT_EQ(value, 0.0f);
}

}  // namespace
