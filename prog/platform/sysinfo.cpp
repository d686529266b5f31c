/*
 * Gathers kernel and display facts and turns them into a packed version word and two lines of
 * text. The kernel side comes from uname, the display side from the backend name and the screen
 * DC. SystemFactsGet must fill the record before either line function formats it; GetVersion asks
 * uname for itself.
 */
#include "platform/sysinfo.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/user.h"

namespace {

// "6.1.0-18-amd64" gives 6, 1 and 0; missing parts are 0.
void ReleaseNumbers(const char *release, unsigned *major, unsigned *minor, unsigned *patch) {
    unsigned *parts[3] = {major, minor, patch};
    for (unsigned *p : parts) *p = 0;
    const char *s = release;
    // Stops at the first part that has no digit or is not followed by a dot: "6.1-rc2" gives 6 and
    // 1 and leaves the patch level 0.
    for (int i = 0; i < 3 && s && *s >= '0' && *s <= '9'; i++) {
        char *end = nullptr;
        unsigned long v = strtoul(s, &end, 10);
        *parts[i] = v > 0x7FFF ? 0x7FFF : (unsigned)v;
        s = (end && *end == '.') ? end + 1 : nullptr;
    }
}

}  // namespace

DWORD GetVersion() {
    struct utsname u;
    if (uname(&u) != 0) return 0;
    unsigned major, minor, patch;
    ReleaseNumbers(u.release, &major, &minor, &patch);
    // Release 6.1.20 packs to 0x00140106. A failed uname gives 0.
    return (DWORD)(major & 0xFF) | (DWORD)(minor & 0xFF) << 8 | (DWORD)(patch & 0x7FFF) << 16;
}

bool SystemFactsGet(SystemFacts *out) {
    struct utsname u;
    bool ok = uname(&u) == 0;
    out->osName = ok ? u.sysname : "unknown";
    out->osRelease = ok ? u.release : "unknown";
    out->osVersion = ok ? u.version : "unknown";
    out->machine = ok ? u.machine : "unknown";
    out->backend = BackendName();
    HDC dc = GetDC(nullptr);
    out->screenWidth = GetDeviceCaps(dc, HORZRES);
    out->screenHeight = GetDeviceCaps(dc, VERTRES);
    out->bitsPerPixel = GetDeviceCaps(dc, BITSPIXEL);
    out->planes = GetDeviceCaps(dc, PLANES);
    out->driverVersion = (DWORD)GetDeviceCaps(dc, DRIVERVERSION);
    out->textCaps = (DWORD)GetDeviceCaps(dc, TEXTCAPS);
    out->rasterCaps = (DWORD)GetDeviceCaps(dc, RASTERCAPS);
    // Released only after the last capability has been read from it.
    ReleaseDC(nullptr, dc);
    return ok;
}

std::string SystemFactsOsLine(const SystemFacts &facts) {
    return facts.osName + " " + facts.osRelease + " (" + facts.machine + ")";
}

std::string SystemFactsVideoLine(const SystemFacts &facts) {
    // One plane of 24 bits gives 24. Depths outside 1..63 show 0 colours, because shifting a
    // 64-bit value by 64 or more is undefined.
    int bits = facts.planes * facts.bitsPerPixel;
    char buf[160];
    // 2 to the power of the depth, in full: 16777216 for 24 bits.
    unsigned long long colours = bits > 0 && bits < 64 ? 1ull << bits : 0;
    snprintf(buf, sizeof buf, "%d x %d at %d bits (%llu colors), %s", facts.screenWidth,
             facts.screenHeight, bits, colours, facts.backend.c_str());
    return buf;
}
