// The window tree: the desktop at the root, top-level windows as its
// children, siblings in z-order; lookups along it, window words and text.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/screen.h"
#include "platform/window_record.h"

namespace {

LRESULT DesktopProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

WindowClass g_desktopClass = {"#desktop",
                              0,
                              DesktopProc,
                              0,
                              nullptr,
                              nullptr,
                              nullptr,
                              (HBRUSH)(uintptr_t)(COLOR_BACKGROUND + 1),
                              "",
                              0,
                              1};

// Made on the first call to DesktopRecord and then kept. The functions below reach it through
// DesktopRecord, which checks that it is still current before handing it out.
Window *g_desktop = nullptr;

// Topmost windows stay above the rest; a window without the bit goes
// below the last topmost sibling at the highest.
size_t FirstPlaceFor(const Window *parent, const Window *w) {
    if (w->exStyle & WS_EX_TOPMOST) return 0;
    size_t i = 0;
    while (i < parent->children.size()) {
        Window *s = WindowOf(parent->children[i]);
        // Counting stops at the first sibling that is not topmost or whose handle no longer
        // resolves, so this relies on the topmost windows forming one run at the front. With
        // siblings T1, T2, A, B, of which the first two are topmost, a plain window gets 2.
        if (!s || !(s->exStyle & WS_EX_TOPMOST)) break;
        ++i;
    }
    return i;
}

}  // namespace

Window *DesktopRecord() {
    // The handle is resolved again on each call. If it no longer leads to this very record, a new
    // desktop is built below.
    if (g_desktop && WindowOf(g_desktop->handle) == g_desktop) {
        // The screen may have been resized or made anew under the desktop.
        const Surface *s = ScreenSurface();
        // The rectangle starts at 0, 0, so right and bottom alone reveal a new size. The whole
        // area then goes into the update region, because nothing painted for the old size can be
        // relied on.
        if (g_desktop->rect.right != s->width || g_desktop->rect.bottom != s->height) {
            g_desktop->rect = RECT{0, 0, s->width, s->height};
            g_desktop->client = g_desktop->rect;
            g_desktop->update = RegionFromRect(0, 0, s->width, s->height);
        }
        return g_desktop;
    }
    Window *w = new Window();
    w->cls = &g_desktopClass;
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    w->proc = DesktopProc;
    const Surface *s = ScreenSurface();
    w->rect = RECT{0, 0, s->width, s->height};
    w->client = w->rect;
    w->update = RegionFromRect(0, 0, s->width, s->height);
    w->created = true;
    HandleAdd(w);
    g_desktop = w;
    return w;
}

// Judged by the parent link and not by style bits, so an owned popup is top-level too. Asking may
// create the desktop as a side effect.
bool WindowIsTopLevel(const Window *w) { return w && w->parent == DesktopRecord()->handle; }

// Climbs the parent links until the next one up is the desktop; a top-level window is its own
// answer. A link that no longer resolves gives nullptr.
Window *WindowTopLevelOf(Window *w) {
    while (w && !WindowIsTopLevel(w)) {
        Window *p = WindowOf(w->parent);
        if (!p) return nullptr;
        w = p;
    }
    return w;
}

// Unlike WindowTopLevelOf, this goes by WS_CHILD and works on handles alone. It stops at the first
// window without that bit, so an owned popup is returned and its owner is not followed. A handle
// that does not resolve reads as style 0 and comes back unchanged.
HWND WindowTopLevelHandle(HWND hwnd) {
    HWND top = hwnd;
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(top);
        if (!parent) break;
        top = parent;
    }
    return top;
}

// The walk begins at the parent, so a window is not its own ancestor. It ignores style bits, which
// IsChild does not.
bool WindowIsAncestor(HWND ancestor, HWND hwnd) {
    Window *w = WindowOf(hwnd);
    if (!w || !ancestor) return false;
    for (Window *p = WindowOf(w->parent); p; p = WindowOf(p->parent))
        if (p->handle == ancestor) return true;
    return false;
}

// Takes the window out of its parent's list but leaves w->parent set, which WindowLinkZ needs to
// put it back. Does nothing if the window is not listed.
void WindowUnlink(Window *w) {
    Window *p = WindowOf(w->parent);
    if (!p) return;
    auto it = std::find(p->children.begin(), p->children.end(), w->handle);
    if (it != p->children.end()) p->children.erase(it);
}

