// Backend choice and the headless backend: the screen stays in memory,
// input comes from the tests' queue.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/backend_impl.h"
#include "platform/screen.h"

namespace {

// Routes display, input and pointer calls either to the Sdl functions or to plain memory, as the
// one static BackendState records. BackendInit settles the choice, and most entry points call it
// first, so no explicit start-up call is needed. Title, cursor and present count are recorded
// under both backends, which lets their getters answer without asking SDL. Headless input is a
// queue filled by BackendInjectEvent and drained by BackendPollEvent.
enum class Kind { Unchosen, Headless, Sdl };

struct BackendState {
    Kind kind = Kind::Unchosen;
    std::deque<BackendEvent> queue;  // headless input
    std::string title;
    BackendCursor cursor = BackendCursorArrow;
    bool cursorVisible = true;
    int presents = 0;
    int mouseX = 0, mouseY = 0;
};

BackendState &State() {
    static BackendState st;
    return st;
}

constexpr int kHeadlessWidth = 1024;
constexpr int kHeadlessHeight = 768;

}  // namespace

bool BackendInit() {
    BackendState &st = State();
    if (st.kind != Kind::Unchosen) return true;
    const char *want = std::getenv("TESMAR_BACKEND");
    bool sdl;
    if (!want || !*want) {
        sdl = SdlAvailable();
    } else if (std::strcmp(want, "sdl") == 0) {
        sdl = true;
    } else {
        if (std::strcmp(want, "headless") != 0)
            std::fprintf(stderr, "tesmar: unknown backend \"%s\"; using headless\n", want);
        sdl = false;
    }
    // A failed start changes only the local choice; kind is stored once, below, so later calls
    // never try SDL again until BackendShutdown.
    if (sdl && !SdlStart()) {
        std::fprintf(stderr, "tesmar: the display could not be opened; using headless\n");
        sdl = false;
    }
    st.kind = sdl ? Kind::Sdl : Kind::Headless;
    return true;
}

const char *BackendName() {
    BackendInit();
    return State().kind == Kind::Sdl ? "sdl" : "headless";
}

// Setting kind back to Unchosen makes the next call that initialises read the environment again.
// Queued input is dropped, while title, cursor and present count carry over.
void BackendShutdown() {
    BackendState &st = State();
    if (st.kind == Kind::Sdl) SdlStop();
    st.kind = Kind::Unchosen;
    st.queue.clear();
}

bool BackendPollEvent(BackendEvent *out) {
    BackendInit();
    BackendState &st = State();
    if (st.kind == Kind::Sdl) return SdlPollEvent(out);
    if (st.queue.empty()) return false;
    *out = std::move(st.queue.front());
    st.queue.pop_front();
    // The resize takes effect when the event is taken, not when it is injected, so events queued
    // ahead of it still meet the old screen size.
    if (out->type == BackendEventResize) ScreenResize(out->width, out->height);
    if (out->type == BackendEventMouseMove || out->type == BackendEventMouseDown ||
        out->type == BackendEventMouseUp) {
        st.mouseX = out->x;
        st.mouseY = out->y;
    }
    return true;
}

void BackendWaitEvent(int timeoutMs) {
    BackendInit();
    if (State().kind == Kind::Sdl) SdlWaitEvent(timeoutMs);
}

void BackendPresent(const Surface *screen, const PALETTEENTRY *palette) {
    BackendInit();
    BackendState &st = State();
    ++st.presents;
    if (st.kind == Kind::Sdl) SdlPresent(screen, palette);
}

void BackendSetTitle(const char *title) {
    BackendInit();
    BackendState &st = State();
    st.title = title ? title : "";
    if (st.kind == Kind::Sdl) SdlSetTitle(st.title.c_str());
}

const char *BackendTitle() { return State().title.c_str(); }

void BackendScreenSize(int *width, int *height) {
    BackendInit();
    if (State().kind == Kind::Sdl) {
        SdlScreenSize(width, height);
        return;
    }
    *width = kHeadlessWidth;
    *height = kHeadlessHeight;
}

void BackendSetCursor(BackendCursor shape) {
    BackendInit();
    BackendState &st = State();
    // SdlSetCursor uses the shape as an array index without a check of its own, so the range has
    // to be enforced here.
    if (shape < 0 || shape >= BackendCursorCount) return;
    st.cursor = shape;
    if (st.kind == Kind::Sdl) SdlSetCursor(st.cursor, st.cursorVisible);
}

void BackendShowCursor(bool visible) {
    BackendInit();
    BackendState &st = State();
    st.cursorVisible = visible;
    if (st.kind == Kind::Sdl) SdlSetCursor(st.cursor, st.cursorVisible);
}

BackendCursor BackendCurrentCursor() { return State().cursor; }
bool BackendCursorVisible() { return State().cursorVisible; }

void BackendWarpMouse(int x, int y) {
    BackendInit();
    BackendState &st = State();
    st.mouseX = x;
    st.mouseY = y;
    if (st.kind == Kind::Sdl) SdlWarpMouse(x, y);
}

// Does not choose a backend, so events may be queued before the first poll. Under sdl they stay in
// the queue, because polling then goes to SdlPollEvent.
void BackendInjectEvent(const BackendEvent &ev) { State().queue.push_back(ev); }

int BackendPresentCount() { return State().presents; }
