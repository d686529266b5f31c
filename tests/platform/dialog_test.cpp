// The dialog manager: modal dialogs from templates with their parameter,
// the owner disabled meanwhile, nesting, -1 when a dialog cannot be made,
// keyboard navigation over a template that holds a custom control with an
// edit box of its own, Enter and Escape, mnemonics, posted focus changes,
// and the item helpers.
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dlgdefs.h"
#include "platform/resources.h"

// Used by the resource-template test alone, which installs it at its start and uninstalls it
// before it ends.
extern const ResourceTable FixtureResourceTable;

namespace {

// The three radio ids must stay consecutive: CheckRadioButton takes them as a first-to-last range,
// and the arrow-key test counts clicks with the same range.
constexpr int kName = 101, kFloat = 102, kRadio1 = 201, kRadio2 = 202, kRadio3 = 203, kCheck = 301,
              kList = 401;

// Holds both what TestDlgProc recorded and the settings that steer it: extra, initAnswer and
// focusAtInit are set by a test before the dialog starts. Assigning Seen{} resets both halves, so
// a test must reset first and configure afterwards.
struct Seen {
    HWND dialog = nullptr;
    LPARAM initParam = 0;
    int initFocusArg = 0;  // the id of the control WM_INITDIALOG named
    bool ownerEnabledDuring = true;
    std::vector<std::pair<int, int>> commands;  // id, code
    // Runs ahead of the procedure's own handling. A non-zero answer ends the message there, so
    // nothing is logged for it; a hook that only wants to listen or add something must return
    // FALSE.
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> extra;
    // The answer to WM_INITDIALOG. TRUE lets the dialog manager put the focus on the first tab
    // stop, FALSE leaves it where the procedure put it.
    INT_PTR initAnswer = TRUE;
    // Id of a control to focus during WM_INITDIALOG; 0 leaves the focus alone.
    int focusAtInit = 0;
};

// One record for the whole process, so lambdas without captures can reach it. Nested dialogs share
// it too: the inner one's WM_INITDIALOG overwrites the dialog handle of the outer one.
Seen &Log() {
    static Seen s;
    return s;
}

// Valid between SetUp and TearDown. TestDlgProc tests it for null before asking about its state.
HWND g_owner = nullptr;

// Shared by the dialogs of all tests here. It answers non-zero for what it handled and FALSE for
// the rest, which hands the message to the default dialog handling.
INT_PTR TestDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    Seen &s = Log();
    if (s.extra) {
        INT_PTR r = s.extra(dlg, msg, wParam, lParam);
        if (r) return r;
    }
    switch (msg) {
    case WM_INITDIALOG:
        s.dialog = dlg;
        s.initParam = lParam;
        // For WM_INITDIALOG, wParam is the handle of the control due to get the default focus. It
        // is stored as an id because the handle is dead once the dialog has closed.
        s.initFocusArg = GetDlgCtrlID((HWND)wParam);
        if (g_owner) s.ownerEnabledDuring = IsWindowEnabled(g_owner) != 0;
        if (s.focusAtInit) SetFocus(GetDlgItem(dlg, s.focusAtInit));
        return s.initAnswer;
    case WM_COMMAND:
        s.commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        // The dialog ends with the id of the button as its result, which is why the tests compare
        // the DialogBox result with IDOK and IDCANCEL. Other commands, such as edit or list
        // notifications, are logged and leave the dialog open.
        if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) &&
            HIWORD(wParam) == BN_CLICKED) {
            if (g_owner) s.ownerEnabledDuring = s.ownerEnabledDuring && !IsWindowEnabled(g_owner);
            EndDialog(dlg, LOWORD(wParam));
        }
        return TRUE;
    default: return FALSE;
    }
}

