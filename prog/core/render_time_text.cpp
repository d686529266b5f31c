#include "core/render_time_text.h"

#include <climits>
#include <cstdio>

#include "dlgdefs.h"
#include "globals.h"
#include "platform/resources.h"

namespace {

// The string-table text of id, empty when there is none.
void LoadFormat(int id, char *out, int size) {
    out[0] = '\0';
    LoadString(AppInstance, (UINT)id, out, size);
}

}  // namespace

void RenderTimeText(int64_t milliseconds, char *out, int size) {
    if (!out || size <= 0) return;
    out[0] = '\0';
    char format[256];
    // Single precision as the times have always been shown: 60000 ms lands
    // just above 60 s and reads "1m 0.00s".
    float seconds = (float)milliseconds * 0.001f;
    if (seconds > 60.0f) {
        float minutesF = seconds * 0.016666668f;
        int minutes = minutesF < (float)INT_MAX ? (int)minutesF : INT_MAX;
        float rest = seconds - 60.0f * (float)minutes;
        LoadFormat(IDS_RENDERED_MINUTES, format, sizeof format);
        if (format[0]) std::snprintf(out, (size_t)size, format, minutes, (double)rest);
    } else {
        LoadFormat(IDS_RENDERED_SECONDS, format, sizeof format);
        if (format[0]) std::snprintf(out, (size_t)size, format, (double)seconds);
    }
}
