#include "ui/color_edit_tables.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/float_to_int.h"

namespace {

const int kLast = 255;

float Clamp01(float v) {
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

// Weights 1, 8, 16, 8, 1 over the table as it was; the ends use the taps
// that exist. The divisions are the float reciprocals of 34, 33 and 25.
float Smoothed(const float *t, int k) {
    if (k == 0) return (16.0f * t[0] + 8.0f * t[1] + t[2]) * 0.04f;
    if (k == 1) return (8.0f * t[0] + 16.0f * t[1] + 8.0f * t[2] + t[3]) * 0.030303031f;
    if (k == kLast - 1)
        return (t[252] + 8.0f * t[253] + 16.0f * t[254] + 8.0f * t[255]) * 0.030303031f;
    if (k == kLast) return (t[253] + 8.0f * t[254] + 16.0f * t[255]) * 0.04f;
    return (t[k - 2] + 8.0f * t[k - 1] + 16.0f * t[k] + 8.0f * t[k + 1] + t[k + 2]) * 0.029411765f;
}

void Smooth(float *table, int lo, int hi) {
    float before[kLast + 1];
    std::copy(table, table + kLast + 1, before);
    for (int k = lo; k <= hi; ++k) table[k] = Smoothed(before, k);
}

// Writes the line from (f, yf) with slope d over f..g, clamped, where
// lo..hi allows.
void WriteLine(float *table, int lo, int hi, int f, int g, float yf, float d) {
    for (int i = std::max(f, lo); i <= std::min(g, hi); ++i)
        table[i] = Clamp01(yf + d * static_cast<float>(i - f));
}

int Index(float value) { return std::clamp(FloatToInt32Sat(value), 0, kLast); }

}  // namespace

void ColorTableApply(ColorTableOp op, float *table, int lo, int hi) {
    switch (op) {
    case ColorTableSmooth: Smooth(table, lo, hi); break;
    case ColorTableRamp:
        // A range of one entry has no slope: it is the ramp's top.
        for (int i = lo; i <= hi; ++i)
            table[i] = hi == lo ? 1.0f : static_cast<float>(i - lo) / static_cast<float>(hi - lo);
        break;
    case ColorTableFlipX:
        for (int i = 0; lo + i < hi - i; ++i) std::swap(table[lo + i], table[hi - i]);
        break;
    case ColorTableFlipY:
        for (int i = lo; i <= hi; ++i) table[i] = 1.0f - table[i];
        break;
    case ColorTableContrastUp:
        for (int i = lo; i <= hi; ++i) table[i] = std::sqrt(std::max(table[i], 0.0f));
        break;
    case ColorTableContrastDown:
        for (int i = lo; i <= hi; ++i) table[i] = table[i] * table[i];
        break;
    }
}

void ColorTableStroke(float *table, int lo, int hi, GraphPoint a, GraphPoint b, int *first,
                      int *last) {
    // b is where the pointer is now: within one entry its level wins.
    const float now = b.Level;
    if (b.Value < a.Value) std::swap(a, b);
    const int va = Index(a.Value), vb = Index(b.Value);
    *first = va;
    *last = vb;
    if (va == vb) {
        if (va >= lo && va <= hi) table[va] = Clamp01(now);
        return;
    }
    const float d = (b.Level - a.Level) / static_cast<float>(vb - va);
    WriteLine(table, lo, hi, va, vb, a.Level, d);
}

bool ColorTableLine(float *table, int lo, int hi, GraphPoint a, GraphPoint b, int *first,
                    int *last) {
    if (b.Value < a.Value) std::swap(a, b);
    int f = Index(a.Value), g = Index(b.Value);
    float yf = a.Level, yg = b.Level;
    if (g < lo || f > hi) return false;
    if (f == g) {
        table[f] = Clamp01(yf);
        *first = *last = f;
        return true;
    }
    // Both cuts on the line through the original points.
    const float slope = (yg - yf) / static_cast<float>(g - f);
    if (f < lo) {
        yf = yf + slope * static_cast<float>(lo - f);
        f = lo;
    }
    if (g > hi) {
        yg = yf + slope * static_cast<float>(hi - f);
        g = hi;
    }
    const float d = g > f ? (yg - yf) / static_cast<float>(g - f) : 0.0f;
    WriteLine(table, lo, hi, f, g, yf, d);
    *first = f;
    *last = g;
    return true;
}
