// IntegerEdit as a child of a plain window: reading entries, its messages,
// steps at the bounds, and the saturation of entries beyond 32 bits.
#include <climits>
#include <string>
#include <vector>

#include "controls/integer_edit.h"
#include "controls_fixture.h"
#include "platform/controls.h"

namespace {

using IntegerEdit = ControlsTest;

// An untouched control returns 0 from CC_IntGetValue, while the typed entries in the table further
// down give 1 or -1.
TEST_F(IntegerEdit, StartsAtZeroWithTheFullRange) {
    HWND c = Control("IntegerEdit", CCS_UPDOWN);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(TextOf(EditOf(c)), "0");
    int lo = 0, hi = 0;
    CC_IntGetRange(c, &lo, &hi);
    EXPECT_EQ(lo, INT_MIN);
    EXPECT_EQ(hi, INT_MAX);
    // Starting from -9 shows that the call writes the value itself: had it left v alone, the check
    // against 0 would fail.
    int s = -9, v = -9;
    EXPECT_EQ(CC_IntGetValue(c, &s, &v), 0);
    EXPECT_EQ(s, CCE_OK);
    EXPECT_EQ(v, 0);
}

struct ReadCase {
    const char *typed;
    DWORD style;
    // 1 when the entry is taken as typed, -1 when a substitute value is given back.
    LRESULT result;
    // Stays CCE_OK for a substitution made without CCS_WARPONERROR, so there only the result tells
    // that one took place. With that style the failing rows carry a specific code.
    int status;
    int value;
    // Text left in the edit box after the read. An accepted entry keeps its spaces and plus sign
    // instead of being reprinted with the format.
    const char *shown;
    // Expected message text, or nullptr when no box may appear.
    const char *box;
};

// The numbers in these messages follow the field's "%4d", hence two spaces before 42 and one
// before 100. A different format in the test needs different strings here.
const char kNotInteger[] =
    "Value of field 'Count' is not an integer; the default\nvalue (  42) has been substituted.";
const char kAbove[] = "Value of field 'Count' is above allowable maximum; field\nmaximum ( 100) "
                      "has been substituted.";
const char kBelow[] = "Value of field 'Count' is below allowable minimum; field\nminimum (  -5) "
                      "has been substituted.";

// The rows depend on the test's setup: format "%4d", range -5 to 100, value 42. Unreadable or
// blank text gives 42, a number out of range gives the nearer bound. 4294967338 is 2^32 + 42, so
// cutting it to 32 bits would yield a plausible 42 instead of 100. With CCS_WARPONERROR the bad
// text stays in the box, except for a blank, which is overwritten with "  42" and still reports
// CCE_BLANK.
const ReadCase kReadCases[] = {
    {"-5", 0, 1, CCE_OK, -5, "-5", nullptr},
    {"+5", 0, 1, CCE_OK, 5, "+5", nullptr},
    {"  7  ", 0, 1, CCE_OK, 7, "  7  ", nullptr},
    {"-", 0, 1, CCE_OK, 0, "-", nullptr},
    {"5-", 0, -1, CCE_OK, 42, "  42", kNotInteger},
    {"--5", 0, -1, CCE_OK, 42, "  42", kNotInteger},
    {"1.0", 0, -1, CCE_OK, 42, "  42", kNotInteger},
    {"1e3", 0, -1, CCE_OK, 42, "  42", kNotInteger},
    {"101", 0, -1, CCE_OK, 100, " 100", kAbove},
    {"-6", 0, -1, CCE_OK, -5, "  -5", kBelow},
    // Beyond 32 bits: saturated, so reported against the range, not wrapped.
    {"4294967338", 0, -1, CCE_OK, 100, " 100", kAbove},
    {"99999999999999999999", 0, -1, CCE_OK, 100, " 100", kAbove},
    {"-99999999999999999999", 0, -1, CCE_OK, -5, "  -5", kBelow},
    {"", 0, -1, CCE_OK, 42, "  42",
     "Field 'Count' was left blank; the default\nvalue (  42) has been substituted."},
    {"x", CCS_WARPONERROR, -1, CCE_NOTNUMBER, 42, "x",
     "Field 'Count' must contain an integer value."},
    {"500", CCS_WARPONERROR, -1, CCE_ABOVEMAX, 100, "500",
     "Value of field 'Count' must be between   -5 and  100."},
    {"-500", CCS_WARPONERROR, -1, CCE_BELOWMIN, -5, "-500",
     "Value of field 'Count' must be between   -5 and  100."},
    {" ", CCS_WARPONERROR, -1, CCE_BLANK, 42, "  42",
     "Field 'Count' was left blank; the default\nvalue (  42) has been substituted."},
};

TEST_F(IntegerEdit, ReadingAnEntryGivesAValueAStatusAndAtMostOneBox) {
    for (const ReadCase &c : kReadCases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // The history carries over between rows, so an earlier box would upset the count of one.
        MessageBoxHistoryClear();
        HWND ctl = Control("IntegerEdit", c.style);
        CC_IntSetFormat(ctl, "%4d");
        CC_IntSetName(ctl, "Count");
        CC_IntSetRange(ctl, -5, 100);
        // Also fixes the default: 42 is what an unreadable entry falls back to.
        CC_IntSetValue(ctl, 42);
        Type(ctl, c.typed);
        int s = -9, v = -9;
        EXPECT_EQ(CC_IntGetValue(ctl, &s, &v), c.result);
        EXPECT_EQ(s, c.status);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(TextOf(EditOf(ctl)), c.shown);
        if (c.box) {
            // Must be an ASSERT, since the next lines index element 0.
            ASSERT_EQ(MessageBoxHistory().size(), 1u);
            EXPECT_EQ(MessageBoxHistory()[0].text, c.box);
            // The caption follows the style alone, so the blank row with CCS_WARPONERROR says
            // "Error!" above a text about substitution.
            EXPECT_EQ(MessageBoxHistory()[0].caption,
                      c.style & CCS_WARPONERROR ? "Error!" : "Warning!");
        } else {
            EXPECT_TRUE(MessageBoxHistory().empty());
        }
        DestroyWindow(ctl);
    }
}

// Typing exactly the padded text already on display still counts as an entry: the result is 1, not
// the 0 of an untouched control.
TEST_F(IntegerEdit, TheShownTextIsComparedBeforeTrimming) {
    HWND ctl = Control("IntegerEdit", 0);
    CC_IntSetFormat(ctl, "%4d");
    CC_IntSetValue(ctl, 12);
    ASSERT_EQ(TextOf(EditOf(ctl)), "  12");
    Type(ctl, "  12");
    int s, v;
    EXPECT_EQ(CC_IntGetValue(ctl, &s, &v), 1);
    EXPECT_EQ(v, 12);
}

TEST_F(IntegerEdit, StepsByOneAndStopsAtTheBounds) {
    HWND ctl = Control("IntegerEdit", CCS_UPDOWN);
    CC_IntSetRange(ctl, 0, 3);
    CC_IntSetValue(ctl, 2);
    struct Step {
        int command;
        const char *shown;
    } steps[] = {{CC_UP_COMMAND, "3"},   {CC_UP_COMMAND, "3"},   {CC_DOWN_COMMAND, "2"},
                 {CC_DOWN_COMMAND, "1"}, {CC_DOWN_COMMAND, "0"}, {CC_DOWN_COMMAND, "0"}};
    for (const Step &s : steps) {
        // The low word names the arrow and the high word carries the notification code, the usual
        // WM_COMMAND layout for a child control.
        SendMessage(ctl, WM_COMMAND, MAKEWPARAM(s.command, ABN_STEP), 0);
        EXPECT_EQ(TextOf(EditOf(ctl)), s.shown);
    }
    EXPECT_TRUE(HostCommands().empty()) << "no CCS_NOTIFYONCHANGE";
    // At the ends of the int range itself.
    CC_IntSetRange(ctl, INT_MIN, INT_MAX);
    // INT_MAX + 1 would overflow a signed int, so the bound has to be tested before adding.
    // INT_MIN below is the mirror case.
    CC_IntSetValue(ctl, INT_MAX);
    SendMessage(ctl, WM_COMMAND, MAKEWPARAM(CC_UP_COMMAND, ABN_REPEAT), 0);
    EXPECT_EQ(TextOf(EditOf(ctl)), "2147483647");
    CC_IntSetValue(ctl, INT_MIN);
    SendMessage(ctl, WM_COMMAND, MAKEWPARAM(CC_DOWN_COMMAND, ABN_REPEAT), 0);
    EXPECT_EQ(TextOf(EditOf(ctl)), "-2147483648");
    // A step message is not the IntegerEdit's: it steps by 1 still.
    float step = 5;
    // The 5 must have no effect: the next step goes from 10 to 11, not 15.
    SendMessage(ctl, CCM_SETSTEP, 0, (LPARAM)&step);
    CC_IntSetValue(ctl, 10);
    SendMessage(ctl, WM_COMMAND, MAKEWPARAM(CC_UP_COMMAND, ABN_STEP), 0);
    EXPECT_EQ(TextOf(EditOf(ctl)), "11");
}

TEST_F(IntegerEdit, AFormatOfTheWrongKindIsRefused) {
    HWND ctl = Control("IntegerEdit", 0);
    CC_IntSetValue(ctl, 7);
    CC_IntSetFormat(ctl, "%f");
    CC_IntSetFormat(ctl, "%s");
    // "%ld" reads a long, not an int, so it is refused although it prints integers.
    CC_IntSetFormat(ctl, "%ld");
    EXPECT_STREQ(IntegerEditStateOf(ctl)->Format, "%d");
    EXPECT_EQ(TextOf(EditOf(ctl)), "7");
    // An accepted format redraws the current value at once, with no new CC_IntSetValue.
    CC_IntSetFormat(ctl, "%03d");
    EXPECT_EQ(TextOf(EditOf(ctl)), "007");
}

}  // namespace