// A numeric field in the way the program's own fields are made: a child
// window of its own class holding an edit box with the same id, passing the
// focus and the font on to it.
LRESULT TestFloatProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        RECT r;
        GetClientRect(hwnd, &r);
        // The edit box fills the client area and reuses the id of its parent, so the id alone does
        // not tell the two windows apart.
        HWND edit = CreateWindowEx(
            0, "EDIT", "1.5", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0, r.right,
            r.bottom, hwnd, (HMENU)(intptr_t)GetDlgCtrlID(hwnd), nullptr, nullptr);
        // The focus and font messages below read the edit handle back from here, so it has to be
        // stored before WM_CREATE returns. Answering -1 makes the creation of the field fail, and
        // with it that of the dialog.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, (LONG_PTR)edit);
        return edit ? 0 : -1;
    }
    // The field never keeps the focus for itself. GetFocus therefore returns a grandchild of the
    // dialog, and FocusId has to climb to find the control.
    case WM_SETFOCUS: SetFocus((HWND)GetWindowLongPtr(hwnd, GWLP_USERDATA)); return 0;
    case WM_SETFONT:
        SendMessage((HWND)GetWindowLongPtr(hwnd, GWLP_USERDATA), WM_SETFONT, wParam, lParam);
        return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

class Dialogs : public DialogTest {
protected:
    // The base class prepares the environment first. The window classes come next, since creating
    // the owner, and later the custom field in the templates, needs them registered. The owner
    // covers the whole test screen.
    void SetUp() override {
        DialogTest::SetUp();
        Log() = Seen{};
        WNDCLASS wc = {};
        wc.lpfnWndProc = TestFloatProc;
        wc.lpszClassName = "TestFloat";
        wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
        RegisterClass(&wc);
        WNDCLASS oc = {};
        oc.lpfnWndProc = DefWindowProc;
        oc.lpszClassName = "TestOwner";
        oc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_APPWORKSPACE + 1);
        RegisterClass(&oc);
        g_owner = CreateWindowEx(0, "TestOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW,
                                 kScreenH, nullptr, nullptr, nullptr, nullptr);
        SetActiveWindow(g_owner);
    }
    void TearDown() override {
        // Cleared before the base class tears down, so a late message to TestDlgProc skips its
        // questions about the owner.
        g_owner = nullptr;
        DialogTest::TearDown();
    }

    // "&Name:" edit, the custom field, an automatic radio group, a check
    // box, a list box, OK (default) and Cancel; the statics and the group's
    // later radios have no tab stop.
    static TemplateBuilder Standard() {
        // The order of the Add calls is the order of the keyboard walk, and the tests list ids in
        // it. A label must stand directly before its control, because its mnemonic goes to the
        // next one. WS_GROUP on the first radio opens the group and WS_GROUP on the check box
        // closes it, which keeps the arrow keys among the three radios. Positions and sizes are in
        // dialog units.
        TemplateBuilder b(200, 120);
        b.Add("STATIC", "&Name:", -1, SS_LEFT, 5, 5, 30, 8)
            .Add("EDIT", "", kName, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 40, 5, 60, 12)
            .Add("STATIC", "&Value:", -1, SS_LEFT, 5, 20, 30, 8)
            .Add("TestFloat", "", kFloat, WS_TABSTOP | 0x5, 40, 20, 60, 12)
            .Add("BUTTON", "Radio &1", kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 5, 36,
                 50, 10)
            .Add("BUTTON", "Radio &2", kRadio2, BS_AUTORADIOBUTTON, 5, 48, 50, 10)
            .Add("BUTTON", "Radio &3", kRadio3, BS_AUTORADIOBUTTON, 5, 60, 50, 10)
            .Add("BUTTON", "&Check", kCheck, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 70, 36, 50,
                 10)
            .Add("LISTBOX", "", kList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 130, 5, 60,
                 50)
            .Add("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 40, 100, 50, 14)
            .Add("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 100, 100, 50, 14);
        return b;
    }

    // The control (a direct child of the dialog) that holds the focus.
    static int FocusId() {
        // Climbs from the focused window until the parent is the dialog. With the focus in the
        // inner edit of the custom field, the first parent is the field, not the dialog, so one
        // step up gives kFloat. The result is 0 when nothing has the focus or it lies outside the
        // dialog.
        HWND f = GetFocus();
        HWND dlg = Log().dialog;
        while (f && GetParent(f) != dlg) f = GetParent(f);
        return f ? GetDlgCtrlID(f) : 0;
    }
};

TEST_F(Dialogs, ParameterReachesInitDialogAndOwnerIsDisabledUntilEnd) {
    TemplateBuilder b = Standard();
    // Steps are queued before the dialog is started, because DialogBoxIndirectParam does not
    // return until the dialog has ended. The last step has to close the dialog, or the test would
    // hang.
    Then([] { Key(VK_ESCAPE); });
    INT_PTR r = DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0x5EED);
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(Log().initParam, 0x5EED);
    EXPECT_EQ(Log().initFocusArg, kName) << "wParam is the first tab stop";
    EXPECT_TRUE(IsWindowEnabled(g_owner)) << "enabled again at the end";
    EXPECT_FALSE(IsWindow(Log().dialog)) << "the dialog is destroyed when DialogBox returns";
}

