// The SDL backend: one resizable window showing the screen 1:1, with mouse,
// keyboard, text, resize, close and file-drop input, and on X11 the
// system's clipboard.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend_impl.h"
#include "platform/screen.h"
#include "platform/sdl_clipboard.h"
#include "platform/styles.h"

namespace {

// Turns SDL's events into backend events and copies the program's screen to an SDL window through
// a streaming texture. SdlStart must succeed before events are polled or a cursor is set; SdlStop
// releases what it made. SdlPollEvent pulls from SDL's queue and lets Translate convert or drop
// each event, while SdlWaitEvent only waits and leaves the event queued. The static SdlState
// carries what must outlast one event: held buttons, the last key's modifiers, files of a drop in
// progress, and the texture and cursors kept for reuse.
struct SdlState {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    int textureW = 0, textureH = 0;
    SDL_Cursor *cursors[BackendCursorCount] = {};
    std::vector<std::string> drops;
    unsigned buttons = 0;             // held, as the events so far tell
    Uint16 keyDownMods = 0;           // of the last key pressed, which its text follows
    std::vector<uint32_t> converted;  // 8-bit screens shown as 32-bit
};

SdlState &State() {
    static SdlState st;
    return st;
}

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;

unsigned Modifiers() {
    SDL_Keymod m = SDL_GetModState();
    unsigned out = 0;
    if (m & KMOD_SHIFT) out |= BACKEND_MOD_SHIFT;
    if (m & KMOD_CTRL) out |= BACKEND_MOD_CONTROL;
    if (m & KMOD_ALT) out |= BACKEND_MOD_ALT;
    return out;
}

// From the motion event's own state: the current state may already be
// ahead of the event being translated.
unsigned ButtonsOf(Uint32 b) {
    unsigned out = 0;
    if (b & SDL_BUTTON(SDL_BUTTON_LEFT)) out |= BACKEND_BUTTON_LEFT;
    if (b & SDL_BUTTON(SDL_BUTTON_RIGHT)) out |= BACKEND_BUTTON_RIGHT;
    if (b & SDL_BUTTON(SDL_BUTTON_MIDDLE)) out |= BACKEND_BUTTON_MIDDLE;
    return out;
}

// 0 stands for a button the layer has no bit for, such as a side button; Translate drops those
// events.
unsigned ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return BACKEND_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT: return BACKEND_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE: return BACKEND_BUTTON_MIDDLE;
    default: return 0;
    }
}

// Virtual keys by what the key means in the current layout.
UINT VirtualKey(SDL_Keycode k) {
    // SDL's letter keycodes are the lower-case characters, virtual keys the upper-case ones:
    // SDLK_c is 2 past SDLK_a and gives 'A' + 2 = 'C', with or without Shift.
    if (k >= SDLK_a && k <= SDLK_z) return (UINT)('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return (UINT)('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (UINT)(k - SDLK_F1);
    switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_1: return VK_NUMPAD1;
    case SDLK_KP_2: return VK_NUMPAD2;
    case SDLK_KP_3: return VK_NUMPAD3;
    case SDLK_KP_4: return VK_NUMPAD4;
    case SDLK_KP_5: return VK_NUMPAD5;
    case SDLK_KP_6: return VK_NUMPAD6;
    case SDLK_KP_7: return VK_NUMPAD7;
    case SDLK_KP_8: return VK_NUMPAD8;
    case SDLK_KP_9: return VK_NUMPAD9;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    // 0 makes Translate drop the key event. Text that the key produces still arrives, as its own
    // SDL_TEXTINPUT event.
    default: return 0;
    }
}

