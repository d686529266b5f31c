// Window classes: registered by name, matched without regard to case.
#include <strings.h>

#include <algorithm>
#include <memory>

#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/window_record.h"

// Keeps the table of window classes that window creation draws on. RegisterClass copies the
// caller's record into an owned entry, and ClassFind looks it up by name, setting up the built-in
// classes on first use. Each window then points at its entry, so the class-long calls reach the
// shared record through the window, and a count of live windows keeps an entry from being removed
// while it is in use.
LRESULT MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

// Held by pointer so that a record keeps its address when the vector grows or shifts; windows
// store that address in cls.
std::vector<std::unique_ptr<WindowClass>> g_classes;

WindowClass *FindExact(const char *name) {
    for (auto &c : g_classes)
        if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
    return nullptr;
}

// The integer test must come before name[0]: a resource number packed into the pointer is not an
// address to read.
bool ValidName(const char *name) { return name && !IS_INTRESOURCE(name) && name[0]; }

}  // namespace

void ClassRegisterBuiltins() {
    static bool done = false;
    if (done) return;
    // Set before the work below, so a class lookup made during set-up returns at once instead of
    // starting it again.
    done = true;
    WNDCLASS wc = {};
    wc.lpfnWndProc = MdiClientProc;
    wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_APPWORKSPACE + 1);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = MDICLIENT_CLASS;
    RegisterClass(&wc);
    // The standard controls and the menu bar's hooks belong to every window
    // the program makes, not only to those made after its first menu call.
    MenusInstall();
}

WindowClass *ClassFind(const char *name) {
    if (!ValidName(name)) return nullptr;
    ClassRegisterBuiltins();
    return FindExact(name);
}

BOOL RegisterClass(const WNDCLASS *wc) {
    // A negative cbWndExtra would turn into a huge size when window creation casts it to size_t
    // for the extra words.
    if (!wc || !wc->lpfnWndProc || !ValidName(wc->lpszClassName) || wc->cbWndExtra < 0)
        return FALSE;
    if (FindExact(wc->lpszClassName)) return FALSE;
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    c->menuId = 0;
    if (wc->lpszMenuName) {
        if (IS_INTRESOURCE(wc->lpszMenuName))
            c->menuId = (UINT)(uintptr_t)wc->lpszMenuName;
        else
            c->menuName = wc->lpszMenuName;
    }
    c->windows = 0;
    g_classes.push_back(std::move(c));
    return TRUE;
}

BOOL UnregisterClass(const char *className, HINSTANCE) {
    if (!ValidName(className)) return FALSE;
    for (size_t i = 0; i < g_classes.size(); ++i) {
        if (strcasecmp(g_classes[i]->name.c_str(), className) != 0) continue;
        // Creation raises this count and freeing the window record lowers it.
        if (g_classes[i]->windows > 0) return FALSE;
        g_classes.erase(g_classes.begin() + (long)i);
        return TRUE;
    }
    return FALSE;
}

BOOL GetClassInfo(HINSTANCE, const char *className, WNDCLASS *out) {
    WindowClass *c = ClassFind(className);
    if (!c || !out) return FALSE;
    *out = WNDCLASS{};
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbWndExtra = c->wndExtra;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    // The menu and class names point into the class record, so they last only until the class is
    // unregistered.
    out->lpszMenuName = c->menuId ? MAKEINTRESOURCE(c->menuId)
                                  : (c->menuName.empty() ? nullptr : c->menuName.c_str());
    out->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, char *out, int size) {
    Window *w = WindowOf(hwnd);
    if (!w || !out || size <= 0) return 0;
    // One byte is kept for the terminator: with size 5, "MDICLIENT" gives "MDIC" and the answer 4.
    size_t n = std::min(w->cls->name.size(), (size_t)size - 1);
    w->cls->name.copy(out, n);
    out[n] = 0;
    return (int)n;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    Window *w = WindowOf(hwnd);
    if (!w) return 0;
    switch (index) {
    case GCLP_HCURSOR: return (ULONG_PTR)w->cls->cursor;
    case GCLP_HBRBACKGROUND: return (ULONG_PTR)w->cls->background;
    case GCL_STYLE: return w->cls->style;
    default: return 0;
    }
}

// The change reaches all windows of the class. CS_OWNDC is acted on at creation, so setting it
// here gives existing windows no DC of their own.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    Window *w = WindowOf(hwnd);
    if (!w) return 0;
    ULONG_PTR old = GetClassLongPtr(hwnd, index);
    switch (index) {
    case GCLP_HCURSOR: w->cls->cursor = (HCURSOR)value; break;
    case GCLP_HBRBACKGROUND: w->cls->background = (HBRUSH)value; break;
    case GCL_STYLE: w->cls->style = (UINT)value; break;
    default: return 0;
    }
    return old;
}