TEST_F(Dialogs, OwnerIsDisabledWhileTheDialogRuns) {
    TemplateBuilder b = Standard();
    bool disabledDuring = false, dialogEnabled = false;
    // Capturing locals by reference works here because the steps run inside the
    // DialogBoxIndirectParam call below, while this scope is still alive. The states are stored
    // and checked afterwards, since the owner is enabled again by then.
    Then([&] {
        disabledDuring = !IsWindowEnabled(g_owner);
        dialogEnabled = IsWindowEnabled(Log().dialog) && IsWindowVisible(Log().dialog);
        Key(VK_RETURN);
    });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0), IDOK);
    EXPECT_TRUE(disabledDuring);
    EXPECT_TRUE(dialogEnabled);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
}

TEST_F(Dialogs, InitDialogReturningFalseKeepsTheFocusItSet) {
    struct Case {
        INT_PTR answer;
        int focusSetInInit;
        int expected;
    } cases[] = {
        {FALSE, kCheck, kCheck},  // the procedure's choice stands
        {TRUE, 0, kName},         // the first tab stop
        {TRUE, kCheck, kName},    // TRUE overrides what the procedure did
    };
    for (const Case &c : cases) {
        // The reset comes before the two settings, which it would otherwise wipe out.
        Log() = Seen{};
        Log().initAnswer = c.answer;
        Log().focusAtInit = c.focusSetInInit;
        TemplateBuilder b = Standard();
        // FocusId gives 0 for no focus, so -1 left at the end means that the step never ran.
        int focus = -1;
        Then([&] {
            focus = FocusId();
            Key(VK_ESCAPE);
        });
        DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0);
        EXPECT_EQ(focus, c.expected) << "answer " << c.answer << ", focus set " << c.focusSetInInit;
    }
}

TEST_F(Dialogs, TabAndShiftTabVisitTheTabStopsAlsoFromInsideTheCustomField) {
    // From the name box: the custom field (its inner edit takes the focus),
    // the radio group, the check box, the list, OK, Cancel, and round again.
    const int forward[] = {kFloat, kRadio1, kCheck, kList, IDOK, IDCANCEL, kName, kFloat};
    const int backward[] = {kName, IDCANCEL, IDOK, kList};
    TemplateBuilder b = Standard();
    std::vector<int> seenForward, seenBackward;
    bool innerHadFocus = false;
    for (size_t i = 0; i < sizeof forward / sizeof forward[0]; ++i) {
        // The key and the reading are separate steps, so that the dialog's loop can handle the key
        // in between.
        Then([] { Key(VK_TAB); });
        // The index is captured by value: the step runs after this loop has finished, when the
        // variable no longer exists.
        Then([&, i] {
            seenForward.push_back(FocusId());
            // FocusId gives kFloat both for the field and for its inner edit, so the first stop is
            // also checked by handle.
            if (i == 0) {
                HWND f = GetFocus();
                innerHadFocus = f && GetParent(f) == GetDlgItem(Log().dialog, kFloat);
            }
        });
    }
    for (size_t i = 0; i < sizeof backward / sizeof backward[0]; ++i) {
        Then([] { Key(VK_TAB, BACKEND_MOD_SHIFT); });
        Then([&] { seenBackward.push_back(FocusId()); });
    }
    Then([] { Key(VK_ESCAPE); });
    DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0);
    EXPECT_EQ(seenForward, std::vector<int>(std::begin(forward), std::end(forward)));
    EXPECT_EQ(seenBackward, std::vector<int>(std::begin(backward), std::end(backward)));
    EXPECT_TRUE(innerHadFocus) << "the focus sits in the field's own edit box";
}

