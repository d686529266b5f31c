// The library's start-up and its call interface: one message per call, sent
// only to a window of the call's class.
#include "controls/control_library.h"

#include "controls/arrow_button.h"
#include "controls/numeric_edit_children.h"
#include "platform/controls.h"

namespace {

// Keeps the instance handle, registers the window classes and turns typed calls into window
// messages. A call checks the window's class, packs its arguments into a stack record or passes a
// single pointer, and hands back what the control answers. CC_Init has to run before any control
// is created, since it registers the classes and sets the instance from which the arrow buttons
// load their bitmaps.
HINSTANCE LibraryInstance = nullptr;

// Four entries only, as the NaN and blank styles belong to FloatEdit alone. The descriptor table
// gives each list's length as a plain number, so adding an entry here means raising that number
// too.
const StyleEntry IntegerEditStyles[] = {
    {CCS_UPDOWN, 0, "CCS_UPDOWN"},
    {CCS_BORDER, 0, "CCS_BORDER"},
    {CCS_NOTIFYONCHANGE, 0, "CCS_NOTIFYONCHANGE"},
    {CCS_WARPONERROR, 0, "CCS_WARPONERROR"},
};
const StyleEntry kFloatEditStyles[] = {
    {CCS_UPDOWN, 0, "CCS_UPDOWN"},
    {CCS_BORDER, 0, "CCS_BORDER"},
    {CCS_NOTIFYONCHANGE, 0, "CCS_NOTIFYONCHANGE"},
    {CCS_WARPONERROR, 0, "CCS_WARPONERROR"},
    {CCS_ALLOWNANINPUT, 0, "CCS_ALLOWNANINPUT"},
    {CCS_ALLOWBLANK, 0, "CCS_ALLOWBLANK"},
};

// A call on a window of another class would hand the control pointers of
// the wrong type: it gets the mismatch box instead, and no message.
bool IsFloatEdit(HWND control) {
    if (WindowIsOfClass(control, "FloatEdit")) return true;
    NumericEditMismatchBox("CC_Flt", "FloatEdit");
    return false;
}

bool IsIntegerEdit(HWND control) {
    if (WindowIsOfClass(control, "IntegerEdit")) return true;
    NumericEditMismatchBox("CC_Int", "IntegerEdit");
    return false;
}

// The pair lives on this stack frame. That is enough because SendMessage returns only after the
// control has handled the message; posting it instead would leave the control with dangling
// pointers.
LRESULT SendPair(HWND control, UINT msg, void *first, void *second) {
    CCPointerPair pair = {first, second};
    return SendMessage(control, msg, 0, (LPARAM)&pair);
}

}  // namespace

const ControlDescriptor ControlDescriptors[2] = {
    {IntegerEditRegister, "IntegerEdit", "Integer Edit Control", "", 0, 0, 4, IntegerEditStyles},
    {FloatEditRegister, "FloatEdit", "Float Edit Control", "", 0, 0, 6, kFloatEditStyles},
};

int CC_Init(HINSTANCE instance) {
    // Stored before any registration, because ArrowBtnRegister puts CC_Instance() into its window
    // class.
    LibraryInstance = instance;
    // The fields are made of the layer's edit boxes.
    ControlsRegisterClasses();
    if (!ArrowBtnRegister()) return 0;
    // Registers in table order and stops at the first failure; classes registered before it stay
    // registered.
    for (const ControlDescriptor &d : ControlDescriptors)
        if (!d.Register()) return 0;
    return 1;
}

HINSTANCE CC_Instance() { return LibraryInstance; }

LRESULT CC_FltSetRange(HWND control, float min, float max) {
    if (!IsFloatEdit(control)) return 0;
    return SendPair(control, CCM_SETRANGE, &min, &max);
}

LRESULT CC_FltGetRange(HWND control, float *min, float *max) {
    if (!IsFloatEdit(control)) return 0;
    return SendPair(control, CCM_GETRANGE, min, max);
}

LRESULT CC_FltSetValue(HWND control, float value, int blank) {
    if (!IsFloatEdit(control)) return 0;
    CCValueArgs args = {0, &value, blank};
    return SendMessage(control, CCM_SETVALUE, 0, (LPARAM)&args);
}

// A window of the wrong class also answers 0, the same as an unchanged value, and leaves status
// and value unwritten. Callers should therefore initialise both, as DlgFltGetValue does.
LRESULT CC_FltGetValue(HWND control, int *status, float *value) {
    if (!IsFloatEdit(control)) return 0;
    return SendPair(control, CCM_GETVALUE, status, value);
}

LRESULT CC_FltSetFormat(HWND control, const char *format) {
    if (!IsFloatEdit(control)) return 0;
    return SendMessage(control, CCM_SETFORMAT, 0, (LPARAM)format);
}

LRESULT CC_FltSetName(HWND control, const char *name) {
    if (!IsFloatEdit(control)) return 0;
    return SendMessage(control, CCM_SETNAME, 0, (LPARAM)name);
}

LRESULT CC_FltSetStep(HWND control, float step) {
    if (!IsFloatEdit(control)) return 0;
    // The step travels by address: cast to the integer LPARAM, a step of 0.5 would arrive as 0.
    return SendMessage(control, CCM_SETSTEP, 0, (LPARAM)&step);
}

LRESULT CC_IntSetRange(HWND control, int min, int max) {
    if (!IsIntegerEdit(control)) return 0;
    return SendPair(control, CCM_SETRANGE, &min, &max);
}

LRESULT CC_IntGetRange(HWND control, int *min, int *max) {
    if (!IsIntegerEdit(control)) return 0;
    return SendPair(control, CCM_GETRANGE, min, max);
}

LRESULT CC_IntSetValue(HWND control, int value) {
    if (!IsIntegerEdit(control)) return 0;
    // Blank is fixed at 0 because an integer field has no blank state.
    CCValueArgs args = {0, &value, 0};
    return SendMessage(control, CCM_SETVALUE, 0, (LPARAM)&args);
}

LRESULT CC_IntGetValue(HWND control, int *status, int *value) {
    if (!IsIntegerEdit(control)) return 0;
    return SendPair(control, CCM_GETVALUE, status, value);
}

LRESULT CC_IntSetFormat(HWND control, const char *format) {
    if (!IsIntegerEdit(control)) return 0;
    return SendMessage(control, CCM_SETFORMAT, 0, (LPARAM)format);
}

LRESULT CC_IntSetName(HWND control, const char *name) {
    if (!IsIntegerEdit(control)) return 0;
    return SendMessage(control, CCM_SETNAME, 0, (LPARAM)name);
}
