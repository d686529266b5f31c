#include "controls/number_step.h"

#include <cmath>
#include <cstdint>

namespace {

// A step that lands on zero from below would show "-0".
float WithoutNegativeZero(float r) { return r == 0 ? 0.0f : r; }

}  // namespace

// Truncation by std::trunc rather than a cast to an integer: it is defined
// for infinities and for floats beyond the integer range, and equal to the
// cast everywhere else.
float StepFloor(float y) {
    if (std::isnan(y)) return y;
    if (y >= 0) return std::trunc(y);
    return -StepCeil(-y);
}

float StepCeil(float y) {
    if (std::isnan(y)) return y;
    if (y >= 0) return (float)std::trunc((double)y + 0.9);
    return -StepFloor(-y);
}

float FloatStepUp(float x, float step, float max) {
    float r;
    if (step != 0) {
        r = x + step;  // in float: an overflow gives infinity, no bad conversion
    } else if (x >= 1 || x < -1) {
        r = StepFloor((float)((double)x + 1));
    } else {
        r = (float)(StepFloor((float)(10.0 * x + 1)) * 0.1);
    }
    return WithoutNegativeZero(r > max ? max : r);
}

float FloatStepDown(float x, float step, float min) {
    float r;
    if (step != 0) {
        r = x - step;
    } else if (x > 1 || x <= -1) {
        r = StepCeil((float)((double)x - 1));
    } else {
        r = (float)(StepCeil((float)(10.0 * x - 1)) * 0.1);
    }
    return WithoutNegativeZero(r < min ? min : r);
}

int IntegerStepUp(int x, int max) {
    int64_t r = (int64_t)x + 1;
    return r > max ? max : (int)r;
}

int IntegerStepDown(int x, int min) {
    int64_t r = (int64_t)x - 1;
    return r < min ? min : (int)r;
}