SDL_SystemCursor SystemCursor(BackendCursor shape) {
    switch (shape) {
    case BackendCursorIBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case BackendCursorWait: return SDL_SYSTEM_CURSOR_WAIT;
    case BackendCursorCross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case BackendCursorSizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case BackendCursorSizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case BackendCursorSizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case BackendCursorSizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case BackendCursorSizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case BackendCursorNo: return SDL_SYSTEM_CURSOR_NO;
    case BackendCursorHand: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// One SDL event as a backend event; false for events the layer ignores.
bool Translate(const SDL_Event &e, BackendEvent *out) {
    SdlState &st = State();
    *out = BackendEvent();
    // This is the state at translation time, filled in for every event type. Where the state at
    // the key press matters, as for text below, keyDownMods is used instead.
    out->modifiers = Modifiers();
    switch (e.type) {
    case SDL_MOUSEMOTION:
        out->type = BackendEventMouseMove;
        out->x = e.motion.x;
        out->y = e.motion.y;
        // Motion overwrites the held set with SDL's own, which corrects st.buttons if a press or
        // release was missed.
        out->buttons = st.buttons = ButtonsOf(e.motion.state);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out->type = e.type == SDL_MOUSEBUTTONDOWN ? BackendEventMouseDown : BackendEventMouseUp;
        out->x = e.button.x;
        out->y = e.button.y;
        out->button = ButtonOf(e.button.button);
        // Button events name only the button that changed, so the held set is built up here: with
        // left down (1), pressing right gives 3, and releasing left then leaves 2. An unknown
        // button has bit 0 and changes nothing.
        if (e.type == SDL_MOUSEBUTTONDOWN)
            st.buttons |= out->button;
        else
            st.buttons &= ~out->button;
        out->buttons = st.buttons;
        return out->button != 0;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out->type = e.type == SDL_KEYDOWN ? BackendEventKeyDown : BackendEventKeyUp;
        // Stored before the virtual key is looked up, so a key that VirtualKey does not know still
        // sets the modifiers by which its text is judged.
        if (e.type == SDL_KEYDOWN) st.keyDownMods = e.key.keysym.mod;
        out->vk = VirtualKey(e.key.keysym.sym);
        out->repeat = e.key.repeat != 0;
        return out->vk != 0;
    case SDL_TEXTINPUT:
        // A letter typed with the left Alt key is a menu or dialog mnemonic,
        // which the key event already carries; as text as well it would act
        // twice (or type into the focused field). The state of the key
        // event is taken, not the current one, which may be ahead of the
        // queue. Right Alt stays text: on many layouts it is AltGr.
        if (st.keyDownMods & KMOD_LALT) return false;
        out->type = BackendEventText;
        out->text = e.text.text;
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out->type = BackendEventResize;
            out->width = e.window.data1;
            out->height = e.window.data2;
            // The screen is resized before the event is handed on, so whoever receives it already
            // finds the new size.
            ScreenResize(out->width, out->height);
            return true;
        case SDL_WINDOWEVENT_CLOSE: out->type = BackendEventClose; return true;
        // Handled here by presenting the screen again; nothing is passed up.
        case SDL_WINDOWEVENT_EXPOSED: ScreenPresent(); return false;
        default: return false;
        }
    // A drop comes as a begin event, one event per file and a complete event. The paths are
    // gathered in st.drops and go up as a single event at the end.
    case SDL_DROPBEGIN: st.drops.clear(); return false;
    case SDL_DROPFILE:
        if (e.drop.file) {
            st.drops.push_back(e.drop.file);
            // SDL hands the string over to the receiver, so it is freed once the vector has its
            // copy.
            SDL_free(e.drop.file);
        }
        return false;
    case SDL_DROPCOMPLETE: {
        // A drop that brought no files, such as dropped text, ends here without an event.
        if (st.drops.empty()) return false;
        out->type = BackendEventDropFiles;
        // out was reset above, so its paths are empty and the swap also empties st.drops.
        out->paths.swap(st.drops);
        int wx = 0, wy = 0, gx = 0, gy = 0;
        // The drop position is worked out from the desktop pointer: with the window at (100, 50)
        // and the pointer at (340, 250), the event gets (240, 200). It is the pointer's place now,
        // not at the moment of release.
        SDL_GetWindowPosition(st.window, &wx, &wy);
        SDL_GetGlobalMouseState(&gx, &gy);
        out->x = gx - wx;
        out->y = gy - wy;
        return true;
    }
    case SDL_QUIT: out->type = BackendEventQuit; return true;
    default: return false;
    }
}

}  // namespace

