// FloatEdit as a child of a plain window: creation and layout, what a read
// of the value gives for every kind of entry, the messages it shows, blank
// fields, arrow steps and keys, formats and the change notifications.
#include <cmath>
#include <string>
#include <vector>

#include "controls/float_edit.h"
#include "controls/number_parse.h"
#include "controls_fixture.h"
#include "platform/controls.h"

namespace {

using FloatEdit = ControlsTest;

// Checks the FloatEdit control by itself, through the CC_Flt calls, its child windows and the
// state FloatEditStateOf returns. Most tests create a field, set its format, range and value,
// replace its text, and then compare what a read returns with what the field shows and which boxes
// appeared. A read returns 1 for an accepted change, 0 for an untouched field, and -1 when the
// entry was blank or could not be used. Setting a value clears the changed mark, so it has to come
// before the typing. Later tests cover stepping, focus, formats, misuse on other windows and
// failed creation.
TEST_F(FloatEdit, StartsAtZeroWithArrowsLaidOutAtTheRight) {
    HWND c = Control("FloatEdit", CCS_UPDOWN | CCS_BORDER, 77, 10, 10, 100, 21);
    ASSERT_NE(c, nullptr);
    HWND edit = EditOf(c);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(TextOf(edit), "0.000000");
    DWORD sel = (DWORD)SendMessage(edit, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), 8) << "the shown value is selected";

    FloatEditState *st = FloatEditStateOf(c);
    ASSERT_NE(st, nullptr);
    struct Child {
        HWND hwnd;
        // The arrows take 18 pixels at the right, leaving the edit box 100 - 18 = 82. Each is 21 /
        // 2 = 10 high, one set against the top and one against the bottom, so the odd row in the
        // middle belongs to neither.
        RECT expected;  // in the control's client coordinates
    } children[] = {
        {edit, {0, 0, 82, 21}},
        {st->Children.UpButton, {82, 0, 100, 10}},
        {st->Children.DownButton, {82, 11, 100, 21}},
    };
    for (const Child &p : children) {
        RECT r;
        GetWindowRect(p.hwnd, &r);
        // Treats the RECT as two points and turns its corners from screen into client coordinates.
        MapWindowPoints(nullptr, c, reinterpret_cast<POINT *>(&r), 2);
        EXPECT_EQ(r.left, p.expected.left);
        EXPECT_EQ(r.top, p.expected.top);
        EXPECT_EQ(r.right, p.expected.right);
        EXPECT_EQ(r.bottom, p.expected.bottom);
    }
    // A resize keeps the arrows at the right edge.
    MoveWindow(c, 10, 10, 60, 30, TRUE);
    RECT r;
    GetWindowRect(st->Children.DownButton, &r);
    MapWindowPoints(nullptr, c, reinterpret_cast<POINT *>(&r), 2);
    EXPECT_EQ(r.left, 42);
    EXPECT_EQ(r.top, 15);
    EXPECT_EQ(r.bottom, 30);
    GetWindowRect(edit, &r);
    EXPECT_EQ(r.right - r.left, 42);

    // Neither output starts with a value the read could give, so a call that wrote nothing would
    // be noticed.
    int status = -9;
    float v = -9;
    EXPECT_EQ(CC_FltGetValue(c, &status, &v), 0);
    EXPECT_EQ(status, CCE_OK);
    EXPECT_EQ(v, 0.0f);
    float lo = 0, hi = 0;
    CC_FltGetRange(c, &lo, &hi);
    // A new field has no bounds until CC_FltSetRange gives it some.
    EXPECT_TRUE(std::isinf(lo) && lo < 0);
    EXPECT_TRUE(std::isinf(hi) && hi > 0);
}

TEST_F(FloatEdit, WithoutArrowsTheEditBoxFillsTheControl) {
    HWND c = Control("FloatEdit", CCS_BORDER, 77, 10, 10, 100, 21);
    FloatEditState *st = FloatEditStateOf(c);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->Children.UpButton, nullptr);
    RECT r;
    GetWindowRect(EditOf(c), &r);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(GetDlgCtrlID(EditOf(c)), 77) << "the edit box carries the control's id";
}

