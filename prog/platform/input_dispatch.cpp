// Input from the backend becomes messages: the mouse goes to the capture
// window or to the window under it (asked through WM_NCHITTEST), keys go to
// the focus window. The keyboard state that GetKeyState reports follows the
// input messages as they are taken from the queue.
#include <cstdlib>

#include "platform/backend.h"
#include "platform/session_end.h"
#include "platform/window_record.h"

namespace {

uint8_t g_keys[256];   // as of the input message last taken: 0x80 down, 0x01 toggled
uint8_t g_async[256];  // as of the last backend event
void (*g_dropHook)(HWND, POINT, const std::vector<std::string> &) = nullptr;

// The last press that could become the first half of a double click. It is matched by window,
// button, time and distance.
struct LastPress {
    HWND hwnd = nullptr;
    unsigned button = 0;
    DWORD time = 0;
    POINT pos = {0, 0};
    bool valid = false;
};
LastPress g_lastPress;

unsigned MkFlags(unsigned buttons, unsigned modifiers) {
    unsigned mk = 0;
    if (buttons & BACKEND_BUTTON_LEFT) mk |= MK_LBUTTON;
    if (buttons & BACKEND_BUTTON_RIGHT) mk |= MK_RBUTTON;
    if (buttons & BACKEND_BUTTON_MIDDLE) mk |= MK_MBUTTON;
    if (modifiers & BACKEND_MOD_SHIFT) mk |= MK_SHIFT;
    if (modifiers & BACKEND_MOD_CONTROL) mk |= MK_CONTROL;
    return mk;
}

void SetKey(uint8_t *table, int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    // The toggle bit flips only when the key goes from up to down, so repeats leave it alone.
    // Starting from 0x00, a press gives 0x81, a repeat keeps 0x81, the release gives 0x01 and the
    // next press 0x80.
    if (down && !(table[vk] & 0x80)) table[vk] ^= 0x01;
    table[vk] = (uint8_t)((table[vk] & 0x01) | (down ? 0x80 : 0));
}

// Brings the modifier and button entries in line with the state reported alongside an event, which
// also corrects a press or release that was never seen on its own.
void SetModifiers(uint8_t *table, unsigned modifiers, unsigned buttons) {
    SetKey(table, VK_SHIFT, (modifiers & BACKEND_MOD_SHIFT) != 0);
    SetKey(table, VK_CONTROL, (modifiers & BACKEND_MOD_CONTROL) != 0);
    SetKey(table, VK_MENU, (modifiers & BACKEND_MOD_ALT) != 0);
    SetKey(table, VK_LBUTTON, (buttons & BACKEND_BUTTON_LEFT) != 0);
    SetKey(table, VK_RBUTTON, (buttons & BACKEND_BUTTON_RIGHT) != 0);
    SetKey(table, VK_MBUTTON, (buttons & BACKEND_BUTTON_MIDDLE) != 0);
}

// The deepest window under a screen point among parent's children, with
// its hit-test answer. Hidden and disabled children are passed over (the
// point belongs to whatever lies beneath); a window answering
// HTTRANSPARENT lets the point through to the sibling below it.
Window *FindUnder(Window *parent, POINT pt, LRESULT *hit) {
    // Works on a copy of the child list, because the hit-test message sent below runs window code
    // that may create, destroy or reorder windows.
    for (HWND h : std::vector<HWND>(parent->children)) {
        Window *c = WindowOf(h);
        if (!c || !(c->style & WS_VISIBLE) || c->destroying) continue;
        RECT wr = WindowScreenRect(c);
        if (!PtInRect(&wr, pt)) continue;
        bool topLevel = parent == DesktopRecord();
        // A disabled top-level window is still found, so that MouseEvent can bring up the popup
        // that disabled it. Disabled children are skipped.
        if (!topLevel && (c->style & WS_DISABLED)) continue;
        RECT cr = ClientScreenRect(c);
        if (PtInRect(&cr, pt) && !c->minimized && !(c->style & WS_DISABLED)) {
            // Inner windows are asked first. When none of them takes the point, this window
            // answers for itself.
            if (Window *inner = FindUnder(c, pt, hit)) return inner;
        }
        LRESULT ht = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        // The window may have been destroyed while it handled the message, and then c must not be
        // touched.
        if (!WindowOf(h)) continue;
        if (ht == HTTRANSPARENT) continue;
        *hit = ht;
        return c;
    }
    return nullptr;
}

// A window counts as enabled only if none of its ancestors is disabled either.
bool Enabled(const Window *w) {
    for (; w; w = WindowOf(w->parent))
        if (w->style & WS_DISABLED) return false;
    return true;
}

// A press on a window that a modal popup has disabled brings the popup up.
void ActivateModalPopupOf(Window *top) {
    for (HWND h : DesktopRecord()->children) {
        Window *c = WindowOf(h);
        // Takes the first visible, enabled window owned by the blocked one, in the order of the
        // desktop's child list.
        if (c && c->owner == top->handle && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) {
            SetActiveWindow(h);
            return;
        }
    }
}

void PostMouse(UINT clientMsg, UINT ncMsg, Window *target, LRESULT hit, POINT pt, unsigned buttons,
               unsigned modifiers, bool captured) {
    MSG m = {};
    m.hwnd = target->handle;
    m.time = GetTickCount();
    m.pt = pt;
    // Client messages carry key flags and client coordinates, the others the hit code and screen
    // coordinates. With a client origin at x = 300, a captured mouse at 290 gives -10, stored as
    // 0xFFF6.
    if (captured || hit == HTCLIENT) {
        POINT o = ClientScreenOrigin(target);
        m.message = clientMsg;
        m.wParam = MkFlags(buttons, modifiers);
        // Signed 16-bit coordinates: a captured mouse outside the window
        // gives negative values.
        m.lParam = MAKELPARAM((WORD)(int16_t)(pt.x - o.x), (WORD)(int16_t)(pt.y - o.y));
    } else {
        m.message = ncMsg;
        m.wParam = (WPARAM)hit;
        m.lParam = MAKELPARAM((WORD)(int16_t)pt.x, (WORD)(int16_t)pt.y);
    }
    // The modifiers and buttons go into the queue with the message, so that the state GetKeyState
    // reports can be set to the moment of the event.
    QueuePostInput(m, modifiers, buttons);
}

void MouseEvent(const BackendEvent &ev) {
    CursorSetPos(POINT{ev.x, ev.y});
    POINT pt = CursorPos();
    SetModifiers(g_async, ev.modifiers, ev.buttons);
    HWND capture = GetCapture();
    Window *target = nullptr;
    LRESULT hit = HTCLIENT;
    // A captured mouse skips the hit test, the enabled check, WM_SETCURSOR and activation, and
    // everything counts as client area.
    if (capture) {
        target = WindowOf(capture);
    } else {
        target = FindUnder(DesktopRecord(), pt, &hit);
        if (!target) return;
        if (!Enabled(target)) {
            if (ev.type == BackendEventMouseDown) {
                if (Window *top = WindowTopLevelOf(target)) ActivateModalPopupOf(top);
            }
            return;
        }
    }
    HWND th = target->handle;
    if (!capture)
        SendMessage(
            th, WM_SETCURSOR, (WPARAM)th,
            MAKELPARAM(hit, ev.type == BackendEventMouseMove ? WM_MOUSEMOVE : WM_LBUTTONDOWN));
    // The handle is looked up again because the WM_SETCURSOR handler may have destroyed the
    // window.
    if (!(target = WindowOf(th))) return;

    if (ev.type == BackendEventMouseMove) {
        PostMouse(WM_MOUSEMOVE, WM_NCMOUSEMOVE, target, hit, pt, ev.buttons, ev.modifiers,
                  capture != nullptr);
        return;
    }
    unsigned b = ev.button;
    UINT down, up, dbl, ncDown, ncUp, ncDbl;
    if (b == BACKEND_BUTTON_RIGHT) {
        down = WM_RBUTTONDOWN;
        up = WM_RBUTTONUP;
        dbl = WM_RBUTTONDBLCLK;
        ncDown = WM_NCRBUTTONDOWN;
        ncUp = WM_NCRBUTTONUP;
        ncDbl = WM_NCRBUTTONDOWN;
    } else if (b == BACKEND_BUTTON_MIDDLE) {
        down = WM_MBUTTONDOWN;
        up = WM_MBUTTONUP;
        dbl = WM_MBUTTONDBLCLK;
        // 0 marks that there is no such message: middle clicks outside the client area are dropped
        // by the tests below.
        ncDown = ncUp = ncDbl = 0;
    } else {
        down = WM_LBUTTONDOWN;
        up = WM_LBUTTONUP;
        dbl = WM_LBUTTONDBLCLK;
        ncDown = WM_NCLBUTTONDOWN;
        ncUp = WM_NCLBUTTONUP;
        ncDbl = WM_NCLBUTTONDBLCLK;
    }
    bool inClient = capture || hit == HTCLIENT;
    if (ev.type == BackendEventMouseUp) {
        if (!inClient && !ncUp) return;
        PostMouse(up, ncUp, target, hit, pt, ev.buttons, ev.modifiers, capture != nullptr);
        return;
    }
    if (!inClient && !ncDown) return;

    if (!capture) {
        Window *top = WindowTopLevelOf(target);
        // The window decides whether the press activates its top-level window and whether it is
        // delivered at all. An answer of 0 is treated like MA_ACTIVATE.
        LRESULT how = SendMessage(th, WM_MOUSEACTIVATE, (WPARAM)(top ? top->handle : nullptr),
                                  MAKELPARAM(hit, down));
        if ((how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT || how == 0) && top &&
            WindowOf(top->handle) && GetActiveWindow() != top->handle)
            SetActiveWindow(top->handle);
        if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return;
        // Activation sends messages too, so the target may be gone by now.
        if (!(target = WindowOf(th))) return;
    }

    DWORD now = GetTickCount();
    // Client double clicks need the CS_DBLCLKS class style; presses outside the client area pair
    // up regardless of it.
    bool wantsDouble = !inClient || (target->cls->style & CS_DBLCLKS);
    int cx = GetSystemMetrics(SM_CXDOUBLECLK), cy = GetSystemMetrics(SM_CYDOUBLECLK);
    // The unsigned subtraction of tick counts stays right when the counter wraps round between the
    // two presses.
    bool isDouble = wantsDouble && g_lastPress.valid && g_lastPress.hwnd == th &&
                    g_lastPress.button == b && now - g_lastPress.time <= GetDoubleClickTime() &&
                    std::abs(pt.x - g_lastPress.pos.x) <= cx &&
                    std::abs(pt.y - g_lastPress.pos.y) <= cy;
    if (isDouble) {
        // A third press starts a new pair.
        g_lastPress.valid = false;
        PostMouse(dbl, ncDbl, target, hit, pt, ev.buttons, ev.modifiers, capture != nullptr);
    } else {
        g_lastPress = LastPress{th, b, now, pt, true};
        PostMouse(down, ncDown, target, hit, pt, ev.buttons, ev.modifiers, capture != nullptr);
    }
}

void KeyEvent(const BackendEvent &ev) {
    bool down = ev.type == BackendEventKeyDown;
    int vk = (int)(ev.vk & 0xFF);
    // Has to be read before SetModifiers, which may already mark the key as down when the key is
    // itself a modifier.
    bool wasDown = (g_async[vk] & 0x80) != 0;
    SetModifiers(g_async, ev.modifiers, ev.buttons);
    // Comes after SetModifiers so that the event's own key has the last word over the reported
    // modifiers.
    SetKey(g_async, vk, down);
    HWND target = GetFocus();
    bool alt = (ev.modifiers & BACKEND_MOD_ALT) != 0;
    // Without a focus window the key goes to the active window as a system key, as do F10, Alt
    // itself and keys pressed with Alt.
    bool sys = alt || vk == VK_F10 || vk == VK_MENU || !target;
    if (!target) target = GetActiveWindow();
    Window *w = WindowOf(target);
    if (!w || !Enabled(w)) return;
    MSG m = {};
    m.hwnd = target;
    m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = (WPARAM)vk;
    DWORD lp = 1;
    if (alt) lp |= 1u << 29;
    // Bit 29 tells that Alt is down, bit 30 that the key was down before, bit 31 that it is being
    // released. A repeated Alt combination gives 0x60000001, a plain release 0xC0000001.
    if (down ? (ev.repeat || wasDown) : true) lp |= 1u << 30;
    if (!down) lp |= 1u << 31;
    m.lParam = (LPARAM)lp;
    m.time = GetTickCount();
    m.pt = CursorPos();
    QueuePostInput(m, ev.modifiers, ev.buttons);
}

// Typed text arrives as UTF-8; the program's texts are one byte per
// character, so code points beyond 255 cannot be typed.
void TextEvent(const BackendEvent &ev) {
    // Unlike keys, typed text has no fallback to the active window: without a focus it is dropped.
    HWND target = GetFocus();
    Window *w = WindowOf(target);
    if (!w || !Enabled(w)) return;
    const std::string &s = ev.text;
    for (size_t i = 0; i < s.size();) {
        unsigned c = (unsigned char)s[i];
        unsigned cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text is dropped with the rest of it.
        if (i + len > s.size()) break;
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned cc = (unsigned char)s[i + k];
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // After a bad sequence only the lead byte is skipped, so a valid character right behind it
        // is still found.
        i += ok ? len : 1;
        // C3 A9 gives 0xE9 and is posted, while E2 82 AC gives 0x20AC and is dropped. Control
        // characters such as Tab or Enter produce no WM_CHAR here.
        if (!ok || cp < 0x20 || cp == 0x7F || cp > 0xFF) continue;
        MSG m = {};
        m.hwnd = target;
        m.message = WM_CHAR;
        m.wParam = cp;
        m.lParam = 1;
        m.time = GetTickCount();
        m.pt = CursorPos();
        QueuePostInput(m, ev.modifiers, ev.buttons);
    }
}

void CloseRequest() {
    HWND main = WindowMainWindow();
    // Closing is posted as a system command, so the main window handles it in its own time.
    // Without a main window the message loop is told to quit.
    if (main)
        PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        PostQuitMessage(0);
}

}  // namespace

