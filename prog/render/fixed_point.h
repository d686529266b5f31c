// 16.16 fixed point: a signed 32-bit integer holding value x 65536.
// Sums and differences wrap modulo 2^32 exactly as 32-bit hardware adds do;
// they are done in unsigned arithmetic so that a wrap is defined behaviour.
// Conversions from floating point truncate toward zero and saturate instead
// of producing an undefined out-of-range cast.
#ifndef TESMAR_RENDER_FIXED_POINT_H
#define TESMAR_RENDER_FIXED_POINT_H

#include <cstdint>

#include "core/float_to_int.h"

constexpr int32_t kFixOne = 0x10000;
constexpr int32_t kFixMinusInfinity = INT32_MIN;  // 0x80000000
constexpr int32_t kFixInfinity = INT32_MAX;       // 0x7FFFFFFF

inline int32_t FixWrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

inline int32_t FixAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t FixSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t FixNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// a << bits with the bits above 31 dropped.
inline int32_t FixShiftLeft(int32_t a, int bits) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) << bits);
}

// Bits 16..47 of the 64-bit product.
inline int32_t FixMul(int32_t a, int32_t b) { return FixWrap((static_cast<int64_t>(a) * b) >> 16); }

// FixMul, except that a product whose high word is -16384 or less gives
// 0x80000000 and one whose high word is 16384 or more gives 0x7FFFFFFF.
inline int32_t FixMulSat(int32_t a, int32_t b) {
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t high = product >> 32;
    if (high <= -16384) return kFixMinusInfinity;
    if (high >= 16384) return kFixInfinity;
    return FixWrap(product >> 16);
}

// The sum of two ray parameters, held at the two infinities instead of
// wrapping, so that a crossing far beyond the volume stays far beyond it.
// A sum beyond 32 bits can only lie on the side of b's sign. The walks add
// per cell step: an add and a jump on overflow instead of a 64-bit sum and
// two bound tests.
inline int32_t FixAddSat(int32_t a, int32_t b) {
    int32_t sum;
    if (__builtin_add_overflow(a, b, &sum)) return b < 0 ? kFixMinusInfinity : kFixInfinity;
    return sum;
}

// |a|, with 0x80000000 held at 0x7FFFFFFF.
inline int32_t FixAbs(int32_t a) {
    if (a == INT32_MIN) return INT32_MAX;
    return a < 0 ? -a : a;
}

// value x 65536, truncated, saturated.
inline int32_t FloatToFix(double value) { return FloatToInt32Sat(value * 65536.0); }

#endif