// One row of the read table: the entry typed over a field that holds 42, and all that the read
// must leave behind. value and valueAfter are separate because a read does not always store what
// it returns: a valid 55 goes to the caller while the control's Value stays 42.
struct ReadCase {
    const char *what;
    DWORD style;
    float min, max;
    const char *typed;
    LRESULT result;
    // A substituted value still reports CCE_OK when the style is plain; the specific codes appear
    // with CCS_WARPONERROR.
    int status;
    float value;        // what the caller receives
    float valueAfter;   // the control's Value afterwards
    const char *shown;  // the edit text afterwards
    const char *box;    // the one message box, or null
    const char *caption;
};

// Without CCS_WARPONERROR a bad entry is replaced in the text and in Value. With it, the caller
// receives the same substitute, but Value stays 42 and the wrong text is left for the user to
// mend; a blank entry is the exception and shows 42 again. 1e99999 counts as above the maximum
// rather than as no number, while 0e400 is plain zero and is accepted.
const ReadCase kReadCases[] = {
    {"valid entry", 0, 0, 100, " 55 ", 1, CCE_OK, 55, 42, " 55 ", nullptr, nullptr},
    {"above the maximum", 0, 0, 100, "150", -1, CCE_OK, 100, 100, "100",
     "Value of field 'Width' is above allowable maximum; field\nmaximum (100) has been "
     "substituted.",
     "Warning!"},
    {"below the minimum", 0, 0, 100, "-5", -1, CCE_OK, 0, 0, "0",
     "Value of field 'Width' is below allowable minimum; field\nminimum (0) has been substituted.",
     "Warning!"},
    {"not a number", 0, 0, 100, "abc", -1, CCE_OK, 42, 42, "42",
     "Value of field 'Width' is not a number; the default\nvalue (42) has been substituted.",
     "Warning!"},
    {"blank", 0, 0, 100, "   ", -1, CCE_OK, 42, 42, "42",
     "Field 'Width' was left blank; the default\nvalue (42) has been substituted.", "Warning!"},
    {"nan refused", 0, 0, 100, "nan", -1, CCE_OK, 42, 42, "42",
     "Value of field 'Width' is not a number; the default\nvalue (42) has been substituted.",
     "Warning!"},
    {"infinity against a finite range", 0, 0, 100, "inf", -1, CCE_OK, 100, 100, "100",
     "Value of field 'Width' is above allowable maximum; field\nmaximum (100) has been "
     "substituted.",
     "Warning!"},
    {"huge exponent", 0, 0, 100, "1e99999", -1, CCE_OK, 100, 100, "100",
     "Value of field 'Width' is above allowable maximum; field\nmaximum (100) has been "
     "substituted.",
     "Warning!"},
    {"zero with a huge exponent", 0, -1, 100, "0e400", 1, CCE_OK, 0, 42, "0e400", nullptr, nullptr},
    {"error box: above", CCS_WARPONERROR, 0, 100, "150", -1, CCE_ABOVEMAX, 100, 42, "150",
     "Value of field 'Width' must be between\n0 and 100.", "Error!"},
    {"error box: below", CCS_WARPONERROR, 0, 100, "-1", -1, CCE_BELOWMIN, 0, 42, "-1",
     "Value of field 'Width' must be between\n0 and 100.", "Error!"},
    {"error box: not a number", CCS_WARPONERROR, 0, 100, "1e+", -1, CCE_NOTNUMBER, 42, 42, "1e+",
     "Field 'Width' must contain a valid floating point number.", "Error!"},
    {"error box: blank", CCS_WARPONERROR, 0, 100, "", -1, CCE_BLANK, 42, 42, "42",
     "Field 'Width' was left blank; the default\nvalue (42) has been substituted.", "Error!"},
};

