// The message queue and message delivery. One queue for the one thread:
// posted and input messages in the order they arrived; WM_PAINT and
// WM_TIMER are made when they are asked for, so there is never more than
// one of each per window (per timer) waiting.
#include <strings.h>

#include <chrono>
#include <deque>
#include <thread>

#include "platform/backend.h"
#include "platform/session_end.h"
#include "platform/window_record.h"

namespace {

// Backend events stay raw until a read of the queue reaches them, so that
// each is given to the window that holds the capture or the focus, or lies
// under the pointer, at the moment the loop gets to it.
struct QueueItem {
    MSG msg;
    bool input;
    unsigned modifiers;
    unsigned buttons;
    bool raw;
    BackendEvent event;
};

std::deque<QueueItem> g_queue;
// While a raw event is converted, its messages collect here.
std::vector<QueueItem> *g_converted = nullptr;
bool g_quitPosted = false;
int g_quitCode = 0;
DWORD g_lastTime = 0;
POINT g_lastPos = {0, 0};
std::vector<std::string> g_registered;
int g_modalDepth = 0;
void (*g_idleHook)() = nullptr;

bool InRange(UINT msg, UINT minMsg, UINT maxMsg) {
    if (minMsg == 0 && maxMsg == 0) return true;
    return msg >= minMsg && msg <= maxMsg;
}

bool WindowMatches(HWND filter, HWND target) {
    if (!filter) return true;
    if (filter == (HWND)-1) return target == nullptr;
    return target == filter || IsChild(filter, target);
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m = {};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = CursorPos();
    return m;
}

// Replaces the raw event at index i by the messages it becomes; a move
// right behind an untaken move to the same window replaces that one.
void ConvertAt(size_t i) {
    BackendEvent ev = g_queue[i].event;
    g_queue.erase(g_queue.begin() + (long)i);
    std::vector<QueueItem> made;
    std::vector<QueueItem> *outer = g_converted;
    g_converted = &made;
    InputConvert(ev);
    g_converted = outer;
    for (QueueItem &item : made) {
        if (item.msg.message == WM_MOUSEMOVE && i > 0) {
            QueueItem &before = g_queue[i - 1];
            if (!before.raw && before.input && before.msg.message == WM_MOUSEMOVE &&
                before.msg.hwnd == item.msg.hwnd) {
                before = item;
                continue;
            }
        }
        g_queue.insert(g_queue.begin() + (long)i, item);
        ++i;
    }
}

bool PeekCore(MSG *out, HWND filter, UINT minMsg, UINT maxMsg, bool remove) {
    InputPump();
    for (size_t i = 0; i < g_queue.size();) {
        if (g_queue[i].raw) {
            ConvertAt(i);
            continue;
        }
        const QueueItem &it = g_queue[i];
        if (!WindowMatches(filter, it.msg.hwnd) || !InRange(it.msg.message, minMsg, maxMsg)) {
            ++i;
            continue;
        }
        QueueItem item = it;
        if (remove) {
            g_queue.erase(g_queue.begin() + (long)i);
            if (item.input) InputApplyKeyState(item.msg, item.modifiers, item.buttons);
            g_lastTime = item.msg.time;
            g_lastPos = item.msg.pt;
        }
        if (out) *out = item.msg;
        return true;
    }
    if (g_quitPosted && InRange(WM_QUIT, minMsg, maxMsg)) {
        if (out) *out = MakeMsg(nullptr, WM_QUIT, (WPARAM)(intptr_t)g_quitCode, 0);
        if (remove) g_quitPosted = false;
        return true;
    }
    if (InRange(WM_PAINT, minMsg, maxMsg)) {
        PaintFrames();
        HWND h = PaintFindWindow(filter == (HWND)-1 ? nullptr : filter);
        if (h && filter != (HWND)-1) {
            if (out) *out = MakeMsg(h, WM_PAINT, 0, 0);
            return true;
        }
    }
    if (InRange(WM_TIMER, minMsg, maxMsg)) {
        MSG m;
        if (TimerTakeDue(filter, remove, &m)) {
            if (out) *out = m;
            if (remove) {
                g_lastTime = m.time;
                g_lastPos = m.pt;
            }
            return true;
        }
    }
    return false;
}

void WaitForSomething() {
    int timeout = TimerMsUntilNext();
    // With work arriving from outside (a hand-off from another copy through
    // the idle hook, a signal that ends the session) the loop looks round at
    // least ten times a second.
    bool outside = g_idleHook || SessionEndWatched();
    if (outside && (timeout < 0 || timeout > 100)) timeout = 100;
    if (BackendName()[0] == 'h') {
        // Nothing outside can wake a headless loop; sleep a little so that
        // a timer on the real clock comes due without spinning hard.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(timeout < 0 ? 5 : std::min(timeout, 5)));
        return;
    }
    BackendWaitEvent(timeout);
}

}  // namespace

DWORD QueueMessageTime() { return g_lastTime; }

void QueuePostInput(const MSG &msg, unsigned modifiers, unsigned buttons) {
    QueueItem item{msg, true, modifiers, buttons, false, BackendEvent()};
    if (g_converted)
        g_converted->push_back(item);
    else
        g_queue.push_back(item);
}

void QueueAddRaw(const BackendEvent &ev) {
    QueueItem item{MSG{}, true, 0, 0, true, ev};
    g_queue.push_back(item);
}

void QueueConvertAllRaw() {
    InputPump();
    for (size_t i = 0; i < g_queue.size();) {
        if (g_queue[i].raw)
            ConvertAt(i);
        else
            ++i;
    }
}

