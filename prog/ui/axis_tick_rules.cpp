/*
 * Keeps an axis's major tick count, position and step consistent when one of them is edited. Each
 * setter leaves an axis without a usable span alone, limits the new value and then derives the
 * others. Position and step are rounded to float before the ticks are counted, so the count
 * matches what is stored.
 */
#include "ui/axis_tick_rules.h"

#include <algorithm>
#include <cmath>

#include "core/float_to_int.h"

namespace {

bool NearlyWhole(double q) {
    return std::isfinite(q) && std::fabs(q - std::nearbyint(q)) <= kTickWholeTolerance;
}

// The whole steps in q (q >= 0), counting one that falls short only by the
// tolerance.
int32_t WholeStepsIn(double q) {
    // Written as a negation so that NaN also gives 0.
    if (!(q >= 0.0)) return 0;
    return FloatToInt32Sat(q + kTickWholeTolerance);
}

}  // namespace

double AxisLow(const AxisSpec &axis) { return std::min<double>(axis.Min, axis.Max); }
double AxisHigh(const AxisSpec &axis) { return std::max<double>(axis.Min, axis.Max); }
double AxisSpan(const AxisSpec &axis) { return AxisHigh(axis) - AxisLow(axis); }

bool AxisTicksEditable(const AxisSpec &axis) {
    double span = AxisSpan(axis);
    return std::isfinite(span) && span > 0.0;
}

int32_t AxisMajorTickCount(double low, double high, double at, double step) {
    if (!(step > 0.0)) return 1;
    // Added in 64 bits, since each part may already be saturated at the 32-bit limit.
    int64_t n = int64_t{WholeStepsIn((high - at) / step)} + WholeStepsIn((at - low) / step) + 1;
    return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

void AxisTicksSetCount(AxisSpec *axis, int32_t n) {
    if (!AxisTicksEditable(*axis)) return;
    n = std::clamp(n, int32_t{1}, kMaxMajorTicks);
    double span = AxisSpan(*axis);
    double step = span / n;
    // On 0 to 10 with a tick at 0, five ticks get step 10 / 4 = 2.5. With the tick at 1 the step
    // stays 2, giving 1, 3, 5, 7 and 9.
    if (n > 1 && NearlyWhole((axis->MajorTickAt - AxisLow(*axis)) / step)) step = span / (n - 1);
    axis->MajorTicks = n;
    axis->MajorTickStep = static_cast<float>(step);
}

void AxisTicksSetAt(AxisSpec *axis, float at) {
    if (!AxisTicksEditable(*axis)) return;
    double low = AxisLow(*axis), high = AxisHigh(*axis);
    double held = std::clamp<double>(at, low, high);
    // clamp passes NaN through, as its comparisons all fail.
    if (std::isnan(held)) held = low;
    axis->MajorTickAt = static_cast<float>(held);
    axis->MajorTicks = AxisMajorTickCount(low, high, axis->MajorTickAt, axis->MajorTickStep);
}

void AxisTicksSetStep(AxisSpec *axis, float step) {
    if (!AxisTicksEditable(*axis)) return;
    double span = AxisSpan(*axis);
    double s = step;
    // A NaN step also fails the first test.
    if (!(s > 0.0) || span / s > kMaxMajorTicks) s = span;
    axis->MajorTickStep = static_cast<float>(s);
    axis->MajorTicks =
        AxisMajorTickCount(AxisLow(*axis), AxisHigh(*axis), axis->MajorTickAt, axis->MajorTickStep);
}
