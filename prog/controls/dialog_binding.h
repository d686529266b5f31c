// Working with a FloatEdit or IntegerEdit item of a dialog by dialog and
// item id. Every read goes through the control's checking, so a dialog
// always receives a usable number: the entry, or the substitute the control
// has also put into the field after its warning.
#ifndef TESMAR_CONTROLS_DIALOG_BINDING_H
#define TESMAR_CONTROLS_DIALOG_BINDING_H

#include "platform/user.h"

// Clamps the value into [min, max], then sets format, range, value and the
// field name of the string-table entry numbered like the item.
void DlgFltSetup(HWND dialog, int id, float value, float min, float max, const char *format);
// The same for an IntegerEdit; a null format means "%d".
void DlgIntSetup(HWND dialog, int id, int value, int min, int max, const char *format);
void DlgFltSetValue(HWND dialog, int id, float value, int blank);
void DlgIntSetValue(HWND dialog, int id, int value);
float DlgFltGetValue(HWND dialog, int id);
int DlgIntGetValue(HWND dialog, int id);
void DlgFltSetStep(HWND dialog, int id, float step);
// The first number of a plain edit item's text (up to 127 characters of it),
// 0.0 when the text is empty or holds no number. Text whose number is not
// finite ("inf", "nan", beyond the float range) is refused as a FloatEdit
// field refuses an entry that is no number: the error box names the field,
// the item gets the focus with its text selected, and false is answered
// with *value unchanged.
bool DlgGetItemFloat(HWND dialog, int id, float *value);
// Names a control after the string-table entry numbered id, or "FltID_%04x"
// / "IntID_%04x" when there is none.
void DlgFltSetName(HWND control, int id);
void DlgIntSetName(HWND control, int id);

#endif