void InputConvert(const BackendEvent &ev) {
    switch (ev.type) {
    case BackendEventMouseMove:
    case BackendEventMouseDown:
    case BackendEventMouseUp: MouseEvent(ev); break;
    case BackendEventKeyDown:
    case BackendEventKeyUp: KeyEvent(ev); break;
    case BackendEventText: TextEvent(ev); break;
    case BackendEventResize: WindowMainFillScreen(); break;
    case BackendEventClose: CloseRequest(); break;
    case BackendEventQuit: SessionEnd();
    case BackendEventDropFiles: {
        POINT pt = {ev.x, ev.y};
        HWND target = WindowFromPoint(pt);
        // Dropped files reach the hook directly, not as a posted message. The target is null when
        // no window lies under the point.
        if (g_dropHook) g_dropHook(target, pt, ev.paths);
        break;
    }
    default: break;
    }
}

void InputPump() {
    static bool pumping = false;
    if (pumping) return;  // a hit test or activation sent from here polls again
    // Only collects raw events into the queue; turning them into messages is the work of
    // InputConvert.
    pumping = true;
    SessionEndTakeSignal();
    BackendInit();
    BackendEvent ev;
    while (BackendPollEvent(&ev)) QueueAddRaw(ev);
    pumping = false;
}

// Updates the table behind GetKeyState from the state stored with the message, so a program that
// lags behind sees the keys as they were at that input. The message's own key is applied last.
void InputApplyKeyState(const MSG &msg, unsigned modifiers, unsigned buttons) {
    SetModifiers(g_keys, modifiers, buttons);
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: SetKey(g_keys, (int)(msg.wParam & 0xFF), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: SetKey(g_keys, (int)(msg.wParam & 0xFF), false); break;
    default: break;
    }
}