TEST_F(Dialogs, TabSelectsTheWholeTextOfAnEditBox) {
    TemplateBuilder b = Standard();
    // Start values that differ from the expected 0 and 5, so an EM_GETSEL that writes nothing is
    // noticed. The text is set while the box has the focus; Tab leaves for the custom field and
    // Shift+Tab returns, and that return must select characters 0 to 5 of "hello".
    DWORD start = 1, end = 0;
    Then([] {
        SetDlgItemText(Log().dialog, kName, "hello");
        Key(VK_TAB);
    });
    Then([] { Key(VK_TAB, BACKEND_MOD_SHIFT); });
    Then([&] {
        SendDlgItemMessage(Log().dialog, kName, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        Key(VK_ESCAPE);
    });
    DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
}

TEST_F(Dialogs, EnterPressesTheDefaultOrFocusedButtonAndEscapeCancels) {
    // OK is the default button of the template. Enter reaches it from the edit boxes, but a
    // focused push button takes Enter for itself, as the Cancel row shows. Escape gives IDCANCEL
    // wherever the focus is, even on OK.
    struct Case {
        const char *what;
        int focus;  // 0: leave it on the first control
        UINT key;
        INT_PTR expected;
    } cases[] = {
        {"Enter in an edit box", 0, VK_RETURN, IDOK},
        {"Enter in the custom field", kFloat, VK_RETURN, IDOK},
        {"Enter on Cancel", IDCANCEL, VK_RETURN, IDCANCEL},
        {"Escape", 0, VK_ESCAPE, IDCANCEL},
        {"Escape on OK", IDOK, VK_ESCAPE, IDCANCEL},
    };
    for (const Case &c : cases) {
        Log() = Seen{};
        TemplateBuilder b = Standard();
        Then([&] {
            // With TRUE as lParam, WM_NEXTDLGCTL reads wParam as the handle of the control to
            // focus; with FALSE it would be a next or previous flag. It is sent, not posted, so
            // the focus has moved before the key is injected.
            if (c.focus)
                SendMessage(Log().dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(Log().dialog, c.focus),
                            TRUE);
            Key(c.key);
        });
        EXPECT_EQ(DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0), c.expected)
            << c.what;
        // The result must be backed by a logged click notification with the same id, which shows
        // that the key went through WM_COMMAND.
        bool clicked = false;
        for (auto &cmd : Log().commands)
            clicked = clicked || (cmd.first == c.expected && cmd.second == BN_CLICKED);
        EXPECT_TRUE(clicked) << c.what;
    }
}

TEST_F(Dialogs, EnterFollowsTheDefaultIdTheDialogSets) {
    TemplateBuilder b = Standard();
    // Returns FALSE even after setting the id, so TestDlgProc still handles WM_INITDIALOG and
    // records the dialog handle that the step below needs.
    Log().extra = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) SendMessage(dlg, DM_SETDEFID, IDCANCEL, 0);
        return FALSE;
    };
    LRESULT defId = 0;
    Then([&] {
        defId = SendMessage(Log().dialog, DM_GETDEFID, 0, 0);
        Key(VK_RETURN);
    });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0), IDCANCEL);
    // DM_GETDEFID packs two values: the default id in the low word and the DC_HASDEFID mark in the
    // high word. Without the hook, Enter would press OK, which carries BS_DEFPUSHBUTTON in the
    // template.
    EXPECT_EQ(LOWORD(defId), IDCANCEL);
    EXPECT_EQ(HIWORD(defId), DC_HASDEFID);
}