void WindowLinkZ(Window *w, HWND insertAfter) {
    Window *p = WindowOf(w->parent);
    if (!p) return;
    // The window must leave the list before any index is computed; otherwise its own entry would
    // shift the places found below, and it would end up listed twice.
    WindowUnlink(w);
    auto &kids = p->children;
    size_t first = FirstPlaceFor(p, w);
    size_t place;
    if (insertAfter == HWND_BOTTOM) {
        // The bottom of the topmost group for a topmost window.
        place = kids.size();
        if (w->exStyle & WS_EX_TOPMOST) {
            place = 0;
            while (place < kids.size()) {
                Window *s = WindowOf(kids[place]);
                if (!s || !(s->exStyle & WS_EX_TOPMOST)) break;
                ++place;
            }
        }
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
               insertAfter == HWND_NOTOPMOST) {
        place = first;
    } else {
        auto it = std::find(kids.begin(), kids.end(), insertAfter);
        // One past the named sibling, since a higher index is lower in z-order. A handle that is
        // not a sibling falls back to the highest allowed place.
        place = it == kids.end() ? first : (size_t)(it - kids.begin()) + 1;
        // Keeps a plain window under the topmost run: among T1, T2, A, B, asking to go after T1
        // gives 1, which is raised to 2.
        place = std::max(place, first);
    }
    // A top-level window never goes above the windows it owns.
    if (WindowIsTopLevel(w)) {
        // Ends up one past the last owned window in the list. With O1, A, O2, where O1 and O2 are
        // owned by w, it is 3, so w goes below O2 even if the caller asked for the top.
        size_t lowestOwned = 0;
        bool any = false;
        for (size_t i = 0; i < kids.size(); ++i) {
            Window *s = WindowOf(kids[i]);
            if (s && s->owner == w->handle) {
                lowestOwned = i + 1;
                any = true;
            }
        }
        if (any) place = std::max(place, lowestOwned);
    }
    place = std::min(place, kids.size());
    kids.insert(kids.begin() + (long)place, w->handle);
}

HWND GetDesktopWindow() { return DesktopRecord()->handle; }

// A child answers with its parent, any other window with its owner. For a top-level window this is
// therefore not the desktop, even though its parent link points there.
HWND GetParent(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    return w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
    Window *w = WindowOf(child);
    Window *p = newParent ? WindowOf(newParent) : DesktopRecord();
    // Refuses to move the desktop, or to put a window under itself or one of its own descendants,
    // since the parent links would then form a loop that the upward walks never leave.
    if (!w || !p || w == DesktopRecord() || w == p || WindowIsAncestor(child, p->handle))
        return nullptr;
    HWND old = w->parent;
    bool visible = WindowVisibleChain(w);
    // Taken while the window still hangs in its old place; after the relink the area it used to
    // cover could no longer be worked out. It is invalidated below so that whatever lay behind
    // gets painted.
    Region before = visible ? WindowCoveredRegion(w) : Region();
    WindowUnlink(w);
    w->parent = p->handle;
    WindowLinkZ(w, HWND_TOP);
    if (!before.bands.empty()) ScreenInvalidate(before);
    if (WindowVisibleChain(w)) WindowInvalidateAll(w);
    // A null result has two meanings: the move was refused, or the window was directly under the
    // desktop before.
    return old == DesktopRecord()->handle ? nullptr : old;
}