// A variable that is set but empty counts as no display. Nothing is opened here; whether the
// display really answers shows only in SdlStart.
bool SdlAvailable() {
    const char *x = std::getenv("DISPLAY");
    const char *w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Each failure undoes the steps before it, so after a false answer SDL is shut down and no window
// is left behind.
bool SdlStart() {
    SdlState &st = State();
    // The window's close button is the program's to answer, not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The signals that end a session are the program's own (session_end.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    st.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 kDefaultWidth, kDefaultHeight, SDL_WINDOW_RESIZABLE);
    if (!st.window) {
        SDL_Quit();
        return false;
    }
    st.renderer = SDL_CreateRenderer(st.window, -1, 0);
    // The first try lets SDL pick any driver; the software renderer is the second chance where
    // none of those starts.
    if (!st.renderer) st.renderer = SDL_CreateRenderer(st.window, -1, SDL_RENDERER_SOFTWARE);
    if (!st.renderer) {
        SDL_DestroyWindow(st.window);
        st.window = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    // SDL sends SDL_TEXTINPUT events only while text input is on, and Translate takes typed
    // characters from them alone.
    SDL_StartTextInput();
    // Without it the program's copies stay within the program.
    const char *driver = SDL_GetCurrentVideoDriver();
    // Asks SDL which driver it really chose, since the environment may name both an X11 and a
    // Wayland display.
    if (driver && std::strcmp(driver, "x11") == 0) SdlClipboardStart();
    return true;
}

// Releases in reverse order of dependence: the clipboard service first, then texture, renderer and
// window, with SDL itself last. The pointers are cleared so that a later SdlStart begins afresh.
void SdlStop() {
    SdlClipboardStop();
    SdlState &st = State();
    // The loop variable is a reference, so clearing it empties the slot itself and SdlSetCursor
    // will create that cursor anew.
    for (SDL_Cursor *&c : st.cursors) {
        if (c) SDL_FreeCursor(c);
        c = nullptr;
    }
    if (st.texture) SDL_DestroyTexture(st.texture);
    if (st.renderer) SDL_DestroyRenderer(st.renderer);
    if (st.window) SDL_DestroyWindow(st.window);
    st.texture = nullptr;
    st.renderer = nullptr;
    st.window = nullptr;
    SDL_Quit();
}

bool SdlPollEvent(BackendEvent *out) {
    // Clipboard requests are answered on every poll as well, so they do not depend on the program
    // ever waiting.
    SdlClipboardService();
    SDL_Event e;
    // Ignored events are skipped within the same call, so false means that SDL's queue is empty,
    // not that one event was of no interest.
    while (SDL_PollEvent(&e))
        if (Translate(e, out)) return true;
    return false;
}

// Other programs' clipboard requests come on a connection SDL does not
// watch: while they may come, the wait wakes every 20 ms to answer them.
void SdlWaitEvent(int timeoutMs) {
    if (SdlClipboardBusy()) {
        Uint32 start = SDL_GetTicks();
        for (;;) {
            SdlClipboardService();
            int slice = 20;
            if (timeoutMs >= 0) {
                // The elapsed time is an unsigned difference, which stays right when the tick
                // counter wraps. With a timeout of 50 and no events the waits are about 20, 20 and
                // 10 ms; a timeout of 0 returns after one clipboard service.
                int left = timeoutMs - (int)(SDL_GetTicks() - start);
                if (left <= 0) return;
                if (left < slice) slice = left;
            }
            // The null event pointer leaves the event in the queue for SdlPollEvent. It may be one
            // that Translate ignores, so a return does not promise a backend event.
            if (SDL_WaitEventTimeout(nullptr, slice)) return;
        }
    }
    if (timeoutMs < 0)
        SDL_WaitEvent(nullptr);
    else
        SDL_WaitEventTimeout(nullptr, timeoutMs);
}

void SdlPresent(const Surface *screen, const PALETTEENTRY *palette) {
    SdlState &st = State();
    if (!st.renderer || !screen || screen->width < 1 || screen->height < 1) return;
    // The texture must match the screen's size exactly, because the updates below fill it whole;
    // it is kept until that size changes.
    if (!st.texture || st.textureW != screen->width || st.textureH != screen->height) {
        if (st.texture) SDL_DestroyTexture(st.texture);
        st.texture = SDL_CreateTexture(st.renderer, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, screen->width, screen->height);
        st.textureW = screen->width;
        st.textureH = screen->height;
        // The null texture makes the next present try again, even at the same size.
        if (!st.texture) return;
    }
    if (screen->bitsPerPixel == 32) {
        // Our blue, green, red, 0 bytes are the texture's native layout.
        SDL_UpdateTexture(st.texture, nullptr, screen->pixels, screen->stride);
    } else {
        // The buffer stays in the state between presents, so it is reallocated only when a larger
        // screen needs more room.
        st.converted.resize((size_t)screen->width * screen->height);
        for (int y = 0; y < screen->height; ++y) {
            const uint8_t *row = SurfaceRow(screen, y);
            uint32_t *dst = st.converted.data() + (size_t)y * screen->width;
            for (int x = 0; x < screen->width; ++x) {
                const PALETTEENTRY &e = palette[row[x]];
                // Packs an entry as 0x00RRGGBB, the layout of the RGB888 texture: red 255, green
                // 128, blue 0 becomes 0x00FF8000.
                dst[x] = ((uint32_t)e.peRed << 16) | ((uint32_t)e.peGreen << 8) | e.peBlue;
            }
        }
        // The pitch is in bytes: the converted rows are 4 bytes per pixel with no padding, unlike
        // the 32-bit case, which passes the surface's own stride.
        SDL_UpdateTexture(st.texture, nullptr, st.converted.data(), screen->width * 4);
    }
    // Black shows wherever the window is larger than the screen, as the copy below may not cover
    // it all.
    SDL_SetRenderDrawColor(st.renderer, 0, 0, 0, 255);
    SDL_RenderClear(st.renderer);
    // The target has the screen's size, not the window's, which keeps the picture at 1:1 instead
    // of stretching it.
    SDL_Rect dst{0, 0, screen->width, screen->height};
    SDL_RenderCopy(st.renderer, st.texture, nullptr, &dst);
    SDL_RenderPresent(st.renderer);
}

void SdlSetTitle(const char *title) {
    if (State().window) SDL_SetWindowTitle(State().window, title);
}

void SdlScreenSize(int *width, int *height) {
    SdlState &st = State();
    *width = kDefaultWidth;
    *height = kDefaultHeight;
    // The defaults above stand only while there is no window; otherwise the size the window really
    // got is reported.
    if (st.window) SDL_GetWindowSize(st.window, width, height);
}

void SdlSetCursor(BackendCursor shape, bool visible) {
    SdlState &st = State();
    // System cursors are created at first use and kept until SdlStop. If creation fails, the slot
    // stays null, the previous cursor remains and the next call tries again.
    if (!st.cursors[shape]) st.cursors[shape] = SDL_CreateSystemCursor(SystemCursor(shape));
    if (st.cursors[shape]) SDL_SetCursor(st.cursors[shape]);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// SDL reports the warp as a mouse motion event, so the move also comes back through SdlPollEvent.
void SdlWarpMouse(int x, int y) {
    if (State().window) SDL_WarpMouseInWindow(State().window, x, y);
}