TEST_F(Dialogs, ArrowsMoveAndCheckWithinTheRadioGroupOnly) {
    TemplateBuilder b = Standard();
    std::vector<int> focus;
    std::vector<UINT> checks;
    int clicks = 0;
    Then([] {
        CheckRadioButton(Log().dialog, kRadio1, kRadio3, kRadio1);
        SendMessage(Log().dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(Log().dialog, kRadio1), TRUE);
        // Comes last in the step, so commands caused by the preparation are not counted among the
        // four clicks expected below.
        Log().commands.clear();
    });
    // Down twice, then down again wraps to the first; up wraps to the last.
    for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}) {
        // Captured by value, because the loop variable is gone when the step runs.
        Then([key] { Key(key); });
        Then([&] {
            focus.push_back(FocusId());
            // One bit for each radio: kRadio1 is 1, kRadio2 is 2 and kRadio3 is 4. A single radio
            // gives one of these powers of two, while two checked at once would give a sum such as
            // 3. From kRadio1 the four keys lead to 2, 4, 1 and 4.
            checks.push_back(IsDlgButtonChecked(Log().dialog, kRadio1) |
                             IsDlgButtonChecked(Log().dialog, kRadio2) << 1 |
                             IsDlgButtonChecked(Log().dialog, kRadio3) << 2);
        });
    }
    Then([&] {
        // Counts click notifications from the three radios and skips other codes and controls; the
        // condition adds 1 or 0.
        for (auto &c : Log().commands)
            clicks += c.second == BN_CLICKED && c.first >= kRadio1 && c.first <= kRadio3;
        Key(VK_ESCAPE);
    });
    DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0);
    EXPECT_EQ(focus, (std::vector<int>{kRadio2, kRadio3, kRadio1, kRadio3}));
    EXPECT_EQ(checks, (std::vector<UINT>{2, 4, 1, 4}))
        << "exactly one button of the group is checked";
    EXPECT_EQ(clicks, 4) << "each user move notifies";
}

TEST_F(Dialogs, TabIntoARadioGroupLandsOnItsCheckedButton) {
    TemplateBuilder b = Standard();
    int focus = 0;
    // In the template kRadio1 has the tab stop and kRadio3 does not, yet Tab from the custom field
    // must reach kRadio3 because it is the checked one.
    Then([] {
        CheckRadioButton(Log().dialog, kRadio1, kRadio3, kRadio3);
        SendMessage(Log().dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(Log().dialog, kFloat), TRUE);
    });
    Then([] { Key(VK_TAB); });
    Then([&] {
        focus = FocusId();
        Key(VK_ESCAPE);
    });
    DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0);
    EXPECT_EQ(focus, kRadio3);
}

TEST_F(Dialogs, MnemonicsMoveTheFocusOrClick) {
    // The letter is the one after the ampersand in the template texts. For example "v" belongs to
    // the label "&Value:", which cannot take the focus, so the field after it gets it.
    struct Case {
        const char *keys;
        bool alt;
        int focus;
        UINT checked;  // kCheck's state afterwards
    } cases[] = {
        {"v", false, kFloat, 0},  // a label gives the focus to the control after it
        {"n", true, kName, 0},    // Alt works from inside an edit box
        {"c", false, kCheck, 1},  // a check box gets the focus and is clicked
        {"2", false, kRadio2, 0},
    };
    for (const Case &c : cases) {
        Log() = Seen{};
        TemplateBuilder b = Standard();
        int focus = 0;
        // Not a state a check box can report, so a reading that never took place fails the
        // comparison.
        UINT checked = 9;
        Then([&] {
            // Plain letters are mnemonics only where the focus does not
            // take characters: start on OK, or in the edit box for Alt.
            SendMessage(Log().dialog, WM_NEXTDLGCTL,
                        (WPARAM)GetDlgItem(Log().dialog, c.alt ? kName : IDOK), TRUE);
        });
        Then([&] {
            // An Alt combination is injected as a virtual key, and those for letters equal the
            // capitals: 'n' - 'a' + 'A' is 'N'. Without Alt the letter is typed as a character.
            if (c.alt)
                Key((UINT)(c.keys[0] - 'a' + 'A'), BACKEND_MOD_ALT);
            else
                Type(c.keys);
        });
        Then([&] {
            focus = FocusId();
            checked = IsDlgButtonChecked(Log().dialog, kCheck);
            Key(VK_ESCAPE);
        });
        DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0);
        EXPECT_EQ(focus, c.focus) << c.keys;
        EXPECT_EQ(checked, c.checked) << c.keys;
    }
}

TEST_F(Dialogs, APostedNextControlWithAHandleMovesTheFocus) {
    TemplateBuilder b = Standard();
    int before = 0, after = 0;
    // The first reading is taken in the step that posts, the second one in a later step, so the
    // two lie on either side of the message's dispatch.
    Then([&] {
        PostMessage(Log().dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(Log().dialog, kList), TRUE);
        before = FocusId();
    });
    Then([&] {
        after = FocusId();
        Key(VK_ESCAPE);
    });
    DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0);
    EXPECT_EQ(before, kName) << "posted, so nothing moves before the loop takes it";
    EXPECT_EQ(after, kList);
}