TEST_F(FloatEdit, ReadingAnEntryGivesAValueAStatusAndAtMostOneBox) {
    for (const ReadCase &c : kReadCases) {
        SCOPED_TRACE(c.what);
        MessageBoxHistoryClear();
        HWND ctl = Control("FloatEdit", c.style);
        // \"%g\" keeps the shown numbers short, \"100\" and not \"100.000000\", as the table
        // expects.
        CC_FltSetFormat(ctl, "%g");
        CC_FltSetName(ctl, "Width");
        CC_FltSetRange(ctl, c.min, c.max);
        // Comes after the range, which holds 42 in every row, and before the typing, so the entry
        // is what marks the field as changed.
        CC_FltSetValue(ctl, 42, 0);
        Type(ctl, c.typed);
        int status = -9;
        float v = -9;
        EXPECT_EQ(CC_FltGetValue(ctl, &status, &v), c.result);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(FloatEditStateOf(ctl)->Value, c.valueAfter);
        EXPECT_EQ(TextOf(EditOf(ctl)), c.shown);
        const std::vector<MessageBoxRecord> &boxes = MessageBoxHistory();
        if (!c.box) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, c.caption);
            // The caption decides the icon: an error box carries the error icon, a warning the
            // information icon.
            UINT icon = std::string(c.caption) == "Error!" ? MB_ICONERROR : MB_ICONINFORMATION;
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, icon);
            EXPECT_EQ(boxes[0].type & MB_MODEMASK, MB_TASKMODAL);
        }
        // The next row creates a control with the same id and place, so this one has to go first.
        DestroyWindow(ctl);
    }
}

// The read happens while another field has the focus. With CCS_WARPONERROR the focus moves to the
// faulty field, and its one character is selected so that typing replaces it.
TEST_F(FloatEdit, AnErrorBoxPutsTheFocusBackInTheFieldWithItsTextSelected) {
    HWND ctl = Control("FloatEdit", CCS_WARPONERROR);
    HWND other = Control("FloatEdit", 0, 78, 10, 40);
    CC_FltSetRange(ctl, 0, 1);
    Type(ctl, "5");
    SetFocus(other);
    float v;
    int s;
    EXPECT_EQ(CC_FltGetValue(ctl, &s, &v), -1);
    EXPECT_EQ(GetFocus(), EditOf(ctl));
    DWORD sel = (DWORD)SendMessage(EditOf(ctl), EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), 1);
}

// Six decimals cannot hold 1/3, and parsing \"0.333333\" would give a slightly different float. As
// long as the text equals what the control itself wrote, the read returns the stored value, so
// reading and writing back does not wear it down.
TEST_F(FloatEdit, TheUntouchedShownTextStandsForTheExactValue) {
    HWND ctl = Control("FloatEdit", 0);
    const float third = 1.0f / 3;
    CC_FltSetValue(ctl, third, 0);
    ASSERT_EQ(TextOf(EditOf(ctl)), "0.333333");
    // Setting the same text again marks the field changed but not its value.
    Type(ctl, "0.333333");
    int s;
    float v = 0;
    EXPECT_EQ(CC_FltGetValue(ctl, &s, &v), 1);
    EXPECT_EQ(v, third);
    // A null value pointer only asks whether the field was changed.
    EXPECT_EQ(CC_FltGetValue(ctl, &s, nullptr), 1);
    CC_FltSetValue(ctl, 2, 0);
    EXPECT_EQ(CC_FltGetValue(ctl, &s, nullptr), 0);
}

// With CCS_ALLOWNANINPUT the word NaN passes although no range contains it. Infinity gets no such
// exception: -inf falls below the minimum and becomes 0, just as 2 becomes 1.
TEST_F(FloatEdit, NaNIsAcceptedWhateverTheRangeOnlyWhenAllowed) {
    HWND ctl = Control("FloatEdit", CCS_ALLOWNANINPUT);
    CC_FltSetRange(ctl, 0, 1);
    struct Case {
        const char *typed;
        LRESULT result;
        bool nan;
        float value;
    } cases[] = {
        {"NaN", 1, true, 0}, {"2", -1, false, 1}, {"-inf", -1, false, 0}, {"0.5", 1, false, 0.5f}};
    for (const Case &c : cases) {
        Type(ctl, c.typed);
        int s;
        float v = -9;
        EXPECT_EQ(CC_FltGetValue(ctl, &s, &v), c.result) << c.typed;
        // NaN compares unequal to itself, so an equality check could not confirm it.
        if (c.nan)
            EXPECT_TRUE(std::isnan(v)) << c.typed;
        else
            EXPECT_EQ(v, c.value) << c.typed;
    }
    CC_FltSetValue(ctl, FloatNaN, 0);
    EXPECT_EQ(TextOf(EditOf(ctl)), "NaN");
}

