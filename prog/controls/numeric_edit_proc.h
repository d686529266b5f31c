// The window procedure of a numeric edit class and the steps it takes alike
// for every value type. Kind is a record of static members that supplies
// what differs between the classes:
//   State, Value           the state record (with Magic, Children, Value,
//                          Min, Max, ErrorBoxes, Notify, Modified, Format,
//                          Name) and the type of its value
//   ClassName, Family, Magic
//   Create(hwnd, cs)       WM_CREATE: makes the state and the children
//   ReadEntry(st)          the edit text as a NumericEntry<Value>
//   ShowValue(st)          puts the value into the edit box
//   SetValue(st, v, blank) takes a value from the program
//   Blank(st)              whether the field stands blank
//   Printed(st, v)         a value as the field's format prints it
//   MustContain, IsNot, BetweenBreak  the wording of the messages
//   StepUp(st, x), StepDown(st, x)
//   FormatFits(format)     whether a format prints exactly one value
//   OwnMessage(st, msg, wParam, lParam)  the class's own messages; true
//                          when msg was one of them
#ifndef TESMAR_CONTROLS_NUMERIC_EDIT_PROC_H
#define TESMAR_CONTROLS_NUMERIC_EDIT_PROC_H

#include <cstdio>
#include <cstring>
#include <string>

#include "controls/arrow_button.h"
#include "controls/control_library.h"
#include "controls/numeric_edit_children.h"
#include "platform/controls.h"

template <typename T> struct NumericEntry {
    T Value;  // the entry, or the substitute for a wrong one
    int Status;
    bool Valid;
};

template <typename Kind> std::string NumericEditBlankText(const typename Kind::State *st) {
    return "Field '" + std::string(st->Name) + "' was left blank; the default\nvalue (" +
           Kind::Printed(st, st->Value) + ") has been substituted.";
}

template <typename Kind> std::string NumericEditNotNumberText(const std::string &name) {
    return "Field '" + name + "' must contain " + Kind::MustContain + ".";
}

// The error box's text: the entry stays for the user to mend.
template <typename Kind>
std::string NumericEditErrorText(const typename Kind::State *st, int status) {
    std::string name = st->Name;
    switch (status) {
    case CCE_NOTNUMBER: return NumericEditNotNumberText<Kind>(name);
    case CCE_BELOWMIN:
    case CCE_ABOVEMAX:
        return "Value of field '" + name + "' must be between" + Kind::BetweenBreak +
               Kind::Printed(st, st->Min) + " and " + Kind::Printed(st, st->Max) + ".";
    default: return NumericEditBlankText<Kind>(st);
    }
}

// The warning's text: it names the value put in place of the entry.
template <typename Kind>
std::string NumericEditWarningText(const typename Kind::State *st, int status) {
    std::string name = st->Name;
    switch (status) {
    case CCE_NOTNUMBER:
        return "Value of field '" + name + "' is not " + Kind::IsNot + "; the default\nvalue (" +
               Kind::Printed(st, st->Value) + ") has been substituted.";
    case CCE_BELOWMIN:
        return "Value of field '" + name + "' is below allowable minimum; field\nminimum (" +
               Kind::Printed(st, st->Min) + ") has been substituted.";
    case CCE_ABOVEMAX:
        return "Value of field '" + name + "' is above allowable maximum; field\nmaximum (" +
               Kind::Printed(st, st->Max) + ") has been substituted.";
    default: return NumericEditBlankText<Kind>(st);
    }
}

template <typename Kind>
LRESULT NumericEditGetValue(HWND hwnd, typename Kind::State *st, int *status,
                            typename Kind::Value *value) {
    if (!value) return st->Modified;
    int ignored;
    if (!status) status = &ignored;
    if (!st->Modified) {
        if (Kind::Blank(st)) {
            *status = CCE_BLANK;
            return -1;
        }
        *value = st->Value;
        *status = CCE_OK;
        return 0;
    }
    NumericEntry<typename Kind::Value> e = Kind::ReadEntry(st);
    if (e.Valid) {
        *value = e.Value;
        *status = CCE_OK;
        return 1;
    }
    if (Kind::Blank(st) && e.Status == CCE_BLANK) {
        *status = CCE_BLANK;
        return -1;
    }
    if (st->ErrorBoxes) {
        if (e.Status == CCE_BLANK) Kind::ShowValue(st);
        NumericEditErrorBox(hwnd, NumericEditErrorText<Kind>(st, e.Status).c_str());
        NumericEditReclaimFocus(st->Children.EditWindow);
        *value = e.Value;
        *status = e.Status;
        return -1;
    }
    st->Value = e.Value;
    Kind::ShowValue(st);
    NumericEditWarningBox(hwnd, NumericEditWarningText<Kind>(st, e.Status).c_str());
    *value = e.Value;
    *status = CCE_OK;
    return -1;
}