// No steps are queued here, because a dialog that is not created never runs a loop to carry them
// out.
TEST_F(Dialogs, ADialogThatCannotBeMadeAnswersMinusOne) {
    TemplateBuilder missingClass(100, 50);
    missingClass.Add("NoSuchClass", "", 5, WS_TABSTOP, 5, 5, 20, 10);
    TemplateBuilder unknownDialogClass(100, 50);
    unknownDialogClass.tpl.className = "NoSuchDialogClass";
    struct Case {
        const char *what;
        // Wrapped in a function so that the call happens inside the loop, after the log has been
        // reset for its case.
        std::function<INT_PTR()> run;
    } cases[] = {
        {"missing template",
         [] { return DialogBoxParam(nullptr, MAKEINTRESOURCE(9999), g_owner, TestDlgProc, 0); }},
        {"control of an unregistered class",
         [&] {
             return DialogBoxIndirectParam(nullptr, missingClass.Get(), g_owner, TestDlgProc, 0);
         }},
        {"unregistered dialog class",
         [&] {
             return DialogBoxIndirectParam(nullptr, unknownDialogClass.Get(), g_owner, TestDlgProc,
                                           0);
         }},
        {"null template",
         [] { return DialogBoxIndirectParam(nullptr, nullptr, g_owner, TestDlgProc, 0); }},
    };
    for (const Case &c : cases) {
        Log() = Seen{};
        EXPECT_EQ(c.run(), -1) << c.what;
        // TestDlgProc stores the handle on WM_INITDIALOG, so null shows that this message never
        // reached it, even in the case where one control could not be created.
        EXPECT_EQ(Log().dialog, nullptr) << c.what << ": the procedure never ran";
        EXPECT_TRUE(IsWindowEnabled(g_owner)) << c.what;
    }
}

TEST_F(Dialogs, DialogsNestAndEachOwnerIsDisabledOnlyWhileItsChildRuns) {
    TemplateBuilder outer = Standard();
    TemplateBuilder inner = Standard();
    HWND outerDialog = nullptr;
    bool outerDisabledDuringInner = false, ownerDisabledDuringInner = false,
         outerEnabledAfter = false;
    INT_PTR innerResult = 0;
    // Opens the inner dialog from within the outer one's WM_COMMAND. Both dialogs use the same
    // procedure and therefore this same hook.
    Log().extra = [&](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        // The test on outerDialog lets the inner dialog open just once; later check box commands,
        // from either dialog, fall through to the normal handling.
        if (msg == WM_COMMAND && LOWORD(wParam) == kCheck && !outerDialog) {
            // Kept separately, since Log().dialog names the inner dialog as soon as that one is
            // initialised.
            outerDialog = dlg;
            // Queued just before the inner dialog starts, so the inner loop runs it. Enter then
            // closes the inner dialog with IDOK.
            Then([&] {
                outerDisabledDuringInner = !IsWindowEnabled(outerDialog);
                ownerDisabledDuringInner = !IsWindowEnabled(g_owner);
                Key(VK_RETURN);
            });
            innerResult = DialogBoxIndirectParam(nullptr, inner.Get(), dlg, TestDlgProc, 0);
            // Queued after the inner dialog has returned, so it runs in the outer loop, where
            // Escape ends the outer dialog with IDCANCEL.
            Then([&] {
                outerEnabledAfter = IsWindowEnabled(outerDialog) != 0;
                Key(VK_ESCAPE);
            });
            return TRUE;
        }
        return FALSE;
    };
    // BM_CLICK makes the check box send its click notification to the dialog, which is what
    // triggers the hook.
    Then([] { SendDlgItemMessage(Log().dialog, kCheck, BM_CLICK, 0, 0); });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, outer.Get(), g_owner, TestDlgProc, 0), IDCANCEL);
    EXPECT_EQ(innerResult, IDOK);
    EXPECT_TRUE(outerDisabledDuringInner);
    EXPECT_TRUE(ownerDisabledDuringInner);
    EXPECT_TRUE(outerEnabledAfter);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
}

