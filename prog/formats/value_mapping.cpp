#include "formats/value_mapping.h"

#include <cmath>

namespace {

// One body for both precisions: Real is the precision the mapping is
// computed and limited in.
template <typename Mapping, typename Real> Mapping MappingMake(Real min, Real max) {
    Mapping m;
    m.Min = min;
    m.Max = max;
    m.Constant = max == min;
    m.Scale = m.Constant ? Real(0) : Real(255) / (max - min);
    return m;
}

template <typename Mapping, typename Real> unsigned char MappingApply(const Mapping &m, Real v) {
    if (std::isnan(v)) return 0;
    if (m.Constant) return v <= m.Min ? 0 : 255;
    Real t = (v - m.Min) * m.Scale;
    // Written so that NaN from an infinite range or an infinite value lands on 0.
    if (!(t > Real(0))) return 0;
    if (t >= Real(255)) return 255;
    return static_cast<unsigned char>(t);
}

}  // namespace

ValueMapping ValueMappingMake(float min, float max) { return MappingMake<ValueMapping>(min, max); }

unsigned char ValueMapFloat(const ValueMapping &m, float v) { return MappingApply(m, v); }

ValueMappingDouble ValueMappingDoubleMake(double min, double max) {
    return MappingMake<ValueMappingDouble>(min, max);
}

unsigned char ValueMapDouble(const ValueMappingDouble &m, double v) { return MappingApply(m, v); }

void ValueRangeInit(ValueRange *r) {
    r->Min = 0.0;
    r->Max = 0.0;
    r->Seen = 0;
}

void ValueRangeAdd(ValueRange *r, double v) {
    if (std::isnan(v)) return;
    if (!r->Seen) {
        r->Min = r->Max = v;
        r->Seen = 1;
        return;
    }
    if (v < r->Min) r->Min = v;
    if (v > r->Max) r->Max = v;
}

float ProgressFraction(long long k, long long n) {
    if (n <= 1) return 0.0f;
    return static_cast<float>(static_cast<double>(k) / static_cast<double>(n - 1));
}

int ValueToInt32(double v, int *out) {
    // NaN fails both comparisons.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    *out = static_cast<int>(v);
    return 1;
}
