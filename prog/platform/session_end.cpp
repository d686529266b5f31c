#include "platform/session_end.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "platform/backend.h"
#include "platform/window_internal.h"

namespace {

const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The signal that came and was not yet taken; 0 for none.
volatile sig_atomic_t g_pending = 0;
bool g_watched = false;

void OnSignal(int sig) {
    if (g_pending) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    g_pending = sig;
}

void SetAction(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
}

}  // namespace

void SessionEndWatch() {
    g_pending = 0;
    SetAction(OnSignal);
    g_watched = true;
}

void SessionEndUnwatch() {
    SetAction(SIG_DFL);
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
