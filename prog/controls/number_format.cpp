#include "controls/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "controls/number_parse.h"
#include "core/c_locale_scope.h"

namespace {

// The one conversion of a format: its letter, or 0 when the format holds
// none, more than one, or anything the plain letter-and-digits form lacks.
char SoleConversion(const char *format) {
    char found = 0;
    for (const char *s = format; *s; ++s) {
        if (*s != '%') continue;
        ++s;
        if (*s == '%') continue;
        if (found) return 0;
        while (*s && std::strchr("-+ #0", *s)) ++s;
        while (*s >= '0' && *s <= '9') ++s;
        if (*s == '.') {
            ++s;
            while (*s >= '0' && *s <= '9') ++s;
        }
        // "%lf" means a double as well; 'l' with anything else is refused.
        if (*s == 'l' && s[1] && std::strchr("eEfFgGaA", s[1])) ++s;
        if (!*s) return 0;
        found = *s;
    }
    return found;
}

// The width of "%6.2f": the number after the leading '%' and blanks, 0 when
// none follows; capped, since nothing wider fits the shown text anyway.
int WidthOf(const char *format) {
    const char *s = format;
    while (*s == '%' || *s == ' ') ++s;
    int width = 0;
    while (*s >= '0' && *s <= '9') {
        if (width < 1000) width = width * 10 + (*s - '0');
        ++s;
    }
    return width > 127 ? 127 : width;
}

}  // namespace

bool FormatTakesOneDouble(const char *format) {
    char c = SoleConversion(format);
    return c && std::strchr("eEfFgGaA", c);
}

bool FormatTakesOneInt(const char *format) {
    char c = SoleConversion(format);
    return c == 'd' || c == 'i';
}

void FormatFloatValue(const char *format, float value, char *out, size_t size) {
    if (!size) return;
    if (FloatIsNaN(value) || FloatIsInfinite(value)) {
        const char *word = FloatIsNaN(value) ? "NaN" : (std::signbit(value) ? "-Inf" : "Inf");
        std::snprintf(out, size, "%*s", WidthOf(format), word);
        return;
    }
    if (!FormatTakesOneDouble(format)) format = "%f";
    CLocaleScope c;
    std::snprintf(out, size, format, (double)value);
}

void FormatIntValue(const char *format, int value, char *out, size_t size) {
    if (!size) return;
    if (!FormatTakesOneInt(format)) format = "%d";
    CLocaleScope c;
    std::snprintf(out, size, format, value);
}
