// How the Axes dialog's tick fields change an axis: the number of major
// ticks, the tick position and the step each recompute the others. Every
// rule works on the axis's low and high ends, so an axis whose coordinates
// run downwards (Min > Max) is treated like its upward twin.
#ifndef TESMAR_UI_AXIS_TICK_RULES_H
#define TESMAR_UI_AXIS_TICK_RULES_H

#include <cstdint>

#include "axes_settings.h"

// Ratios this close to a whole number count as whole: float fields put
// (0.3 - 0.1) / 0.2 at 1.00000012 and (0.7 - 0.1) / 0.2 at 2.99999976.
constexpr double kTickWholeTolerance = 1e-4;
constexpr int32_t kMaxMajorTicks = 1000;

double AxisLow(const AxisSpec &axis);
double AxisHigh(const AxisSpec &axis);
// High minus low; 0 for a one-sample axis or a flat crop box.
double AxisSpan(const AxisSpec &axis);
// Whether the tick fields apply: a finite span above 0. An axis without one
// keeps its ticks as they are.
bool AxisTicksEditable(const AxisSpec &axis);

// Major ticks between low and high for a tick at `at` and a positive step:
// the whole steps above it, the whole steps below it, and itself.
int32_t AxisMajorTickCount(double low, double high, double at, double step);

// n major ticks (held within 1..1000) spread over the axis: the step is
// span / n, or span / (n - 1) when the tick position lies on the grid of
// span / n, so that both ends carry a tick; one tick gets the whole span.
void AxisTicksSetCount(AxisSpec *axis, int32_t n);
// The tick position (held within the ends), and the count it gives.
void AxisTicksSetAt(AxisSpec *axis, float at);
// The step, the whole span when it is not positive or would give more than
// 1000 intervals, and the count it gives.
void AxisTicksSetStep(AxisSpec *axis, float step);

#endif
