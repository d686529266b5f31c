// "IntegerEdit": a child window holding a 32-bit signed integer in an edit
// box, with a range, a printf format, a field name for its messages and,
// with CCS_UPDOWN, arrow buttons that step by 1.
#include "controls/integer_edit.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "controls/arrow_button.h"
#include "controls/control_library.h"
#include "controls/number_format.h"
#include "controls/number_parse.h"
#include "controls/number_step.h"
#include "platform/controls.h"

namespace {

const char kClassName[] = "IntegerEdit";

struct Entry {
    int32_t value;  // the entry, or the substitute for a wrong one
    int status;
    bool valid;
};

std::string Printed(const IntegerEditState *st, int v) {
    char text[128];
    FormatIntValue(st->Format, v, text, sizeof text);
    return text;
}

void ShowValue(IntegerEditState *st) {
    FormatIntValue(st->Format, st->Value, st->Shown, sizeof st->Shown);
    NumericEditSetText(st->Children, st->Shown, true);
    st->Modified = false;
}

Entry ReadEntry(const IntegerEditState *st) {
    char text[kEditTextSize];
    NumericEditReadText(st->Children, text);
    if (std::strcmp(text, st->Shown) == 0) return {st->Value, CCE_OK, true};
    const char *s = TrimSpaces(text);
    if (!*s) return {st->Value, CCE_BLANK, false};
    int64_t v;
    if (!IntegerParse(s, &v)) return {st->Value, CCE_NOTNUMBER, false};
    if (v < st->Min) return {st->Min, CCE_BELOWMIN, false};
    if (v > st->Max) return {st->Max, CCE_ABOVEMAX, false};
    return {(int32_t)v, CCE_OK, true};
}

std::string BlankText(const IntegerEditState *st) {
    return "Field '" + std::string(st->Name) + "' was left blank; the default\nvalue (" +
           Printed(st, st->Value) + ") has been substituted.";
}

std::string ErrorText(const IntegerEditState *st, int status) {
    std::string name = st->Name;
    switch (status) {
    case CCE_NOTNUMBER: return "Field '" + name + "' must contain an integer value.";
    case CCE_BELOWMIN:
    case CCE_ABOVEMAX:
        return "Value of field '" + name + "' must be between " + Printed(st, st->Min) + " and " +
               Printed(st, st->Max) + ".";
    default: return BlankText(st);
    }
}

std::string WarningText(const IntegerEditState *st, int status) {
    std::string name = st->Name;
    switch (status) {
    case CCE_NOTNUMBER:
        return "Value of field '" + name + "' is not an integer; the default\nvalue (" +
               Printed(st, st->Value) + ") has been substituted.";
    case CCE_BELOWMIN:
        return "Value of field '" + name + "' is below allowable minimum; field\nminimum (" +
               Printed(st, st->Min) + ") has been substituted.";
    case CCE_ABOVEMAX:
        return "Value of field '" + name + "' is above allowable maximum; field\nmaximum (" +
               Printed(st, st->Max) + ") has been substituted.";
    default: return BlankText(st);
    }
}

LRESULT GetValue(HWND hwnd, IntegerEditState *st, int *status, int *value) {
    if (!value) return st->Modified;
    int ignored;
    if (!status) status = &ignored;
    if (!st->Modified) {
        *value = st->Value;
        *status = CCE_OK;
        return 0;
    }
    Entry e = ReadEntry(st);
    if (e.valid) {
        *value = e.value;
        *status = CCE_OK;
        return 1;
    }
    if (st->ErrorBoxes) {
        if (e.status == CCE_BLANK) ShowValue(st);
        NumericEditErrorBox(hwnd, ErrorText(st, e.status).c_str());
        NumericEditReclaimFocus(st->Children);
        *value = e.value;
        *status = e.status;
        return -1;
    }
    st->Value = e.value;
    ShowValue(st);
    NumericEditWarningBox(hwnd, WarningText(st, e.status).c_str());
    *value = e.value;
    *status = CCE_OK;
    return -1;
}

void SetValue(IntegerEditState *st, int value) {
    st->Value = value;
    ShowValue(st);
    st->Modified = false;
}

void StepValue(HWND hwnd, IntegerEditState *st, int command) {
    Entry e = ReadEntry(st);
    int x = e.valid ? e.value : st->Value;
    SetValue(st, command == CC_UP_COMMAND ? IntegerStepUp(x, st->Max) : IntegerStepDown(x, st->Min));
    st->Modified = true;
    if (st->Notify) NumericEditNotifyChanged(hwnd);
}

void Command(HWND hwnd, IntegerEditState *st, WPARAM wParam, LPARAM lParam) {
    if ((HWND)lParam == st->Children.EditWindow && st->Children.EditWindow) {
        if (HIWORD(wParam) == EN_CHANGE) st->Modified = true;
        if (HIWORD(wParam) == EN_KILLFOCUS && st->Modified && st->Notify) NumericEditNotifyChanged(hwnd);
        return;
    }
    if (lParam == 0 && (HIWORD(wParam) == ABN_STEP || HIWORD(wParam) == ABN_REPEAT))
        StepValue(hwnd, st, LOWORD(wParam));
}

void SetFormat(IntegerEditState *st, const char *format) {
    if (!format) return;
    char f[sizeof st->Format];
    std::snprintf(f, sizeof f, "%s", format);
    // A format that does not take exactly one int would make printing
    // undefined: the old one stays.
    if (!FormatTakesOneInt(f)) return;
    std::memcpy(st->Format, f, sizeof f);
    ShowValue(st);
}

LRESULT Create(HWND hwnd, const CREATESTRUCT *cs) {
    IntegerEditState *st = new (std::nothrow) IntegerEditState{};
    if (!st) return -1;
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

LRESULT IntegerEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) return Create(hwnd, reinterpret_cast<const CREATESTRUCT *>(lParam));
    IntegerEditState *st = reinterpret_cast<IntegerEditState *>(GetWindowLongPtr(hwnd, 0));
    // Before its creation (and after its destruction) the window has no
    // state: the default handling answers.
    if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (st->Magic != INTEGER_EDIT_MAGIC) {
        NumericEditMismatchBox("CC_Int", kClassName);
        return 0;
    }
    if (NumericEditCommonMessage(st->Children, msg, wParam, lParam)) return 0;
    switch (msg) {
    case WM_NCDESTROY:
        SetWindowLongPtr(hwnd, 0, 0);
        delete st;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_COMMAND: Command(hwnd, st, wParam, lParam); return 0;
    case CCM_GETEDIT:
        if (lParam) *reinterpret_cast<HWND *>(lParam) = st->Children.EditWindow;
        return 0;
    case CCM_SETRANGE: {
        const CCPointerPair *p = reinterpret_cast<const CCPointerPair *>(lParam);
        if (p && p->first && p->second) {
            st->Min = *static_cast<const int *>(p->first);
            st->Max = *static_cast<const int *>(p->second);
        }
        return 0;
    }
    case CCM_GETRANGE: {
        const CCPointerPair *p = reinterpret_cast<const CCPointerPair *>(lParam);
        if (p && p->first) *static_cast<int *>(p->first) = st->Min;
        if (p && p->second) *static_cast<int *>(p->second) = st->Max;
        return 0;
    }
    case CCM_SETVALUE: {
        const CCValueArgs *a = reinterpret_cast<const CCValueArgs *>(lParam);
        if (a && a->value) SetValue(st, *static_cast<const int *>(a->value));
        return 0;
    }
    case CCM_GETVALUE: {
        const CCPointerPair *p = reinterpret_cast<const CCPointerPair *>(lParam);
        if (!p) return st->Modified;
        return GetValue(hwnd, st, static_cast<int *>(p->first), static_cast<int *>(p->second));
    }
    case CCM_SETFORMAT: SetFormat(st, reinterpret_cast<const char *>(lParam)); return 0;
    case CCM_SETNAME:
        if (lParam) std::snprintf(st->Name, sizeof st->Name, "%s", reinterpret_cast<const char *>(lParam));
        return 0;
    }
    // CCM_SETSTEP among them: an IntegerEdit always steps by 1.
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

IntegerEditState *IntegerEditStateOf(HWND control) {
    if (!WindowIsOfClass(control, kClassName)) return nullptr;
    return reinterpret_cast<IntegerEditState *>(GetWindowLongPtr(control, 0));
}

int IntegerEditRegister() {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = IntegerEditProc;
    wc.cbWndExtra = sizeof(IntegerEditState *);
    wc.hInstance = CC_Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) ? 1 : 0;
}