// With CCS_ALLOWBLANK an empty field is an answer and not a mistake: the read returns -1 with
// CCE_BLANK, shows no box and leaves the caller's value alone. Callers must look at the status
// before they use the value.
TEST_F(FloatEdit, ABlankFieldReadsAsBlankWithoutAMessage) {
    HWND ctl = Control("FloatEdit", CCS_ALLOWBLANK);
    EXPECT_EQ(TextOf(EditOf(ctl)), "") << "a new blank-allowing field starts blank";
    int s = -9;
    float v = 7;
    EXPECT_EQ(CC_FltGetValue(ctl, &s, &v), -1);
    EXPECT_EQ(s, CCE_BLANK);
    EXPECT_EQ(v, 7.0f) << "the value is left unwritten";

    CC_FltSetValue(ctl, 3, 0);
    EXPECT_EQ(TextOf(EditOf(ctl)), "3.000000");
    EXPECT_EQ(CC_FltGetValue(ctl, &s, &v), 0);
    EXPECT_EQ(v, 3.0f);
    // The last argument asks for a blank field, so the 3 is not shown.
    CC_FltSetValue(ctl, 3, 1);
    EXPECT_EQ(TextOf(EditOf(ctl)), "");
    Type(ctl, "4");
    EXPECT_EQ(CC_FltGetValue(ctl, &s, &v), 1);
    EXPECT_EQ(v, 4.0f);
    Type(ctl, "");
    EXPECT_EQ(CC_FltGetValue(ctl, &s, &v), -1);
    EXPECT_EQ(s, CCE_BLANK);
    EXPECT_TRUE(MessageBoxHistory().empty());

    // Without the style the blank flag is ignored.
    HWND plain = Control("FloatEdit", 0, 78);
    CC_FltSetValue(plain, 5, 1);
    EXPECT_EQ(TextOf(EditOf(plain)), "5.000000");
}

TEST_F(FloatEdit, ArrowCommandsStepWithinTheRangeAndNotify) {
    HWND ctl = Control("FloatEdit", CCS_UPDOWN | CCS_NOTIFYONCHANGE);
    CC_FltSetFormat(ctl, "%g");
    CC_FltSetRange(ctl, 0, 1);
    CC_FltSetValue(ctl, 0.95f, 0);
    struct Step {
        int command;
        int code;
        const char *typedFirst;  // null: leave the field as it is
        const char *shown;
    } steps[] = {
        {CC_UP_COMMAND, ABN_STEP, nullptr, "1"},
        {CC_UP_COMMAND, ABN_REPEAT, nullptr, "1"},
        {CC_DOWN_COMMAND, ABN_STEP, nullptr, "0.9"},
        {CC_UP_COMMAND, ABN_STEP, "0.35", "0.4"},
        {CC_DOWN_COMMAND, ABN_REPEAT, "0.35", "0.3"},
        // A wrong entry steps from the value the control holds.
        {CC_DOWN_COMMAND, ABN_STEP, "zzz", "0.2"},
        {CC_DOWN_COMMAND, ABN_STEP, "0.05", "0"},
        {CC_DOWN_COMMAND, ABN_STEP, nullptr, "0"},
    };
    for (const Step &s : steps) {
        if (s.typedFirst) Type(ctl, s.typedFirst);
        // Cleared after the typing, so the single notice counted below is the step's own.
        HostCommands().clear();
        // The field receives the same WM_COMMAND its arrow button would send, which tests stepping
        // without the mouse or the clock.
        SendMessage(ctl, WM_COMMAND, MAKEWPARAM(s.command, s.code), 0);
        EXPECT_EQ(TextOf(EditOf(ctl)), s.shown);
        ASSERT_EQ(HostCommands().size(), 1u);
        EXPECT_EQ(HostCommands()[0].id, 77);
        EXPECT_EQ(HostCommands()[0].code, CCN_CHANGED);
        // Unlike a bare arrow button, which sends 0, the field passes its own handle in lParam.
        EXPECT_EQ(HostCommands()[0].lParam, (LPARAM)ctl);
    }
    EXPECT_TRUE(MessageBoxHistory().empty()) << "stepping never warns";
    int st;
    float v;
    EXPECT_EQ(CC_FltGetValue(ctl, &st, nullptr), 1) << "a step marks the field changed";
    CC_FltGetValue(ctl, &st, &v);
    EXPECT_EQ(v, 0.0f);

    CC_FltSetStep(ctl, 0.25f);
    CC_FltSetValue(ctl, 0.5f, 0);
    SendMessage(ctl, WM_COMMAND, MAKEWPARAM(CC_UP_COMMAND, ABN_STEP), 0);
    EXPECT_EQ(TextOf(EditOf(ctl)), "0.75");
}

