// Reading the numbers typed into the numeric edit controls, and the float
// constants and bit tests they rely on. Parsing never consults the locale:
// the decimal point is always '.'.
#ifndef TESMAR_CONTROLS_NUMBER_PARSE_H
#define TESMAR_CONTROLS_NUMBER_PARSE_H

#include <cstdint>

extern const float FloatPlusInfinity;
extern const float FloatMinusInfinity;
extern const float FloatNaN;
// Exponent bits all ones and mantissa not zero.
bool FloatIsNaN(float f);
// Exponent bits all ones and mantissa zero (either sign).
bool FloatIsInfinite(float f);

// A FloatEdit number: "nan" (any case, only when allowNaN), an optional '-'
// with "inf" (any case; what follows is not looked at), or a decimal number
// with an optional exponent ('e', 'E', 'd' or 'D'), leading spaces and
// trailing white space allowed. False when the text is not a number. A value
// beyond the float range reads as an infinity of its sign; zero with any
// exponent stays zero.
bool FloatParse(const char *text, bool allowNaN, float *out);

// An IntegerEdit number: an optional sign followed by digits only (the
// caller has trimmed the spaces; a lone sign reads as 0). False when any
// other character appears. Values beyond 32 bits saturate to just beyond the
// int32 range, so that a range check reports them above or below it.
bool IntegerParse(const char *text, int64_t *out);

#endif
