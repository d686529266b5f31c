// The line between the layer and the machine: showing the screen and
// delivering input. "headless" keeps everything in memory (tests inject
// input and read the screen back); "sdl" shows one resizable window.
// Internal to the platform layer; above this line both behave alike.
#ifndef TESMAR_PLATFORM_BACKEND_H
#define TESMAR_PLATFORM_BACKEND_H

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/surface.h"

enum BackendEventType {
    BackendEventNone = 0,
    BackendEventMouseMove,
    BackendEventMouseDown,
    BackendEventMouseUp,
    BackendEventKeyDown,
    BackendEventKeyUp,
    BackendEventText,    // typed text, UTF-8, after the key down
    BackendEventResize,  // the screen has already followed the new size
    BackendEventClose,   // the user asked to close the window
    BackendEventDropFiles,
    BackendEventQuit,  // the session is ending
};

// Mouse buttons, for `button` and as bits of `buttons`.
#define BACKEND_BUTTON_LEFT 1u
#define BACKEND_BUTTON_RIGHT 2u
#define BACKEND_BUTTON_MIDDLE 4u

// Modifier bits held at the time of the event.
#define BACKEND_MOD_SHIFT 1u
#define BACKEND_MOD_CONTROL 2u
#define BACKEND_MOD_ALT 4u

// A neutral input record; double clicks are left to the window manager,
// which sees the times and places of the presses.
struct BackendEvent {
    BackendEventType type = BackendEventNone;
    int x = 0, y = 0;                // mouse position in screen pixels (may lie outside)
    unsigned button = 0;             // the button that went down or up
    unsigned buttons = 0;            // buttons held after the event
    unsigned modifiers = 0;          // BACKEND_MOD_*
    UINT vk = 0;                     // key events: the virtual key code (VK_*)
    bool repeat = false;             // key down from auto-repeat
    std::string text;                // text events
    int width = 0, height = 0;       // resize events
    std::vector<std::string> paths;  // file drops, in the order given
};

// Chooses the backend once: TESMAR_BACKEND "headless" or "sdl"; unset means
// sdl when a display is reachable (DISPLAY or WAYLAND_DISPLAY) and SDL starts,
// else headless. An unknown name, or sdl failing to start, falls back to
// headless with a note on stderr. Later calls do nothing. Answers true.
bool BackendInit();
const char *BackendName();  // "headless" or "sdl" (initialises first)
void BackendShutdown();

// Next pending event, false when none.
bool BackendPollEvent(BackendEvent *out);
// Waits until an event is pending or timeoutMs passes (< 0: no limit). The
// headless backend never sleeps: it answers at once, since nothing outside
// the test can make an event arrive.
void BackendWaitEvent(int timeoutMs);

// Shows the surface (the screen), converting 8-bit indexes through palette.
void BackendPresent(const Surface *screen, const PALETTEENTRY *palette);
void BackendSetTitle(const char *title);
const char *BackendTitle();
// The size the screen should have at start-up.
void BackendScreenSize(int *width, int *height);

// Cursor shapes; the sdl backend shows the system's cursors.
enum BackendCursor {
    BackendCursorArrow = 0,
    BackendCursorIBeam,
    BackendCursorWait,
    BackendCursorCross,
    BackendCursorSizeNWSE,
    BackendCursorSizeNESW,
    BackendCursorSizeWE,
    BackendCursorSizeNS,
    BackendCursorSizeAll,
    BackendCursorNo,
    BackendCursorHand,
    BackendCursorCount
};
void BackendSetCursor(BackendCursor shape);
void BackendShowCursor(bool visible);
BackendCursor BackendCurrentCursor();
bool BackendCursorVisible();
// Moves the pointer (SetCursorPos); the headless backend only records it.
void BackendWarpMouse(int x, int y);

// Headless test hooks: queue an event as if the user made it (a resize
// event resizes the screen when it is taken, as in sdl), and count presents.
void BackendInjectEvent(const BackendEvent &ev);
int BackendPresentCount();

#endif