// Up, up and down from 2 end at 3, so this field without a range steps by 1, although no step was
// set here either.
TEST_F(FloatEdit, UpAndDownKeysStepOnlyWithArrows) {
    HWND arrows = Control("FloatEdit", CCS_UPDOWN, 77);
    HWND plain = Control("FloatEdit", 0, 78, 10, 40);
    for (HWND c : {arrows, plain}) {
        CC_FltSetFormat(c, "%g");
        CC_FltSetValue(c, 2, 0);
    }
    SetFocus(arrows);
    EXPECT_EQ(GetFocus(), EditOf(arrows)) << "the focus goes on to the edit box";
    Key(VK_UP);
    Key(VK_UP);
    Key(VK_DOWN);
    EXPECT_EQ(TextOf(EditOf(arrows)), "3");
    SetFocus(plain);
    // Without CCS_UPDOWN the key changes nothing and the 2 stays.
    Key(VK_UP);
    EXPECT_EQ(TextOf(EditOf(plain)), "2");
    // Other keys still reach the edit box.
    Key(VK_END);
    Text("5");
    EXPECT_EQ(TextOf(EditOf(plain)), "25");
}

// The notice needs both a changed entry and CCS_NOTIFYONCHANGE. The first round leaves the field
// unchanged, the second changes it, and the last changes a field that lacks the style.
TEST_F(FloatEdit, LeavingAChangedFieldNotifiesTheDialog) {
    HWND ctl = Control("FloatEdit", CCS_NOTIFYONCHANGE);
    HWND other = Control("FloatEdit", 0, 78, 10, 40);
    SetFocus(ctl);
    SetFocus(other);
    EXPECT_TRUE(HostCommands().empty()) << "unchanged: no notice";
    SetFocus(ctl);
    Type(ctl, "12");
    SetFocus(other);
    ASSERT_EQ(HostCommands().size(), 1u);
    EXPECT_EQ(HostCommands()[0].code, CCN_CHANGED);
    HostCommands().clear();
    HWND quiet = Control("FloatEdit", 0, 79, 10, 70);
    SetFocus(quiet);
    Type(quiet, "3");
    SetFocus(other);
    EXPECT_TRUE(HostCommands().empty()) << "without CCS_NOTIFYONCHANGE";
}

TEST_F(FloatEdit, FormatsApplyAtOnceAndAWrongKindIsRefused) {
    HWND ctl = Control("FloatEdit", 0);
    CC_FltSetValue(ctl, FloatPlusInfinity, 0);
    EXPECT_EQ(TextOf(EditOf(ctl)), "Inf");
    // A new format redraws the value at once. Infinity is written as a word, but the width of 6
    // still applies and puts three blanks before it.
    CC_FltSetFormat(ctl, "%6.2f");
    EXPECT_EQ(TextOf(EditOf(ctl)), "   Inf");
    CC_FltSetValue(ctl, 1.25f, 0);
    EXPECT_EQ(TextOf(EditOf(ctl)), "  1.25");
    // A string or an integer conversion does not fit a float, so both are refused and the earlier
    // format stays in force.
    CC_FltSetFormat(ctl, "%s");
    CC_FltSetFormat(ctl, "%d");
    EXPECT_STREQ(FloatEditStateOf(ctl)->Format, "%6.2f");
    // Longer than 15 characters: cut, and refused when the cut breaks it.
    CC_FltSetFormat(ctl, "value is now %4.2f");
    EXPECT_STREQ(FloatEditStateOf(ctl)->Format, "%6.2f");
    // A long name is cut and not refused: 63 of the 100 characters remain.
    CC_FltSetName(ctl, std::string(100, 'n').c_str());
    EXPECT_EQ(std::string(FloatEditStateOf(ctl)->Name), std::string(63, 'n'));
}

