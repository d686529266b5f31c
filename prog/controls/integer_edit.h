// The "IntegerEdit" class's state: one per window, made at its creation and
// freed at its destruction.
#ifndef TESMAR_CONTROLS_INTEGER_EDIT_H
#define TESMAR_CONTROLS_INTEGER_EDIT_H

#include <cstdint>

#include "controls/numeric_edit_children.h"

#define INTEGER_EDIT_MAGIC 0xABCD

struct IntegerEditState {
    uint16_t Magic;
    NumericEditWindows Children;
    int32_t Value;
    int32_t Min, Max;
    bool ErrorBoxes, Notify, UpDown;
    bool Modified;
    char Format[16];
    char Shown[128];
    char Name[64];
};

IntegerEditState *IntegerEditStateOf(HWND control);

#endif