// Forgets key states and any half-finished double click. The drop hook stays installed.
void InputReset() {
    for (int i = 0; i < 256; ++i) g_keys[i] = g_async[i] = 0;
    g_lastPress = LastPress{};
}

short GetKeyState(int vk) {
    if (vk <= 0 || vk > 255) return 0;
    int t = g_keys[vk] & 0x01;
    // A key that is down must give a negative short, with the toggle in bit 0: 0x81 becomes
    // -32767, 0x80 becomes -32768.
    return (g_keys[vk] & 0x80) ? (short)(-32768 + t) : (short)t;
}

// Reads the table that follows backend events as they are converted, so it can be ahead of
// GetKeyState. The toggle bit is not reported.
short GetAsyncKeyState(int vk) {
    if (vk <= 0 || vk > 255) return 0;
    return (g_async[vk] & 0x80) ? (short)-32768 : (short)0;
}

// Sends WM_NCHITTEST to the candidates, so window code runs during this call.
HWND WindowFromPoint(POINT screenPt) {
    LRESULT hit = HTNOWHERE;
    Window *w = FindUnder(DesktopRecord(), screenPt, &hit);
    return w ? w->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPt) {
    Window *p = WindowOf(parent);
    if (!p) return nullptr;
    RECT area = {0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    if (!PtInRect(&area, clientPt)) return nullptr;
    // Looks at direct children only and asks them nothing, so hidden, disabled and transparent
    // ones count as well. A point inside the parent but over no child gives the parent, and one
    // outside its client area gives null.
    for (HWND h : p->children) {
        Window *c = WindowOf(h);
        if (c && PtInRect(&c->rect, clientPt)) return h;
    }
    return parent;
}

void WindowSetDropFilesHook(void (*hook)(HWND, POINT, const std::vector<std::string> &)) {
    // There is a single hook, so a new one replaces the old, and null turns drops off.
    g_dropHook = hook;
}