TEST_F(Dialogs, ControlsArePlacedInDialogUnitsOfTheFontAndGetIt) {
    TemplateBuilder b = Standard();
    // The template gives the field as position 40, 20 and size 60 by 12; as edges that is 40, 20,
    // 40 + 60 = 100 and 20 + 12 = 32.
    RECT units = {40, 20, 100, 32};  // the custom field
    RECT mapped = units, placed = {};
    HFONT dialogFont = nullptr, editFont = nullptr;
    LOGFONT lf = {};
    Then([&] {
        HWND dlg = Log().dialog;
        MapDialogRect(dlg, &mapped);
        HWND field = GetDlgItem(dlg, kFloat);
        GetWindowRect(field, &placed);
        // GetWindowRect answers in screen coordinates, while MapDialogRect gives pixels from the
        // dialog's client corner. Subtracting that corner's screen position makes the two
        // comparable.
        POINT origin = {0, 0};
        ClientToScreen(dlg, &origin);
        OffsetRect(&placed, -origin.x, -origin.y);
        dialogFont = (HFONT)SendMessage(dlg, WM_GETFONT, 0, 0);
        editFont = (HFONT)SendDlgItemMessage(dlg, kName, WM_GETFONT, 0, 0);
        // Read while the dialog is open, since the font may not outlast it.
        GetObject(dialogFont, sizeof lf, &lf);
        Key(VK_ESCAPE);
    });
    DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0);
    EXPECT_TRUE(EqualRect(&mapped, &placed))
        << placed.left << "," << placed.top << " " << placed.right << "," << placed.bottom;
    EXPECT_GT(mapped.right - mapped.left, 60)
        << "a dialog unit is more than a pixel for an 8-point font";
    ASSERT_NE(dialogFont, nullptr);
    EXPECT_EQ(editFont, dialogFont);
    // 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign means that the height
    // is that of the characters, not of the whole cell.
    EXPECT_EQ(lf.lfHeight, -11) << "8 points at 96 pixels per inch";
}

TEST_F(Dialogs, ItemHelpersReadAndWriteNumbersAndChecks) {
    TemplateBuilder b = Standard();
    b.tpl.style |= WS_VISIBLE;
    // A modeless dialog: the call returns at once, so the helpers can be called directly without
    // queued steps, and the test has to destroy the window itself.
    HWND dlg = CreateDialogIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(IsWindowVisible(dlg));
    // Covers both ends of the ranges: 2147483647 is the largest signed value and one more fails,
    // while 4294967295 still fits when unsigned. Spaces around the number are accepted, trailing
    // letters and an empty text are not, and a minus sign needs the signed mode.
    struct Case {
        const char *text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    } cases[] = {
        {"42", FALSE, TRUE, 42},
        {"  -17 ", TRUE, TRUE, (UINT)-17},
        {"-17", FALSE, FALSE, 0},
        {"12abc", TRUE, FALSE, 0},
        {"", TRUE, FALSE, 0},
        {"2147483647", TRUE, TRUE, 2147483647u},
        {"2147483648", TRUE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u},
        {"99999999999", FALSE, FALSE, 0},
    };
    for (const Case &c : cases) {
        SetDlgItemText(dlg, kName, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the comparison.
        BOOL ok = 7;
        UINT v = GetDlgItemInt(dlg, kName, &ok, c.isSigned);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << '"' << c.text << '"';
        }
    }
    // The value travels as unsigned; the TRUE makes it read as signed, so the text becomes "-250"
    // and not a number above four billion.
    SetDlgItemInt(dlg, kName, (UINT)-250, TRUE);
    char text[32];
    GetDlgItemText(dlg, kName, text, sizeof text);
    EXPECT_STREQ(text, "-250");
    // Drops what was logged so far, so the check further down sees just the commands caused by
    // setting the buttons.
    Log().commands.clear();
    CheckDlgButton(dlg, kCheck, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), (UINT)BST_CHECKED);
    CheckRadioButton(dlg, kRadio1, kRadio3, kRadio2);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio1), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio2), 1u);
    EXPECT_TRUE(Log().commands.empty()) << "setting checks by program sends no notification";
    DestroyWindow(dlg);
}

TEST_F(Dialogs, ADialogDestroyedWithoutEndDialogFreesItsOwner) {
    TemplateBuilder b = Standard();
    // EndDialog is never called, so there is no result to return. The modal loop must notice that
    // its window is gone, answer -1 and leave the owner enabled.
    Then([] { DestroyWindow(Log().dialog); });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
}

