#include "controls/number_parse.h"

#include <cfloat>
#include <cmath>
#include <cstring>

const float FloatPlusInfinity = HUGE_VALF;
const float FloatMinusInfinity = -HUGE_VALF;
const float FloatNaN = NAN;

namespace {

constexpr uint32_t kExponentBits = 0x7F800000u;
constexpr uint32_t kMantissaBits = 0x007FFFFFu;

uint32_t BitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsTrailingSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool StartsWithNoCase(const char *s, const char *word) {
    for (; *word; ++s, ++word)
        if (Lower(*s) != *word) return false;
    return true;
}

// Far beyond any float exponent, small enough that adding the count of
// fraction digits of a 127-character text cannot overflow.
constexpr long kExponentCap = 100000;

// 10^n for n >= 0 as a product of 10^16, 10^8, 10^4, 100 and 10, each taken
// as often as it fits; past about 10^308 the product is infinite.
double PowerOfTen(long n) {
    static const double powers[] = {1e16, 1e8, 1e4, 100.0, 10.0};
    static const long exponents[] = {16, 8, 4, 2, 1};
    double p = 1.0;
    for (int i = 0; i < 5; ++i) {
        while (n >= exponents[i]) {
            p *= powers[i];
            n -= exponents[i];
            if (std::isinf(p)) return p;
        }
    }
    return p;
}

// Rounds a double to float without the undefined conversion of a value
// beyond the float range.
float ToFloat(double v) {
    if (v > (double)FLT_MAX) {
        // Values that still round to FLT_MAX stay finite.
        float f = FLT_MAX;
        double halfUlp = ((double)FLT_MAX - (double)std::nextafter(FLT_MAX, 0.0f)) / 2;
        return v < (double)FLT_MAX + halfUlp ? f : HUGE_VALF;
    }
    if (v < -(double)FLT_MAX) return -ToFloat(-v);
    return (float)v;
}

}  // namespace

bool FloatIsNaN(float f) {
    uint32_t b = BitsOf(f);
    return (b & kExponentBits) == kExponentBits && (b & kMantissaBits) != 0;
}

bool FloatIsInfinite(float f) {
    uint32_t b = BitsOf(f);
    return (b & kExponentBits) == kExponentBits && (b & kMantissaBits) == 0;
}

bool FloatParse(const char *text, bool allowNaN, float *out) {
    const char *s = text;
    while (*s == ' ') ++s;
    if (!*s) return false;
    if (StartsWithNoCase(s, "nan")) {
        if (!allowNaN) return false;
        *out = FloatNaN;
        return true;
    }
    {
        const char *t = s;
        bool minus = *t == '-';
        if (minus) ++t;
        if (StartsWithNoCase(t, "inf")) {
            *out = minus ? FloatMinusInfinity : FloatPlusInfinity;
            return true;
        }
    }
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    long double m = 0;
    int digits = 0;
    while (IsDigit(*s)) {
        m = 10 * m + (*s++ - '0');
        ++digits;
    }
    double mantissa = (double)m;
    long fractionDigits = 0;
    if (*s == '.') {
        ++s;
        m = mantissa;
        while (IsDigit(*s)) {
            m = 10 * m + (*s++ - '0');
            ++digits;
            ++fractionDigits;
        }
        mantissa = (double)m;
    }
    if (digits == 0) return false;
    long exponent = 0;
    if (*s == 'e' || *s == 'E' || *s == 'd' || *s == 'D') {
        ++s;
        bool expNegative = false;
        if (*s == '+' || *s == '-') expNegative = *s++ == '-';
        if (!IsDigit(*s)) return false;
        while (IsDigit(*s)) {
            if (exponent < kExponentCap) exponent = 10 * exponent + (*s - '0');
            ++s;
        }
        if (exponent > kExponentCap) exponent = kExponentCap;
        if (expNegative) exponent = -exponent;
    }
    while (IsTrailingSpace(*s)) ++s;
    if (*s) return false;

    long n = exponent - fractionDigits;
    double v = mantissa;
    // Zero times an infinite power would be NaN: zero stays zero.
    if (n != 0 && mantissa != 0) {
        double p = PowerOfTen(n < 0 ? -n : n);
        v = n > 0 ? mantissa * p : mantissa / p;
    }
    *out = ToFloat(negative ? -v : v);
    return true;
}

bool IntegerParse(const char *text, int64_t *out) {
    const char *s = text;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    // One past the int32 range on either side: enough for the range check.
    constexpr int64_t kCap = (int64_t)1 << 32;
    int64_t v = 0;
    for (; *s; ++s) {
        if (!IsDigit(*s)) return false;
        if (v < kCap) v = 10 * v + (*s - '0');
    }
    if (v > kCap) v = kCap;
    *out = negative ? -v : v;
    return true;
}
