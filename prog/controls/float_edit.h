// The "FloatEdit" class's state: one per window, made at its creation and
// freed at its destruction.
#ifndef TESMAR_CONTROLS_FLOAT_EDIT_H
#define TESMAR_CONTROLS_FLOAT_EDIT_H

#include <cstdint>
#include <string>

#include "controls/numeric_edit_children.h"

#define FLOAT_EDIT_MAGIC 0x1234

struct FloatEditState {
    uint16_t Magic;
    NumericEditWindows Children;  // EditWindow, UpButton, DownButton
    float Value;
    float Min, Max;
    float Step;  // 0: tenths below 1 in magnitude, whole units above
    bool ErrorBoxes, Notify, AllowNaN, AllowBlank, UpDown;
    bool Modified;  // the edit text may differ from the shown value
    bool Blank;     // only ever set with AllowBlank
    char Format[16];
    char Shown[128];  // the text the control last put into the edit box
    char Name[64];
};

// Null for a window of another class, or before the state is made.
FloatEditState *FloatEditStateOf(HWND control);

// The error a FloatEdit field named name gives for text that is no number.
std::string FloatEditNotNumberText(const std::string &name);

#endif
