// Creating and destroying windows. A window is never freed while one of
// its procedures (or one of its children's) is running: DestroyWindow
// called then only marks it, and the destruction runs once the outermost
// such procedure has returned.
#include <algorithm>

#include "platform/backend.h"
#include "platform/dc_internal.h"
#include "platform/screen.h"
#include "platform/window_record.h"

void FocusReset();
void CaptureReset();
void MainWindowForget();
void WindowModalReset();

namespace {

std::vector<HWND> g_pendingDestroys;
HWND g_mainWindow = nullptr;
int g_defaultPlacements = 0;

bool IsOverlapped(DWORD style) { return !(style & (WS_CHILD | WS_POPUP)); }

// Where a top-level window asking for the default place goes: down and
// right from the last one, wrapping before it leaves the screen.
void DefaultTopLevelRect(int *x, int *y, int *w, int *h, bool posDefault, bool sizeDefault) {
    const Surface *s = ScreenSurface();
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    if (sizeDefault) {
        *w = s->width * 3 / 4;
        *h = s->height * 3 / 4;
    }
    if (posDefault) {
        int n = g_defaultPlacements++;
        int room = std::max(1, std::min(s->width - *w, s->height - *h) / std::max(1, step));
        *x = (n % (room + 1)) * step;
        *y = *x;
    }
}

void CollectPostOrder(Window *w, std::vector<HWND> *out) {
    for (HWND c : std::vector<HWND>(w->children)) {
        Window *cw = WindowOf(c);
        if (cw) CollectPostOrder(cw, out);
    }
    out->push_back(w->handle);
}

void SendDestroyPreOrder(HWND h) {
    Window *w = WindowOf(h);
    if (!w) return;
    w->destroying = true;
    SendMessage(h, WM_DESTROY, 0, 0);
    w = WindowOf(h);
    if (!w) return;
    for (HWND c : std::vector<HWND>(w->children)) SendDestroyPreOrder(c);
}

void FreeRecord(HWND h) {
    Window *w = WindowOf(h);
    if (!w) return;
    TimerWindowGone(h);
    QueueRemoveWindow(h);
    PaintForgetWindow(w);
    if (w->ownDc) {
        DcDestroy(w->ownDc);
        w->ownDc = nullptr;
    }
    WindowUnlink(w);
    if (w->cls) w->cls->windows--;
    if (h == g_mainWindow) g_mainWindow = nullptr;
    HandleRemove(h);
}

void DestroyNow(Window *w) {
    HWND h = w->handle;
    w->destroying = true;
    w->destroyPending = false;

    // Owned windows go first, as they cannot outlive their owner.
    if (WindowIsTopLevel(w)) {
        for (HWND o : std::vector<HWND>(DesktopRecord()->children)) {
            Window *ow = WindowOf(o);
            if (ow && ow->owner == h) DestroyWindow(o);
        }
    }
    w = WindowOf(h);
    if (!w) return;

    if (w->style & WS_VISIBLE) {
        bool shown = WindowVisibleChain(w);
        Region area = shown ? WindowCoveredRegion(w) : Region();
        w->style &= ~WS_VISIBLE;
        if (shown) ScreenInvalidate(area);
    }
    CaptureWindowGone(w);
    Window *parent = WindowOf(w->parent);
    if (parent && parent->mdi) MdiChildGone(parent, w);
    FocusWindowGone(w);
    if (GetActiveWindow() == h) ActivateNextAfter(w);

    SendDestroyPreOrder(h);
    w = WindowOf(h);
    if (!w) return;
    std::vector<HWND> order;
    CollectPostOrder(w, &order);
    for (HWND c : order) {
        Window *cw = WindowOf(c);
        if (!cw) continue;
        cw->destroying = true;
        SendMessage(c, WM_NCDESTROY, 0, 0);
    }
    for (HWND c : order) FreeRecord(c);
}

}  // namespace

HWND WindowMainWindow() { return WindowOf(g_mainWindow) ? g_mainWindow : nullptr; }

void MainWindowForget() { g_mainWindow = nullptr; }

bool WindowSubtreeBusy(const Window *w) {
    if (w->procDepth > 0) return true;
    for (HWND c : w->children) {
        const Window *cw = WindowOf(c);
        if (cw && WindowSubtreeBusy(cw)) return true;
    }
    return false;
}