TEST_F(Dialogs, AResourceTemplateWithIconsAndACustomField) {
    HINSTANCE fixture = ResourcesInstall(&FixtureResourceTable);
    WNDCLASS wc = {};
    wc.lpfnWndProc = TestFloatProc;
    wc.lpszClassName = "FloatEdit";
    // Registered before the dialog is created, because a control of an unknown class makes the
    // creation fail.
    RegisterClass(&wc);
    HWND dlg =
        CreateDialogParam(fixture, MAKEINTRESOURCE(DLG_VOLUME_INFO), g_owner, TestDlgProc, 0);
    ASSERT_NE(dlg, nullptr);
    struct Case {
        int id;
        bool notifies;
    } icons[] = {{404, false}, {405, true}};
    for (const Case &c : icons) {
        HWND icon = GetDlgItem(dlg, c.id);
        ASSERT_NE(icon, nullptr) << c.id;
        EXPECT_NE(SendMessage(icon, STM_GETIMAGE, IMAGE_ICON, 0), 0)
            << c.id << ": the picture was loaded";
        EXPECT_EQ((GetWindowLong(icon, GWL_STYLE) & SS_NOTIFY) != 0, c.notifies) << c.id;
    }
    HWND field = GetDlgItem(dlg, 1951);
    ASSERT_NE(field, nullptr);
    // The low 16 bits of a window style belong to the control's class; the mask picks the lowest
    // byte of them.
    EXPECT_EQ(GetWindowLong(field, GWL_STYLE) & 0xFF, 0x5) << "the template's own style bits";
    EXPECT_NE(GetNextDlgTabItem(dlg, field, FALSE), nullptr);
    // The order matters: a class cannot be unregistered while a window of it exists, so the dialog
    // goes first, then the class, then the resource table.
    DestroyWindow(dlg);
    UnregisterClass("FloatEdit", nullptr);
    ResourcesUninstall(&FixtureResourceTable);
}

TEST_F(Dialogs, TheCloseBoxActsAsCancel) {
    TemplateBuilder b = Standard();
    // TestDlgProc does not handle WM_CLOSE and answers FALSE, so the default dialog handling has
    // to turn it into the Cancel command that ends the dialog.
    Then([] { PostMessage(Log().dialog, WM_CLOSE, 0, 0); });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0), IDCANCEL);
}

TEST_F(Dialogs, ADrawnDialogLooksRight) {
    TemplateBuilder b = Standard();
    const char *path = "/tmp/tesmar-h10-dialog.png";
    COLORREF face = 0, editInside = 0;
    // Filling the controls is a step of its own, so the loop has a chance to paint before the next
    // step reads pixels.
    Then([] {
        HWND dlg = Log().dialog;
        HWND list = GetDlgItem(dlg, kList);
        for (const char *s : {"first\t1", "second\t2", "third\t3"})
            SendMessage(list, LB_ADDSTRING, 0, (LPARAM)s);
        SendMessage(list, LB_SETCURSEL, 1, 0);
        SetDlgItemText(dlg, kName, "Volume");
        CheckDlgButton(dlg, kCheck, BST_CHECKED);
        CheckRadioButton(dlg, kRadio1, kRadio3, kRadio2);
    });
    Then([&] {
        // The screen is composed before it is saved and read, so that both see the current window
        // contents. The saved picture is not compared with anything; the test checks two pixels.
        WindowComposeNow();
        ScreenSavePng(path);
        HWND dlg = Log().dialog;
        // The controls start at least 5 dialog units from the left edge, so a point 2 pixels in
        // shows bare dialog background.
        POINT p = At(dlg, 2, 80);
        face = ScreenReadPixel(p.x, p.y);
        RECT er;
        GetWindowRect(GetDlgItem(dlg, kName), &er);
        // Counted inwards from the bottom right corner: far enough to miss the border, and well to
        // the right of the short text, so the pixel shows the box's background.
        editInside = ScreenReadPixel(er.right - 4, er.bottom - 3);
        Key(VK_ESCAPE);
    });
    DialogBoxIndirectParam(nullptr, b.Get(), g_owner, TestDlgProc, 0);
    EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(editInside, GetSysColor(COLOR_WINDOW));
}

}  // namespace