void QueueRemoveWindow(HWND hwnd) {
    for (auto it = g_queue.begin(); it != g_queue.end();) {
        if (!it->raw && it->msg.hwnd == hwnd)
            it = g_queue.erase(it);
        else
            ++it;
    }
}

void QueueReset() {
    g_queue.clear();
    g_quitPosted = false;
    g_quitCode = 0;
    g_lastTime = 0;
    g_lastPos = POINT{0, 0};
}

LRESULT WindowCallProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = WindowOf(hwnd);
    if (!w || !proc) return 0;
    w->procDepth++;
    LRESULT r = proc(hwnd, msg, wParam, lParam);
    // The record cannot have been freed: destruction waits for procDepth.
    w->procDepth--;
    if (w->procDepth == 0) WindowRunDeferredDestroys();
    return r;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = WindowOf(hwnd);
    if (!w) return 0;
    return WindowCallProc(w->proc, hwnd, msg, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return WindowCallProc(proc, hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !WindowOf(hwnd)) return FALSE;
    g_queue.push_back(
        QueueItem{MakeMsg(hwnd, msg, wParam, lParam), false, 0, 0, false, BackendEvent()});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

BOOL GetMessage(MSG *out, HWND hwnd, UINT minMsg, UINT maxMsg) {
    if (!out) return -1;
    if (hwnd && hwnd != (HWND)-1 && !WindowOf(hwnd)) return -1;
    for (;;) {
        if (PeekCore(out, hwnd, minMsg, maxMsg, true)) return out->message == WM_QUIT ? 0 : 1;
        if (g_idleHook) g_idleHook();
        if (PeekCore(out, hwnd, minMsg, maxMsg, true)) return out->message == WM_QUIT ? 0 : 1;
        ScreenPresentIfDirty(true);
        WaitForSomething();
    }
}

BOOL PeekMessage(MSG *out, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags) {
    if (hwnd && hwnd != (HWND)-1 && !WindowOf(hwnd)) return FALSE;
    if (PeekCore(out, hwnd, minMsg, maxMsg, (removeFlags & PM_REMOVE) != 0)) return TRUE;
    ScreenPresentIfDirty(false);
    return FALSE;
}

BOOL WaitMessage() {
    if (PeekCore(nullptr, nullptr, 0, 0, false)) return TRUE;
    if (g_idleHook) g_idleHook();
    if (PeekCore(nullptr, nullptr, 0, 0, false)) return TRUE;
    ScreenPresentIfDirty(true);
    WaitForSomething();
    return TRUE;
}

BOOL TranslateMessage(const MSG *msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    UINT vk = (UINT)msg->wParam;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool alt = GetKeyState(VK_MENU) < 0;
    int ch = 0;
    if (msg->message == WM_SYSKEYDOWN) {
        // Alt with a letter or digit names a menu or a mnemonic.
        if (alt && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
            ch = (vk >= 'A' && vk <= 'Z') ? (int)(vk - 'A' + 'a') : (int)vk;
            PostMessage(msg->hwnd, WM_SYSCHAR, (WPARAM)ch, msg->lParam);
            return TRUE;
        }
        return FALSE;
    }
    switch (vk) {
    case VK_RETURN: ch = '\r'; break;
    case VK_BACK: ch = 8; break;
    case VK_TAB: ch = '\t'; break;
    case VK_ESCAPE: ch = 27; break;
    default:
        if (control && !alt && vk >= 'A' && vk <= 'Z') ch = (int)(vk - 'A' + 1);
        break;
    }
    if (!ch) return FALSE;
    PostMessage(msg->hwnd, WM_CHAR, (WPARAM)ch, msg->lParam);
    return TRUE;
}

LRESULT DispatchMessage(const MSG *msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        TIMERPROC proc = (TIMERPROC)msg->lParam;
        // A timer killed after its message was taken does not fire.
        if (!TimerExists(msg->hwnd, (UINT_PTR)msg->wParam, proc)) return 0;
        if (msg->hwnd) {
            Window *w = WindowOf(msg->hwnd);
            if (!w) return 0;
            w->procDepth++;
            proc(msg->hwnd, WM_TIMER, (UINT_PTR)msg->wParam, msg->time);
            w->procDepth--;
            if (w->procDepth == 0) WindowRunDeferredDestroys();
        } else {
            proc(nullptr, WM_TIMER, (UINT_PTR)msg->wParam, msg->time);
        }
        return 0;
    }
    if (!msg->hwnd) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return g_lastTime; }

DWORD GetMessagePos() { return (DWORD)MAKELONG(g_lastPos.x, g_lastPos.y); }

UINT RegisterWindowMessage(const char *name) {
    if (!name || !name[0]) return 0;
    for (size_t i = 0; i < g_registered.size(); ++i)
        if (strcasecmp(g_registered[i].c_str(), name) == 0) return (UINT)(WM_REGISTERED_FIRST + i);
    if (g_registered.size() >= 0x3FFF) return 0;
    g_registered.push_back(name);
    return (UINT)(WM_REGISTERED_FIRST + g_registered.size() - 1);
}

// ---------------------------------------------------------------- modal loops

void WindowModalEnter() { ++g_modalDepth; }
void WindowModalLeave() {
    if (g_modalDepth > 0) --g_modalDepth;
}
bool WindowInModalLoop() { return g_modalDepth > 0; }
void WindowModalReset() { g_modalDepth = 0; }
void WindowSetIdleHook(void (*hook)()) { g_idleHook = hook; }