void WindowRunDeferredDestroys() {
    static bool running = false;
    if (running || g_pendingDestroys.empty()) return;
    running = true;
    bool progress = true;
    while (progress) {
        progress = false;
        for (size_t i = 0; i < g_pendingDestroys.size(); ++i) {
            Window *w = WindowOf(g_pendingDestroys[i]);
            if (w && (w->destroying || WindowSubtreeBusy(w))) continue;
            g_pendingDestroys.erase(g_pendingDestroys.begin() + (long)i);
            if (w) {
                // An ancestor in the middle of its own destruction takes
                // this one with it.
                DestroyNow(w);
            }
            progress = true;
            break;
        }
    }
    running = false;
}

BOOL DestroyWindow(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    if (!w || w == DesktopRecord()) return FALSE;
    if (w->destroying) return TRUE;
    if (WindowSubtreeBusy(w)) {
        if (!w->destroyPending) {
            w->destroyPending = true;
            g_pendingDestroys.push_back(hwnd);
        }
        return TRUE;
    }
    DestroyNow(w);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    return w && w != DesktopRecord() ? TRUE : FALSE;
}

namespace {

// Where a new window goes: a child under its parent, anything else at the
// top level under the desktop, owned by the top-level window of the handle
// given. False when that parent or owner cannot take it.
bool CreationParentFind(DWORD style, HWND parentHandle, Window **parent, HWND *owner) {
    *owner = nullptr;
    if (style & WS_CHILD) {
        *parent = WindowOf(parentHandle);
        return *parent && !(*parent)->destroying;
    }
    *parent = DesktopRecord();
    if (parentHandle) {
        Window *o = WindowTopLevelOf(WindowOf(parentHandle));
        if (!o) return false;
        *owner = o->handle;
    }
    return true;
}

Window *WindowRecordNew(WindowClass *cls, DWORD exStyle, const char *windowName, DWORD style,
                        Window *parent, HWND owner, HINSTANCE instance) {
    Window *w = new Window();
    w->cls = cls;
    cls->windows++;
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->parent = parent->handle;
    w->owner = owner;
    w->text = windowName ? windowName : "";
    w->proc = cls->proc;
    w->instance = instance;
    w->extra.assign((size_t)cls->wndExtra, 0);
    w->erasePending = false;
    w->mdiChild = parent->mdi != nullptr;
    return w;
}

// A top-level window clips its siblings, has a caption when overlapped, and
// takes the class menu when none is given; CW_USEDEFAULT places and sizes it.
// A child's menu argument is its id, and defaults mean the parent's origin
// and no size.
void CreationPlace(Window *w, bool topLevel, HMENU menuOrId, int x, int y, int width, int height) {
    WindowClass *cls = w->cls;
    if (topLevel) {
        w->style |= WS_CLIPSIBLINGS;
        if (IsOverlapped(w->style)) w->style |= WS_CAPTION;
        w->menu = menuOrId;
        if (!w->menu && (cls->menuId || !cls->menuName.empty()) && ClassMenuLoader()) {
            const char *name =
                cls->menuId ? (const char *)(uintptr_t)cls->menuId : cls->menuName.c_str();
            w->menu = ClassMenuLoader()(cls->instance, name);
        }
        bool posDefault = x == CW_USEDEFAULT;
        bool sizeDefault = width == CW_USEDEFAULT;
        if (posDefault || sizeDefault)
            DefaultTopLevelRect(&x, &y, &width, &height, posDefault, sizeDefault);
    } else {
        w->id = (UINT_PTR)menuOrId;
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    }
    if (y == CW_USEDEFAULT) y = 0;
    if (height == CW_USEDEFAULT) height = 0;
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
}

// Links the record into the window tree: the main window fills the screen
// and titles the OS window, and a class with its own DC gets it now.
void CreationLink(Window *w, HWND h, bool topLevel, bool isMain) {
    if (isMain) {
        g_mainWindow = h;
        w->rect = RECT{0, 0, ScreenSurface()->width, ScreenSurface()->height};
        BackendSetTitle(w->text.c_str());
    }
    // Children keep creation order (the first created stays on top, so
    // z-order is tab order); a new top-level window comes to the front.
    WindowLinkZ(w, topLevel ? HWND_TOP : HWND_BOTTOM);
    NcLayout(w);
    if (w->cls->style & CS_OWNDC) {
        w->ownDc = DcCreateOnSurface(ScreenSurface(), POINT{0, 0}, nullptr);
        if (w->ownDc) DcSetWindow(w->ownDc, h);
    }
}

// WM_NCCREATE and WM_CREATE; the record, or null when either refused the
// window (it is destroyed then) or the procedure destroyed it.
Window *CreationMessagesSend(HWND h, const CREATESTRUCT &cs) {
    if (!SendMessage(h, WM_NCCREATE, 0, (LPARAM)&cs)) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!WindowOf(h)) return nullptr;
    if (SendMessage(h, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    Window *w = WindowOf(h);
    if (!w || w->destroying || w->destroyPending) return nullptr;
    w->created = true;
    return w;
}

// WS_MINIMIZE and WS_MAXIMIZE at creation: the restore rectangle is the one
// asked for; a minimised window lies 160 pixels wide at the parent's bottom
// left, a maximised one fills the parent's client area (the screen at the
// top level) with its frame outside.
void CreationMinMaxApply(Window *w, DWORD style, bool topLevel, Window *parent) {
    w->restoreRect = w->rect;
    RECT r = w->rect;
    if (style & WS_MINIMIZE) {
        w->minimized = true;
        w->style |= WS_MINIMIZE;
        int cy = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
        r = RECT{0, 0, 160, cy};
        if (Window *p = WindowOf(w->parent)) {
            RECT pc = p->client;
            int ph = pc.bottom - pc.top;
            OffsetRect(&r, 0, ph - cy);
        }
    } else {
        w->maximized = true;
        w->style |= WS_MAXIMIZE;
        RECT area = topLevel ? RECT{0, 0, ScreenSurface()->width, ScreenSurface()->height}
                             : RECT{0, 0, parent->client.right - parent->client.left,
                                    parent->client.bottom - parent->client.top};
        r = area;
        AdjustWindowRectEx(&r, w->style, FALSE, w->exStyle);
    }
    w->rect = r;
    NcLayout(w);
}

// The first WM_SIZE and WM_MOVE, then showing it when WS_VISIBLE was asked
// for; the handle, or null when the window went meanwhile.
HWND CreationFinish(HWND h, DWORD style) {
    WindowSendSize(WindowOf(h));
    if (!WindowOf(h) || WindowOf(h)->destroyPending) return nullptr;
    WindowSendMove(WindowOf(h));
    if (!WindowOf(h) || WindowOf(h)->destroyPending) return nullptr;
    if (style & WS_VISIBLE) {
        ShowWindow(h, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
        if (!WindowOf(h)) return nullptr;
    }
    return h;
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, const char *className, const char *windowName, DWORD style,
                    int x, int y, int width, int height, HWND parentHandle, HMENU menuOrId,
                    HINSTANCE instance, void *param) {
    WindowClass *cls = ClassFind(className);
    if (!cls) return nullptr;
    Window *parent;
    HWND owner;
    if (!CreationParentFind(style, parentHandle, &parent, &owner)) return nullptr;

    Window *w = WindowRecordNew(cls, exStyle, windowName, style, parent, owner, instance);
    const bool topLevel = parent == DesktopRecord();
    const bool isMain = topLevel && IsOverlapped(style) && !owner && !WindowMainWindow();
    CreationPlace(w, topLevel, menuOrId, x, y, width, height);

    HWND h = HandleAdd(w);
    if (!h) {
        cls->windows--;
        delete w;
        return nullptr;
    }
    CreationLink(w, h, topLevel, isMain);

    CREATESTRUCT cs = {};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parentHandle;
    cs.cx = w->rect.right - w->rect.left;
    cs.cy = w->rect.bottom - w->rect.top;
    cs.x = w->rect.left;
    cs.y = w->rect.top;
    cs.style = (LONG)style;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    w = CreationMessagesSend(h, cs);
    if (!w) return nullptr;

    if (!isMain && (style & (WS_MAXIMIZE | WS_MINIMIZE)))
        CreationMinMaxApply(w, style, topLevel, parent);
    return CreationFinish(h, style);
}

void WindowSystemReset() {
    for (HWND h : std::vector<HWND>(DesktopRecord()->children)) {
        Window *w = WindowOf(h);
        if (w) {
            w->procDepth = 0;
            DestroyWindow(h);
        }
    }
    // Anything left (a window outside the tree) goes too.
    for (HWND h : HandleAll()) {
        Window *w = WindowOf(h);
        if (w && w != DesktopRecord()) {
            w->procDepth = 0;
            std::vector<HWND> order;
            CollectPostOrder(w, &order);
            for (HWND c : order) FreeRecord(c);
        }
    }
    g_pendingDestroys.clear();
    g_mainWindow = nullptr;
    g_defaultPlacements = 0;
    QueueReset();
    TimerReset();
    InputReset();
    FocusReset();
    CaptureReset();
    MdiReset();
    WindowModalReset();
    ClockReset();
    Window *d = DesktopRecord();
    const Surface *s = ScreenSurface();
    d->rect = RECT{0, 0, s->width, s->height};
    d->client = d->rect;
    // The screen starts out with nothing drawn: the desktop paints it all.
    d->update = RegionFromRect(0, 0, s->width, s->height);
}
