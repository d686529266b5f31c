/*
 * Writes the current local time as one fixed-width line of English text, falling back to an empty
 * line on failure.
 */
#include "scene/creation_date.h"

#include <ctime>

void CreationDateWrite(FILE *file) {
    static const char *const Days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const Months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr || local.tm_wday < 0 || local.tm_wday > 6 ||
        local.tm_mon < 0 || local.tm_mon > 11) {
        std::fputs("\n", file);
        return;
    }
    // Day numbers are padded with a blank and times with zeros, as in "Sun Jan  4 09:05:07 2026".
    std::fprintf(file, "%s %s%3d %.2d:%.2d:%.2d %d\n", Days[local.tm_wday], Months[local.tm_mon],
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 1900 + local.tm_year);
}
