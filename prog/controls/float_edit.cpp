// "FloatEdit": a child window holding a 32-bit float in an edit box, with a
// range, a printf format, a field name for its messages and, with
// CCS_UPDOWN, arrow buttons.
#include "controls/float_edit.h"

#include <cmath>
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

const char kClassName[] = "FloatEdit";

struct Entry {
    float value;  // the entry, or the substitute for a wrong one
    int status;
    bool valid;
};

std::string Printed(const FloatEditState *st, float v) {
    char text[128];
    FormatFloatValue(st->Format, v, text, sizeof text);
    return text;
}

void ShowValue(FloatEditState *st) {
    if (st->Blank) {
        st->Shown[0] = 0;
        NumericEditSetText(st->Children, "", false);
        return;
    }
    FormatFloatValue(st->Format, st->Value, st->Shown, sizeof st->Shown);
    NumericEditSetText(st->Children, st->Shown, true);
}

Entry ReadEntry(const FloatEditState *st) {
    char text[kEditTextSize];
    NumericEditReadText(st->Children, text);
    const char *s = TrimSpaces(text);
    if (!*s) return {st->Value, CCE_BLANK, false};
    // The shown text stands for Value exactly, even where parsing it would
    // give a slightly different float.
    if (std::strcmp(text, st->Shown) == 0) return {st->Value, CCE_OK, true};
    float v;
    if (!FloatParse(s, st->AllowNaN, &v)) return {st->Value, CCE_NOTNUMBER, false};
    if (!std::isnan(v)) {
        if (v < st->Min) return {st->Min, CCE_BELOWMIN, false};
        if (v > st->Max) return {st->Max, CCE_ABOVEMAX, false};
    }
    return {v, CCE_OK, true};
}

std::string ErrorText(const FloatEditState *st, int status) {
    std::string name = st->Name;
    switch (status) {
    case CCE_NOTNUMBER: return "Field '" + name + "' must contain a valid floating point number.";
    case CCE_BELOWMIN:
    case CCE_ABOVEMAX:
        return "Value of field '" + name + "' must be between\n" + Printed(st, st->Min) + " and " +
               Printed(st, st->Max) + ".";
    default:
        return "Field '" + name + "' was left blank; the default\nvalue (" + Printed(st, st->Value) +
               ") has been substituted.";
    }
}

std::string WarningText(const FloatEditState *st, int status) {
    std::string name = st->Name;
    switch (status) {
    case CCE_NOTNUMBER:
        return "Value of field '" + name + "' is not a number; the default\nvalue (" +
               Printed(st, st->Value) + ") has been substituted.";
    case CCE_BELOWMIN:
        return "Value of field '" + name + "' is below allowable minimum; field\nminimum (" +
               Printed(st, st->Min) + ") has been substituted.";
    case CCE_ABOVEMAX:
        return "Value of field '" + name + "' is above allowable maximum; field\nmaximum (" +
               Printed(st, st->Max) + ") has been substituted.";
    default: return ErrorText(st, status);
    }
}