// True for nested children as well as direct ones. The climb ends at the first window without
// WS_CHILD, so it does not cross from a popup into the window above it.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window *w = WindowOf(hwnd);
    if (!w || !WindowOf(parent)) return FALSE;
    // Only child windows count: an owned popup is not a child of its owner.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return TRUE;
        w = WindowOf(w->parent);
    }
    return FALSE;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window *w = WindowOf(hwnd);
    if (!w) return nullptr;
    // Children and owner are answered before the parent lookup, so these two relations also work
    // for a window whose parent does not resolve.
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    Window *p = WindowOf(w->parent);
    if (!p) return nullptr;
    const auto &kids = p->children;
    auto it = std::find(kids.begin(), kids.end(), hwnd);
    if (it == kids.end()) return nullptr;
    switch (relation) {
    case GW_HWNDFIRST: return kids.front();
    case GW_HWNDLAST: return kids.back();
    // Next means lower in z-order and previous means higher; stepping past either end gives
    // nullptr.
    case GW_HWNDNEXT: return it + 1 == kids.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == kids.begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

// A null parent asks about the desktop, which gives the highest top-level window.
HWND GetTopWindow(HWND parent) {
    Window *p = parent ? WindowOf(parent) : DesktopRecord();
    if (!p || p->children.empty()) return nullptr;
    return p->children.front();
}

// Searches the top-level windows from the top of the z-order down and returns the first match. A
// null argument matches anything; the class name is compared without regard to case, the title
// exactly.
HWND FindWindow(const char *className, const char *windowName) {
    for (HWND h : DesktopRecord()->children) {
        Window *w = WindowOf(h);
        if (!w || w->destroying) continue;
        if (className && strcasecmp(w->cls->name.c_str(), className) != 0) continue;
        if (windowName && w->text != windowName) continue;
        return h;
    }
    return nullptr;
}

// Looks at direct children only. If several share an id, the one highest in z-order wins, so
// restacking them can change the answer.
HWND GetDlgItem(HWND parent, int id) {
    Window *p = WindowOf(parent);
    if (!p) return nullptr;
    for (HWND h : p->children) {
        Window *c = WindowOf(h);
        if (c && (c->style & WS_CHILD) && (int)c->id == id) return h;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window *w = WindowOf(hwnd);
    if (!w || !(w->style & WS_CHILD)) return 0;
    return (int)w->id;
}

BOOL SetDlgItemText(HWND parent, int id, const char *text) {
    HWND item = GetDlgItem(parent, id);
    if (!item) return FALSE;
    return SetWindowText(item, text);
}

UINT GetDlgItemText(HWND parent, int id, char *out, int size) {
    HWND item = GetDlgItem(parent, id);
    if (!item) {
        // Leaves the caller with an empty string when there is no such item, as GetWindowText does
        // for an unknown window.
        if (out && size > 0) out[0] = 0;
        return 0;
    }
    return (UINT)GetWindowText(item, out, size);
}

LRESULT SendDlgItemMessage(HWND parent, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(parent, id);
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

// ---------------------------------------------------------------- words

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    Window *w = WindowOf(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        // The whole value must fit in the extra bytes. With 16 extra bytes and an 8-byte LONG_PTR,
        // offset 8 is the last accepted one.
        if ((size_t)index + sizeof(LONG_PTR) > w->extra.size()) return 0;
        LONG_PTR v;
        // Copied bytewise because the offset need not be aligned for a LONG_PTR.
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
    switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)GetParent(hwnd);
    case GWLP_ID: return (LONG_PTR)w->id;
    // The cast through LONG makes a style with its top bit set come out negative, the same value
    // that GetWindowLong returns.
    case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exStyle;
    case GWLP_USERDATA: return w->userData;
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    Window *w = WindowOf(hwnd);
    // The desktop's words are read-only through this call. Zero means refusal here, but it is also
    // a valid old value.
    if (!w || w == DesktopRecord()) return 0;
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    if (index >= 0) {
        if ((size_t)index + sizeof(LONG_PTR) > w->extra.size()) return 0;
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is refused, so the window keeps the one it has.
        if (!value) return 0;
        w->proc = (WNDPROC)value;
        break;
    case GWLP_HINSTANCE: w->instance = (HINSTANCE)value; break;
    case GWLP_ID: w->id = (UINT_PTR)value; break;
    case GWL_STYLE: {
        // Visibility, minimised and maximised state change only through
        // ShowWindow; the frame follows the other bits.
        const DWORD kept = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_CHILD | WS_POPUP;
        // The kept bits come from the current style and the rest from the caller: passing 0 to a
        // visible child clears its border bits but leaves it a visible child.
        w->style = (w->style & kept) | ((DWORD)value & ~kept);
        NcLayout(w);
        break;
    }
    case GWL_EXSTYLE:
        // Replaces all the bits at once. WindowLinkZ reads WS_EX_TOPMOST from here the next time
        // the window is linked.
        w->exStyle = (DWORD)value;
        NcLayout(w);
        break;
    case GWLP_USERDATA: w->userData = value; break;
    default: return 0;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    // Extra bytes are handled here and not through GetWindowLongPtr because a LONG can be
    // narrower. A window with just 4 extra bytes can hold a 4-byte LONG at offset 0, where an
    // 8-byte access would be refused.
    if (index >= 0) {
        Window *w = WindowOf(hwnd);
        if (!w || (size_t)index + sizeof(LONG) > w->extra.size()) return 0;
        LONG v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
    return (LONG)GetWindowLongPtr(hwnd, index);
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    if (index >= 0) {
        Window *w = WindowOf(hwnd);
        if (!w || (size_t)index + sizeof(LONG) > w->extra.size()) return 0;
        LONG old;
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    // Style bits go through DWORD so that a set top bit is not spread into the upper half. Other
    // values keep their sign, so user data of -1 stays -1.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return (LONG)SetWindowLongPtr(hwnd, index, (LONG_PTR)(DWORD)value);
    return (LONG)SetWindowLongPtr(hwnd, index, value);
}

// ---------------------------------------------------------------- text

BOOL SetWindowText(HWND hwnd, const char *text) {
    if (!WindowOf(hwnd)) return FALSE;
    // The text travels as a message, so the window's own procedure decides how to store it. Null
    // is sent as an empty string.
    return SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, char *out, int size) {
    if (!out || size <= 0) return 0;
    // Ended before the message is sent, so the buffer holds a valid string even if the window is
    // gone or its procedure writes nothing.
    out[0] = 0;
    if (!WindowOf(hwnd)) return 0;
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)out);
}

int GetWindowTextLength(HWND hwnd) {
    if (!WindowOf(hwnd)) return 0;
    return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
}
