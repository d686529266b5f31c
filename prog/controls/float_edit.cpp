// "FloatEdit": a child window holding a 32-bit float in an edit box, with a
// range, a printf format, a field name for its messages and, with
// CCS_UPDOWN, arrow buttons.
#include "controls/float_edit.h"

#include <cmath>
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

// Supplies the float-specific half of a numeric edit control; the shared templates named at the
// end of the file take it as their parameter. Value is the number held and Shown is the text last
// printed from it, and the two must change together. ShowValue writes that text into the edit box,
// and ReadEntry later compares the box with it to tell an untouched field from a typed one. Create
// sets the defaults and builds the child windows before the first ShowValue.
struct FloatEditKind {
    using State = FloatEditState;
    using Value = float;
    static constexpr char ClassName[] = "FloatEdit";
    static constexpr char Family[] = "CC_Flt";
    static constexpr uint16_t Magic = FLOAT_EDIT_MAGIC;
    static constexpr char MustContain[] = "a valid floating point number";
    static constexpr char IsNot[] = "a number";
    // A float may print long: the range goes on a line of its own.
    static constexpr char BetweenBreak[] = "\n";

    // Prints into a buffer of its own, so producing text for a message leaves Shown, and with it
    // the comparison in ReadEntry, undisturbed.
    static std::string Printed(const FloatEditState *st, float v) {
        char text[128];
        FormatFloatValue(st->Format, v, text, sizeof text);
        return text;
    }

    static void ShowValue(FloatEditState *st) {
        if (st->Blank) {
            // Shown is emptied along with the box, so that the text of an earlier number is not
            // left behind for ReadEntry to match.
            st->Shown[0] = 0;
            NumericEditSetText(st->Children, "", false);
            return;
        }
        FormatFloatValue(st->Format, st->Value, st->Shown, sizeof st->Shown);
        NumericEditSetText(st->Children, st->Shown, true);
    }

    static NumericEntry<float> ReadEntry(const FloatEditState *st) {
        char text[kEditTextSize];
        NumericEditReadText(st->Children, text);
        const char *s = TrimSpaces(text);
        // Tested before the comparison with Shown: in a blank field both texts are empty and would
        // match, giving CCE_OK. The blank status is given even where AllowBlank is off, so the
        // caller has to decide whether it is an error.
        if (!*s) return {st->Value, CCE_BLANK, false};
        // The shown text stands for Value exactly, even where parsing it would
        // give a slightly different float.
        if (std::strcmp(text, st->Shown) == 0) return {st->Value, CCE_OK, true};
        float v;
        if (!FloatParse(s, st->AllowNaN, &v)) return {st->Value, CCE_NOTNUMBER, false};
        // Both bounds are themselves valid, and an entry outside them comes back as the nearer
        // one: with a range of 0 to 10, typing 12 gives 10 with CCE_ABOVEMAX. NaN has no order, so
        // an accepted NaN skips the range.
        if (!std::isnan(v)) {
            if (v < st->Min) return {st->Min, CCE_BELOWMIN, false};
            if (v > st->Max) return {st->Max, CCE_ABOVEMAX, false};
        }
        return {v, CCE_OK, true};
    }

    static bool Blank(const FloatEditState *st) { return st->Blank; }

    static void SetValue(FloatEditState *st, float value, bool blank) {
        // A blank request counts only with AllowBlank. Value is stored either way, so a blank
        // field still has a number for ReadEntry to hand back beside CCE_BLANK.
        st->Blank = st->AllowBlank && blank;
        st->Value = value;
        ShowValue(st);
        // Cleared after ShowValue, so that text set by the program does not end up counted as an
        // edit.
        st->Modified = false;
    }

    // Only the bound in the direction of the step is passed on; the opposite one plays no part.
    static float StepUp(const FloatEditState *st, float x) {
        return FloatStepUp(x, st->Step, st->Max);
    }
    static float StepDown(const FloatEditState *st, float x) {
        return FloatStepDown(x, st->Step, st->Min);
    }

    // A float passed to a printf-style function is promoted to double, hence the test for exactly
    // one double.
    static bool FormatFits(const char *format) { return FormatTakesOneDouble(format); }

    static bool OwnMessage(FloatEditState *st, UINT msg, WPARAM, LPARAM lParam) {
        if (msg != CCM_SETSTEP) return false;
        // A null pointer keeps the old step, yet the message still counts as handled.
        if (lParam) st->Step = *reinterpret_cast<const float *>(lParam);
        return true;
    }

    static LRESULT Create(HWND hwnd, const CREATESTRUCT *cs) {
        FloatEditState *st = new (std::nothrow) FloatEditState{};
        if (!st) return -1;
        // Attached to the window before the children are made, so the state can be reached from
        // the window even if that later step fails.
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(st));
        DWORD style = (DWORD)cs->style;
        st->Magic = FLOAT_EDIT_MAGIC;
        st->Step = 0;
        st->ErrorBoxes = style & CCS_WARPONERROR;
        st->Notify = style & CCS_NOTIFYONCHANGE;
        st->AllowNaN = style & CCS_ALLOWNANINPUT;
        st->AllowBlank = style & CCS_ALLOWBLANK;
        st->UpDown = style & CCS_UPDOWN;
        st->Value = 0.0f;
        // With infinite bounds no number is out of range until CCM_SETRANGE narrows them.
        st->Min = FloatMinusInfinity;
        st->Max = FloatPlusInfinity;
        std::snprintf(st->Format, sizeof st->Format, "%s", "%f");
        std::snprintf(st->Name, sizeof st->Name, "%s", "Unnamed_Field");
        // A field that may be blank starts empty; any other starts with 0 printed by "%f", as
        // "0.000000".
        st->Blank = st->AllowBlank;
        if (!NumericEditCreateChildren(hwnd, style, &st->Children)) return -1;
        ShowValue(st);
        st->Modified = false;
        return 0;
    }
};

}  // namespace

FloatEditState *FloatEditStateOf(HWND control) {
    return NumericEditStateOf<FloatEditKind>(control);
}

// Lets code outside the control, such as DlgGetItemFloat with its plain edit item, word the error
// just as a FloatEdit does.
std::string FloatEditNotNumberText(const std::string &name) {
    return NumericEditNotNumberText<FloatEditKind>(name);
}

int FloatEditRegister() { return NumericEditRegister<FloatEditKind>(); }