// The edit box and the arrows are windows of their own, so the control has to pass on its enabled
// state, and the edit box must be given the font it is to draw with.
TEST_F(FloatEdit, EnablingAndFontReachTheChildWindows) {
    HWND ctl = Control("FloatEdit", CCS_UPDOWN);
    FloatEditState *st = FloatEditStateOf(ctl);
    EnableWindow(ctl, FALSE);
    EXPECT_FALSE(IsWindowEnabled(st->Children.EditWindow));
    EXPECT_FALSE(IsWindowEnabled(st->Children.UpButton));
    EXPECT_FALSE(IsWindowEnabled(st->Children.DownButton));
    EnableWindow(ctl, TRUE);
    EXPECT_TRUE(IsWindowEnabled(st->Children.EditWindow));
    EXPECT_TRUE(IsWindowEnabled(st->Children.DownButton));
    HFONT font = (HFONT)GetStockObject(SYSTEM_FONT);
    SendMessage(ctl, WM_SETFONT, (WPARAM)font, FALSE);
    EXPECT_EQ((HFONT)SendMessage(st->Children.EditWindow, WM_GETFONT, 0, 0), font);
}

// The calls check the kind of window before they touch its state. Three calls go to a wrong
// window, and each raises one box in call order and changes nothing: the IntegerEdit keeps 9, the
// FloatEdit keeps 0, and v keeps -1 after the read on the host.
TEST_F(FloatEdit, CallsOnAWindowOfAnotherClassOnlyComplain) {
    HWND integer = Control("IntegerEdit", 0);
    HWND flt = Control("FloatEdit", 0, 78);
    CC_IntSetValue(integer, 9);
    CC_FltSetValue(integer, 2.5f, 0);
    int s;
    float v = -1;
    EXPECT_EQ(CC_FltGetValue(host, &s, &v), 0);
    EXPECT_EQ(v, -1.0f);
    CC_IntSetValue(flt, 4);
    std::vector<std::string> expected = {"CC_Flt... routine called with non-FloatEdit field.",
                                         "CC_Flt... routine called with non-FloatEdit field.",
                                         "CC_Int... routine called with non-IntegerEdit field."};
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_EQ(MessageBoxHistory()[0].caption, "Error!");
    EXPECT_EQ(TextOf(EditOf(integer)), "9");
    EXPECT_EQ(TextOf(EditOf(flt)), "0.000000");
}

}  // namespace

namespace {

// When a part cannot be made the control does not exist and nothing of it
// is left behind (the sanitizer build checks for leaks).
TEST_F(FloatEdit, CreationFailsWholeWhenAnArrowCannotBeMade) {
    // Taking the button class away makes the creation of an arrow fail, and with it the creation
    // of the field that needs it.
    ASSERT_TRUE(UnregisterClass("ArrowBtn", CC_Instance()));
    HWND withArrows = Control("FloatEdit", CCS_UPDOWN);
    HWND intWithArrows = Control("IntegerEdit", CCS_UPDOWN, 78);
    HWND button =
        ArrowBtnCreate(host, 50, 0, 10, CC_UP_COMMAND, CC_UP_COMMAND + 1, CC_UP_COMMAND + 2);
    HWND plain = Control("FloatEdit", 0, 79);
    // The class must be back before the test ends, because the fixture registers the classes once
    // per process and later tests need it.
    ASSERT_EQ(ArrowBtnRegister(), 1);
    EXPECT_EQ(withArrows, nullptr);
    EXPECT_EQ(intWithArrows, nullptr);
    EXPECT_EQ(button, nullptr);
    EXPECT_NE(plain, nullptr) << "a field without arrows needs no button";
    // Counts the host's direct children. Four creations were tried and the plain field alone
    // succeeded, so any further child would be left over from a failed one.
    int children = 0;
    for (HWND w = GetWindow(host, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, 1) << "no half-made field or button is left";
    // With the class registered again, a field with arrows can be created as before.
    EXPECT_NE(Control("FloatEdit", CCS_UPDOWN, 80), nullptr);
}

}  // namespace