LRESULT GetValue(HWND hwnd, FloatEditState *st, int *status, float *value) {
    if (!value) return st->Modified;
    int ignored;
    if (!status) status = &ignored;
    if (!st->Modified) {
        if (st->Blank) {
            *status = CCE_BLANK;
            return -1;
        }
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
    if (st->Blank && e.status == CCE_BLANK) {
        *status = CCE_BLANK;
        return -1;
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

void SetValue(FloatEditState *st, float value, bool blank) {
    st->Blank = st->AllowBlank && blank;
    st->Value = value;
    ShowValue(st);
    st->Modified = false;
}

void StepValue(HWND hwnd, FloatEditState *st, int command) {
    Entry e = ReadEntry(st);
    float x = e.valid ? e.value : st->Value;
    float r = command == CC_UP_COMMAND ? FloatStepUp(x, st->Step, st->Max)
                                       : FloatStepDown(x, st->Step, st->Min);
    SetValue(st, r, false);
    st->Modified = true;
    if (st->Notify) NumericEditNotifyChanged(hwnd);
}

void Command(HWND hwnd, FloatEditState *st, WPARAM wParam, LPARAM lParam) {
    if ((HWND)lParam == st->Children.EditWindow && st->Children.EditWindow) {
        if (HIWORD(wParam) == EN_CHANGE) st->Modified = true;
        if (HIWORD(wParam) == EN_KILLFOCUS && st->Modified && st->Notify) NumericEditNotifyChanged(hwnd);
        return;
    }
    if (lParam == 0 && (HIWORD(wParam) == ABN_STEP || HIWORD(wParam) == ABN_REPEAT))
        StepValue(hwnd, st, LOWORD(wParam));
}

void SetFormat(FloatEditState *st, const char *format) {
    if (!format) return;
    char f[sizeof st->Format];
    std::snprintf(f, sizeof f, "%s", format);
    // A format that does not take exactly one double would make printing
    // undefined: the old one stays.
    if (!FormatTakesOneDouble(f)) return;
    std::memcpy(st->Format, f, sizeof f);
    ShowValue(st);
}

LRESULT Create(HWND hwnd, const CREATESTRUCT *cs) {
    FloatEditState *st = new (std::nothrow) FloatEditState{};
    if (!st) return -1;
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
    st->Min = FloatMinusInfinity;
    st->Max = FloatPlusInfinity;
    std::snprintf(st->Format, sizeof st->Format, "%s", "%f");
    std::snprintf(st->Name, sizeof st->Name, "%s", "Unnamed_Field");
    st->Blank = st->AllowBlank;
    if (!NumericEditCreateChildren(hwnd, style, &st->Children)) return -1;
    ShowValue(st);
    st->Modified = false;
    return 0;
}

LRESULT FloatEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) return Create(hwnd, reinterpret_cast<const CREATESTRUCT *>(lParam));
    FloatEditState *st = reinterpret_cast<FloatEditState *>(GetWindowLongPtr(hwnd, 0));
    // Before its creation (and after its destruction) the window has no
    // state: the default handling answers.
    if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (st->Magic != FLOAT_EDIT_MAGIC) {
        NumericEditMismatchBox("CC_Flt", kClassName);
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
            st->Min = *static_cast<const float *>(p->first);
            st->Max = *static_cast<const float *>(p->second);
        }
        return 0;
    }
    case CCM_GETRANGE: {
        const CCPointerPair *p = reinterpret_cast<const CCPointerPair *>(lParam);
        if (p && p->first) *static_cast<float *>(p->first) = st->Min;
        if (p && p->second) *static_cast<float *>(p->second) = st->Max;
        return 0;
    }
    case CCM_SETVALUE: {
        const CCValueArgs *a = reinterpret_cast<const CCValueArgs *>(lParam);
        if (a && a->value) SetValue(st, *static_cast<const float *>(a->value), a->blank != 0);
        return 0;
    }
    case CCM_GETVALUE: {
        const CCPointerPair *p = reinterpret_cast<const CCPointerPair *>(lParam);
        if (!p) return st->Modified;
        return GetValue(hwnd, st, static_cast<int *>(p->first), static_cast<float *>(p->second));
    }
    case CCM_SETFORMAT: SetFormat(st, reinterpret_cast<const char *>(lParam)); return 0;
    case CCM_SETNAME:
        if (lParam) std::snprintf(st->Name, sizeof st->Name, "%s", reinterpret_cast<const char *>(lParam));
        return 0;
    case CCM_SETSTEP:
        if (lParam) st->Step = *reinterpret_cast<const float *>(lParam);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

FloatEditState *FloatEditStateOf(HWND control) {
    if (!WindowIsOfClass(control, kClassName)) return nullptr;
    return reinterpret_cast<FloatEditState *>(GetWindowLongPtr(control, 0));
}

int FloatEditRegister() {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FloatEditProc;
    wc.cbWndExtra = sizeof(FloatEditState *);
    wc.hInstance = CC_Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) ? 1 : 0;
}
