// What one press of an arrow (or the Up/Down key) makes of a value.
#ifndef TESMAR_CONTROLS_NUMBER_STEP_H
#define TESMAR_CONTROLS_NUMBER_STEP_H

// y truncated toward zero for y >= 0, else -StepCeil(-y).
float StepFloor(float y);
// (y + 0.9) truncated for y >= 0, else -StepFloor(-y): a ceiling that
// forgives a value just above a whole number.
float StepCeil(float y);

// A FloatEdit step from x. With step 0, values below 1 in magnitude move by
// tenths and larger ones by whole units; with a step, by that step. Up never
// goes above max, down never below min.
float FloatStepUp(float x, float step, float max);
float FloatStepDown(float x, float step, float min);

// An IntegerEdit step: by 1, within [min, max], never overflowing.
int IntegerStepUp(int x, int max);
int IntegerStepDown(int x, int min);

#endif
