// Floating point to a 32-bit integer without the undefined behaviour of an
// out-of-range cast.
#ifndef TESMAR_CORE_FLOAT_TO_INT_H
#define TESMAR_CORE_FLOAT_TO_INT_H

#include <cmath>
#include <cstdint>

// Truncation toward zero; values beyond the 32-bit range give the nearest
// limit and NaN gives 0.
inline int32_t FloatToInt32Sat(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

#endif