// A step starts from the entry when it is valid, else from the value.
template <typename Kind>
void NumericEditStepValue(HWND hwnd, typename Kind::State *st, int command) {
    NumericEntry<typename Kind::Value> e = Kind::ReadEntry(st);
    typename Kind::Value x = e.Valid ? e.Value : st->Value;
    Kind::SetValue(st, command == CC_UP_COMMAND ? Kind::StepUp(st, x) : Kind::StepDown(st, x),
                   false);
    st->Modified = true;
    if (st->Notify) NumericEditNotifyChanged(hwnd);
}

template <typename Kind>
void NumericEditCommand(HWND hwnd, typename Kind::State *st, WPARAM wParam, LPARAM lParam) {
    if ((HWND)lParam == st->Children.EditWindow && st->Children.EditWindow) {
        if (HIWORD(wParam) == EN_CHANGE) st->Modified = true;
        if (HIWORD(wParam) == EN_KILLFOCUS && st->Modified && st->Notify)
            NumericEditNotifyChanged(hwnd);
        return;
    }
    if (lParam == 0 && (HIWORD(wParam) == ABN_STEP || HIWORD(wParam) == ABN_REPEAT))
        NumericEditStepValue<Kind>(hwnd, st, LOWORD(wParam));
}

template <typename Kind> void NumericEditSetFormat(typename Kind::State *st, const char *format) {
    if (!format) return;
    char f[sizeof st->Format];
    std::snprintf(f, sizeof f, "%s", format);
    // A format that does not take exactly one value of the field's type
    // would make printing undefined: the old one stays.
    if (!Kind::FormatFits(f)) return;
    std::memcpy(st->Format, f, sizeof f);
    Kind::ShowValue(st);
}

template <typename Kind>
LRESULT NumericEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    using State = typename Kind::State;
    using Value = typename Kind::Value;
    if (msg == WM_CREATE) return Kind::Create(hwnd, reinterpret_cast<const CREATESTRUCT *>(lParam));
    State *st = reinterpret_cast<State *>(GetWindowLongPtr(hwnd, 0));
    // Before its creation (and after its destruction) the window has no
    // state: the default handling answers.
    if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (st->Magic != Kind::Magic) {
        NumericEditMismatchBox(Kind::Family, Kind::ClassName);
        return 0;
    }
    if (NumericEditCommonMessage(st->Children, msg, wParam, lParam)) return 0;
    switch (msg) {
    case WM_NCDESTROY:
        SetWindowLongPtr(hwnd, 0, 0);
        delete st;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_COMMAND: NumericEditCommand<Kind>(hwnd, st, wParam, lParam); return 0;
    case CCM_GETEDIT:
        if (lParam) *reinterpret_cast<HWND *>(lParam) = st->Children.EditWindow;
        return 0;
    case CCM_SETRANGE: {
        const CCPointerPair *p = reinterpret_cast<const CCPointerPair *>(lParam);
        if (p && p->First && p->Second) {
            st->Min = *static_cast<const Value *>(p->First);
            st->Max = *static_cast<const Value *>(p->Second);
        }
        return 0;
    }
    case CCM_GETRANGE: {
        const CCPointerPair *p = reinterpret_cast<const CCPointerPair *>(lParam);
        if (p && p->First) *static_cast<Value *>(p->First) = st->Min;
        if (p && p->Second) *static_cast<Value *>(p->Second) = st->Max;
        return 0;
    }
    case CCM_SETVALUE: {
        const CCValueArgs *a = reinterpret_cast<const CCValueArgs *>(lParam);
        if (a && a->Value) Kind::SetValue(st, *static_cast<const Value *>(a->Value), a->Blank != 0);
        return 0;
    }
    case CCM_GETVALUE: {
        const CCPointerPair *p = reinterpret_cast<const CCPointerPair *>(lParam);
        if (!p) return st->Modified;
        return NumericEditGetValue<Kind>(hwnd, st, static_cast<int *>(p->First),
                                         static_cast<Value *>(p->Second));
    }
    case CCM_SETFORMAT:
        NumericEditSetFormat<Kind>(st, reinterpret_cast<const char *>(lParam));
        return 0;
    case CCM_SETNAME:
        if (lParam)
            std::snprintf(st->Name, sizeof st->Name, "%s", reinterpret_cast<const char *>(lParam));
        return 0;
    }
    if (Kind::OwnMessage(st, msg, wParam, lParam)) return 0;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Null for a window of another class, or before the state is made.
template <typename Kind> typename Kind::State *NumericEditStateOf(HWND control) {
    if (!WindowIsOfClass(control, Kind::ClassName)) return nullptr;
    return reinterpret_cast<typename Kind::State *>(GetWindowLongPtr(control, 0));
}

template <typename Kind> int NumericEditRegister() {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = NumericEditProc<Kind>;
    wc.cbWndExtra = sizeof(typename Kind::State *);
    wc.hInstance = CC_Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = Kind::ClassName;
    return RegisterClass(&wc) ? 1 : 0;
}

#endif
