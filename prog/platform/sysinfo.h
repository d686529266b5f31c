// Facts about the system for the support dialog and the start-up checks:
// the version word, the operating system from uname, and the display from
// the backend and the screen. (GetTickCount is the window system's clock,
// user.h.)
#ifndef TESMAR_PLATFORM_SYSINFO_H
#define TESMAR_PLATFORM_SYSINFO_H

#include <string>

#include "platform/win_types.h"

// Low byte: the kernel's major version; next byte: its minor version; bits
// 16..30: its patch level (at most 0x7FFF); the top bit is clear, since no
// 16-bit compatibility layer exists here.
DWORD GetVersion();

struct SystemFacts {
    // uname: system name ("Linux"), release ("6.1.0-18-amd64"), version
    // (the build text) and machine ("x86_64").
    std::string osName;
    std::string osRelease;
    std::string osVersion;
    std::string machine;
    // The backend ("headless" or "sdl") and the screen it shows.
    std::string backend;
    int screenWidth;
    int screenHeight;
    int bitsPerPixel;  // 8 or 24, as GetDeviceCaps reports it
    int planes;
    DWORD driverVersion;
    DWORD textCaps;
    DWORD rasterCaps;
};

// Fills every field; false (with the uname fields "unknown") when uname
// fails, the display facts are filled in either way.
bool SystemFactsGet(SystemFacts *out);

// One line for the support dialog: "Linux 6.1.0-18-amd64 (x86_64)".
std::string SystemFactsOsLine(const SystemFacts &facts);
// "1024 x 768 at 24 bits (16777216 colors), sdl"
std::string SystemFactsVideoLine(const SystemFacts &facts);

#endif
