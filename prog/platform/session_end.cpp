#include "platform/session_end.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "platform/backend.h"
#include "platform/window_internal.h"

namespace {

const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The signal that came and was not yet taken; 0 for none.
volatile sig_atomic_t g_pending = 0;
bool g_watched = false;
// The actions found at the watch, put back by the unwatch.
struct sigaction g_before[kSignalCount];

void OnSignal(int sig) {
    if (g_pending) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    g_pending = sig;
}

}  // namespace

void SessionEndWatch() {
    if (g_watched) return;
    g_pending = 0;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; i++) {
        sigaction(kSignals[i], nullptr, &g_before[i]);
        // A signal ignored from the start (the program run with nohup, or in
        // the background of a script) stays ignored.
        if (g_before[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
    }
    g_watched = true;
}

void SessionEndUnwatch() {
    if (!g_watched) return;
    for (int i = 0; i < kSignalCount; i++) sigaction(kSignals[i], &g_before[i], nullptr);
    g_watched = false;
    g_pending = 0;
}

bool SessionEndWatched() { return g_watched; }

void SessionEndTakeSignal() {
    if (g_watched && g_pending) SessionEnd();
}

void SessionEnd() {
    if (HWND main = WindowMainWindow()) SendMessage(main, WM_ENDSESSION, TRUE, 0);
    BackendShutdown();
    std::fflush(nullptr);
    // _exit rather than exit: no static destructor may take down windows
    // and queues that the loops still on the stack are using, and fault
    // where the process should end with 0.
    _exit(0);
}
