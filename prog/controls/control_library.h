// The numeric edit controls: "FloatEdit" holds a 32-bit float and
// "IntegerEdit" a 32-bit signed integer, each a child window around a
// single-line edit box with optional arrow buttons. A dialog asks a control
// for its value; a wrong entry is replaced by a valid value with a warning,
// or reported in an error box, so the dialog always receives a number within
// the field's range.
#ifndef TESMAR_CONTROLS_CONTROL_LIBRARY_H
#define TESMAR_CONTROLS_CONTROL_LIBRARY_H

#include "controls/control_styles.h"
#include "platform/user.h"

// Messages of both classes (lParam as listed; results are 0 unless stated).
#define CCM_GETEDIT 3026    // HWND*: receives the inner edit box
#define CCM_SETRANGE 3037   // {min*, max*}; the current value is not checked again
#define CCM_GETRANGE 3038   // {min*, max*} receive the range
#define CCM_SETVALUE 3039   // CCValueArgs*
#define CCM_GETVALUE 3040   // {status*, value*}; answers 0, 1 or -1 (see CC_FltGetValue)
#define CCM_SETFORMAT 3041  // the printf format, at most 15 characters
#define CCM_SETNAME 3042    // the field name of the messages, at most 63 characters
#define CCM_SETSTEP 3043    // float*: FloatEdit only

// Status codes of CCM_GETVALUE (there is no 4).
#define CCE_OK 0
#define CCE_NOTNUMBER 1
#define CCE_BELOWMIN 2
#define CCE_ABOVEMAX 3
#define CCE_BLANK 5

// High word of the WM_COMMAND a control sends its dialog, with the control's
// id in the low word and the control as lParam.
#define CCN_CHANGED 1

// Commands of the arrow buttons and the Up/Down keys; the normal, pressed
// and disabled bitmaps of each button have the three numbers from its
// command on.
#define CC_UP_COMMAND 12289
#define CC_DOWN_COMMAND 12292

// The lParam records of the messages. The pointers are the caller's.
struct CCPointerPair {
    void *First;
    void *Second;
};
struct CCValueArgs {
    WPARAM Unused;  // a word the controls ignore
    void *Value;    // float* or int*
    int Blank;      // FloatEdit: 1 makes an AllowBlank field blank
};

// Registers "ArrowBtn", "IntegerEdit" and "FloatEdit" in that order and keeps
// the instance the library loads its bitmaps and strings from; 0 as soon as
// one registration fails.
int CC_Init(HINSTANCE instance);
HINSTANCE CC_Instance();
int FloatEditRegister();
int IntegerEditRegister();

// The library's description of its classes and their styles. The program
// uses only the register functions.
struct StyleEntry {
    unsigned Value;
    unsigned Reserved;
    const char *Name;
};
struct ControlDescriptor {
    int (*Register)();
    const char *ClassName;
    const char *Description;
    const char *Reserved;
    WORD Zero1;
    WORD Zero2;
    int StyleCount;
    const StyleEntry *Styles;
};
extern const ControlDescriptor ControlDescriptors[2];

// The call interface: each sends one message to the control and answers its
// result. A window that is not of the right class gets the mismatch error
// box and nothing else happens.
LRESULT CC_FltSetRange(HWND control, float min, float max);
LRESULT CC_FltGetRange(HWND control, float *min, float *max);
LRESULT CC_FltSetValue(HWND control, float value, int blank);
// Answers 0 for the unchanged value, 1 for a valid entry and -1 for a
// blank AllowBlank field (status CCE_BLANK, value unwritten) or a wrong entry
// (value: the substitute).
LRESULT CC_FltGetValue(HWND control, int *status, float *value);
LRESULT CC_FltSetFormat(HWND control, const char *format);
LRESULT CC_FltSetName(HWND control, const char *name);
LRESULT CC_FltSetStep(HWND control, float step);
LRESULT CC_IntSetRange(HWND control, int min, int max);
LRESULT CC_IntGetRange(HWND control, int *min, int *max);
LRESULT CC_IntSetValue(HWND control, int value);
LRESULT CC_IntGetValue(HWND control, int *status, int *value);
LRESULT CC_IntSetFormat(HWND control, const char *format);
LRESULT CC_IntSetName(HWND control, const char *name);

#endif
