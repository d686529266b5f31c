#include "controls/dialog_binding.h"

#include <cmath>
#include <cstdio>

#include "controls/control_library.h"
#include "controls/float_edit.h"
#include "controls/numeric_edit_children.h"
#include "platform/resources.h"

namespace {

// The string-table entry numbered id (at most 63 characters), else the name
// made from the id in four lower-case hexadecimal digits.
void FieldName(int id, const char *prefix, char (&out)[64]) {
    if (LoadString(CC_Instance(), (UINT)id, out, sizeof out) > 0) return;
    std::snprintf(out, sizeof out, "%s%04x", prefix, (unsigned)id & 0xFFFFu);
}

// A field takes the value it is given without checking it against its
// range, so the starting value is brought into the range here. NaN is left
// as it is.
template <typename T> T ClampedToRange(T value, T min, T max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

}  // namespace

void DlgFltSetup(HWND dialog, int id, float value, float min, float max, const char *format) {
    HWND control = GetDlgItem(dialog, id);
    value = ClampedToRange(value, min, max);
    CC_FltSetFormat(control, format);
    CC_FltSetRange(control, min, max);
    CC_FltSetValue(control, value, 0);
    DlgFltSetName(control, id);
}

void DlgIntSetup(HWND dialog, int id, int value, int min, int max, const char *format) {
    HWND control = GetDlgItem(dialog, id);
    value = ClampedToRange(value, min, max);
    CC_IntSetFormat(control, format ? format : "%d");
    CC_IntSetRange(control, min, max);
    CC_IntSetValue(control, value);
    DlgIntSetName(control, id);
}

void DlgFltSetValue(HWND dialog, int id, float value, int blank) {
    CC_FltSetValue(GetDlgItem(dialog, id), value, blank);
}

void DlgIntSetValue(HWND dialog, int id, int value) {
    CC_IntSetValue(GetDlgItem(dialog, id), value);
}

float DlgFltGetValue(HWND dialog, int id) {
    // A blank field (or a window of the wrong class) leaves the value
    // unwritten: it reads as 0.
    float value = 0.0f;
    int status = CCE_OK;
    CC_FltGetValue(GetDlgItem(dialog, id), &status, &value);
    return value;
}

int DlgIntGetValue(HWND dialog, int id) {
    int value = 0;
    int status = CCE_OK;
    CC_IntGetValue(GetDlgItem(dialog, id), &status, &value);
    return value;
}

void DlgFltSetStep(HWND dialog, int id, float step) { CC_FltSetStep(GetDlgItem(dialog, id), step); }

bool DlgGetItemFloat(HWND dialog, int id, float *value) {
    HWND item = GetDlgItem(dialog, id);
    char text[128] = "";
    GetWindowText(item, text, sizeof text);
    float scanned = 0.0f;
    if (std::sscanf(text, "%f", &scanned) != 1) scanned = 0.0f;
    if (!std::isfinite(scanned)) {
        char name[64];
        FieldName(id, "FltID_", name);
        NumericEditErrorBox(item, FloatEditNotNumberText(name).c_str());
        NumericEditReclaimFocus(item);
        return false;
    }
    *value = scanned;
    return true;
}

void DlgFltSetName(HWND control, int id) {
    char name[64];
    FieldName(id, "FltID_", name);
    CC_FltSetName(control, name);
}

void DlgIntSetName(HWND control, int id) {
    char name[64];
    FieldName(id, "IntID_", name);
    CC_IntSetName(control, name);
}
