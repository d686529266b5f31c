// The millisecond clock behind timers, message times and double clicks:
// monotonic, or a function a test installs so that time moves only when
// the test says.
#include <chrono>

#include "platform/window_record.h"

namespace {

DWORD (*g_clock)() = nullptr;

DWORD MonotonicMs() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
    // Starts near zero and wraps after 49.7 days, as a 32-bit tick count does.
    return (DWORD)((uint64_t)ms & 0xFFFFFFFFu);
}

}  // namespace

DWORD GetTickCount() { return g_clock ? g_clock() : MonotonicMs(); }

void PlatformSetClock(DWORD (*nowMs)()) { g_clock = nowMs; }

void ClockReset() { g_clock = nullptr; }

UINT GetDoubleClickTime() { return 500; }
