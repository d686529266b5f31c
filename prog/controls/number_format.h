// Printing the values of the numeric edit controls with their printf
// formats, always with '.' as the decimal point whatever the locale, and
// checking that a format given to a control converts exactly the one number
// the control passes it.
#ifndef TESMAR_CONTROLS_NUMBER_FORMAT_H
#define TESMAR_CONTROLS_NUMBER_FORMAT_H

#include <cstddef>

// One conversion of a double (e, E, f, F, g, G, a, A) with flags, width and
// precision written as digits, any other text and "%%" around it.
bool FormatTakesOneDouble(const char *format);
// The same for one int (d, i).
bool FormatTakesOneInt(const char *format);

// A float as a FloatEdit shows it: NaN as "NaN", infinities as "Inf" and
// "-Inf", right-aligned in the width that follows the format's leading '%'
// and blanks; any other value through the format as a double.
void FormatFloatValue(const char *format, float value, char *out, size_t size);
void FormatIntValue(const char *format, int value, char *out, size_t size);

#endif
