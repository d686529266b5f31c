// "IntegerEdit": a child window holding a 32-bit signed integer in an edit
// box, with a range, a printf format, a field name for its messages and,
// with CCS_UPDOWN, arrow buttons that step by 1.
#include "controls/integer_edit.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "controls/control_library.h"
#include "controls/number_format.h"
#include "controls/number_parse.h"
#include "controls/number_step.h"
#include "controls/numeric_edit_proc.h"

namespace {

// Supplies NumericEditProc with what is particular to integers. All members are static, so what a
// window remembers lives in its IntegerEditState.
struct IntegerEditKind {
    using State = IntegerEditState;
    using Value = int32_t;
    static constexpr char ClassName[] = "IntegerEdit";
    static constexpr char Family[] = "CC_Int";
    static constexpr uint16_t Magic = INTEGER_EDIT_MAGIC;
    static constexpr char MustContain[] = "an integer value";
    static constexpr char IsNot[] = "an integer";
    static constexpr char BetweenBreak[] = " ";

    static std::string Printed(const IntegerEditState *st, int v) {
        char text[128];
        FormatIntValue(st->Format, v, text, sizeof text);
        return text;
    }

    // Setting the text makes the edit box send EN_CHANGE, and NumericEditCommand then sets
    // Modified. The flag is therefore cleared last; cleared earlier, each value shown would count
    // as the user's entry.
    static void ShowValue(IntegerEditState *st) {
        FormatIntValue(st->Format, st->Value, st->Shown, sizeof st->Shown);
        NumericEditSetText(st->Children, st->Shown, true);
        st->Modified = false;
    }

    // Text equal to Shown gives back Value without parsing, so a format with extra text works:
    // "%d%%" shows 50 as "50%", which IntegerParse would refuse. The comparison must come before
    // TrimSpaces, which cuts the text in place.
    static NumericEntry<int32_t> ReadEntry(const IntegerEditState *st) {
        char text[kEditTextSize];
        NumericEditReadText(st->Children, text);
        if (std::strcmp(text, st->Shown) == 0) return {st->Value, CCE_OK, true};
        const char *s = TrimSpaces(text);
        if (!*s) return {st->Value, CCE_BLANK, false};
        // 64 bits keep an oversized entry apart from the range: "5000000000" saturates to
        // 4294967296 and so is above even a Max of INT32_MAX. Past both checks the value fits
        // int32_t.
        int64_t v;
        if (!IntegerParse(s, &v)) return {st->Value, CCE_NOTNUMBER, false};
        if (v < st->Min) return {st->Min, CCE_BELOWMIN, false};
        if (v > st->Max) return {st->Max, CCE_ABOVEMAX, false};
        return {(int32_t)v, CCE_OK, true};
    }

    // An IntegerEdit always holds a number.
    static bool Blank(const IntegerEditState *) { return false; }

    // There is no blank integer field: the flag is not looked at.
    static void SetValue(IntegerEditState *st, int value, bool) {
        st->Value = value;
        ShowValue(st);
        st->Modified = false;
    }

    // The sum is made in 64 bits and then limited: with Max 10, 9 steps to 10 and 10 stays 10.
    static int StepUp(const IntegerEditState *st, int x) { return IntegerStepUp(x, st->Max); }
    static int StepDown(const IntegerEditState *st, int x) { return IntegerStepDown(x, st->Min); }

    static bool FormatFits(const char *format) { return FormatTakesOneInt(format); }

    // None: CCM_SETSTEP gets the default handling, since an IntegerEdit
    // always steps by 1.
    static bool OwnMessage(IntegerEditState *, UINT, WPARAM, LPARAM) { return false; }

    static LRESULT Create(HWND hwnd, const CREATESTRUCT *cs) {
        IntegerEditState *st = new (std::nothrow) IntegerEditState{};
        if (!st) return -1;
        // Stored before the children exist, so that messages they send during creation find the
        // state. From here on WM_NCDESTROY frees it, which is why the failure return below does
        // not delete it.
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(st));
        DWORD style = (DWORD)cs->style;
        st->Magic = INTEGER_EDIT_MAGIC;
        st->ErrorBoxes = style & CCS_WARPONERROR;
        st->Notify = style & CCS_NOTIFYONCHANGE;
        st->UpDown = style & CCS_UPDOWN;
        st->Value = 0;
        st->Min = INT32_MIN;
        st->Max = INT32_MAX;
        std::snprintf(st->Format, sizeof st->Format, "%s", "%d");
        std::snprintf(st->Name, sizeof st->Name, "%s", "Unnamed_Field");
        if (!NumericEditCreateChildren(hwnd, style, &st->Children)) return -1;
        ShowValue(st);
        return 0;
    }
};

}  // namespace

IntegerEditState *IntegerEditStateOf(HWND control) {
    return NumericEditStateOf<IntegerEditKind>(control);
}

int IntegerEditRegister() { return NumericEditRegister<IntegerEditKind>(); }
