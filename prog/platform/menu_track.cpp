// Tracking menus: the menu bar pressed with the mouse or reached with Alt,
// F10 and mnemonics, popups opened from it or by TrackPopupMenu, and the
// system menu of a window. The owner hears WM_INITMENU once, then
// WM_INITMENUPOPUP before each popup opens, WM_MENUSELECT as the selection
// moves and the close notice at the end; a chosen command is posted to it
// (system commands as WM_SYSCOMMAND).
#include <strings.h>

#include <algorithm>
#include <cctype>

#include "platform/menu_internal.h"

namespace {

// Runs one menu at a time as a modal session that lives on the stack of its entry point. The entry
// points fill a Session, put the bar or a lone popup at level 0 and hand over to Loop, which turns
// mouse and key messages into changes of the level stack: SetHot moves the selection, OpenPopup
// adds a level and CloseFrom cuts the stack back. Popup windows keep only their level number and
// read the rest from g_session when they paint. Start and Finish must pair up, and Deliver posts
// the command after Finish.
struct Level {
    HMENU menu;
    HWND window;  // the popup window; null for the bar
    // Indexes both the rectangles below and the menu's items; -1 means no selection.
    int hot;
    RECT screen;              // the popup (or the bar) on the screen
    std::vector<RECT> items;  // item rectangles on the screen
    SIZE size;
};

struct Session {
    HWND owner;       // gets the notifications
    HWND commandTo;   // gets the command
    bool bar;         // level 0 is the owner's menu bar
    bool system;      // the menu is a system menu
    bool barPressed;  // the bar entry is drawn pressed (its popup is open)
    // The path of open menus: each level after the first was opened from the hot item of the one
    // before it, so levels are added and removed only at the end.
    std::vector<Level> levels;
    UINT chosen;
    // Kept apart from chosen because 0 is a possible command id.
    bool choseSomething;
    // Loop tests this before it fetches each message, and OpenPopup tests it after its notice to
    // the owner.
    bool done;
};

// Null while no menu is open. The entry points refuse to start when it is set.
Session *g_session = nullptr;
constexpr UINT_PTR kNoChoice = (UINT_PTR)-1;

// Decides what can be chosen, not what can be highlighted: FirstSelectable skips separators only.
bool Selectable(const MenuItem &it) {
    return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

RECT BarScreenRect(HWND hwnd) {
    RECT bar, win;
    WindowMenuBarRect(hwnd, &bar);
    GetWindowRect(hwnd, &win);
    // The bar's rectangle is relative to the window's corner, while the pointer positions it is
    // compared with are on the screen.
    OffsetRect(&bar, win.left, win.top);
    return bar;
}

Level BarLevel(HWND hwnd, HMENU menu) {
    Level l;
    l.menu = menu;
    l.window = nullptr;
    l.hot = -1;
    l.screen = BarScreenRect(hwnd);
    int width = l.screen.right - l.screen.left, left = 0, right = 0;
    // The boxes of a maximised MDI child take room at both ends of the first row. Without these
    // insets the item rectangles would not match the drawn bar.
    MenuBarInsets(MenuBarChildBoxes(hwnd, width), width, &left, &right);
    l.items = MenuBarLayout(menu, width, nullptr, left, right);
    for (RECT &r : l.items) OffsetRect(&r, l.screen.left, l.screen.top);
    l.size = SIZE{l.screen.right - l.screen.left, l.screen.bottom - l.screen.top};
    return l;
}

void SendSelect(Session *s, const Level &l) {
    Menu *m = MenuOf(l.menu);
    if (!m || l.hot < 0 || l.hot >= (int)m->items.size()) return;
    const MenuItem &it = m->items[(size_t)l.hot];
    UINT flags = (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR)) |
                 (it.popup ? MF_POPUP : 0) | (s->system ? MF_SYSMENU : 0) | MF_HILITE;
    // WM_MENUSELECT names a popup by its place and a command by its id; MF_POPUP in the flags
    // tells the owner which it got.
    UINT item = it.popup ? (UINT)l.hot : it.id;
    SendMessage(s->owner, WM_MENUSELECT, MAKEWPARAM(item, flags), (LPARAM)l.menu);
}

void RedrawBar(Session *s) {
    if (s->bar && IsWindow(s->owner)) WindowRedrawFrame(s->owner);
}

void RedrawLevel(Session *s, size_t level) {
    if (level >= s->levels.size()) return;
    Level &l = s->levels[level];
    // A level without a window is the bar, which is drawn with the owner's frame.
    if (l.window) {
        InvalidateRect(l.window, nullptr, FALSE);
        UpdateWindow(l.window);
    } else {
        RedrawBar(s);
    }
}

// Works from the deepest level up. A level of 1 keeps the bar or lone popup, and 0 empties the
// stack.
void CloseFrom(Session *s, size_t level) {
    while (s->levels.size() > level) {
        Level &l = s->levels.back();
        // The window may already have been destroyed, so the handle is tested first.
        if (l.window && IsWindow(l.window)) DestroyWindow(l.window);
        s->levels.pop_back();
    }
    // One level left means the bar alone: no popup is open any more, so its entry must stop
    // looking pressed.
    if (s->bar && s->levels.size() <= 1 && s->barPressed) {
        s->barPressed = false;
        RedrawBar(s);
    }
}

void SetHot(Session *s, size_t level, int hot) {
    if (level >= s->levels.size()) return;
    Level &l = s->levels[level];
    // Pointer moves within one item end here, which spares the owner repeated WM_MENUSELECT
    // messages and the menu needless repaints.
    if (l.hot == hot) return;
    l.hot = hot;
    RedrawLevel(s, level);
    SendSelect(s, s->levels[level]);
}

// Walks from `from` in the direction of `step`, wrapping round, to the first item that is not a
// separator. Greyed items count, so the keyboard can rest on them. Answers -1 for an empty menu or
// one with separators only.
int FirstSelectable(HMENU menu, int from, int step) {
    Menu *m = MenuOf(menu);
    if (!m || m->items.empty()) return -1;
    int n = (int)m->items.size();
    for (int k = 0; k < n; ++k) {
        // The double modulo also brings negative places into range: with 5 items, -1 becomes 4 and
        // 5 becomes 0.
        int i = ((from + step * k) % n + n) % n;
        if (!(m->items[(size_t)i].flags & MF_SEPARATOR)) return i;
    }
    return -1;
}

// Opens the popup of the hot item of `level`; selectFirst puts the
// selection on its first item (keyboard opening).
void OpenPopup(Session *s, size_t level, bool selectFirst) {
    // Deeper levels go first, so the new popup lands exactly at level + 1.
    CloseFrom(s, level + 1);
    Level &parent = s->levels[level];
    Menu *m = MenuOf(parent.menu);
    if (!m || parent.hot < 0 || parent.hot >= (int)m->items.size()) return;
    const MenuItem &it = m->items[(size_t)parent.hot];
    if (!it.popup || (it.flags & (MF_GRAYED | MF_DISABLED))) return;
    // The handle and anchor are copied out before the notice, because the owner may change the
    // menu while handling it and so move the items `it` refers to.
    HMENU popup = it.popup;
    RECT anchor = parent.items[(size_t)parent.hot];
    SendMessage(s->owner, WM_INITMENUPOPUP, (WPARAM)popup,
                MAKELPARAM(parent.hot, s->system ? 1 : 0));
    // The owner may have destroyed the popup while it handled the notice.
    if (!MenuOf(popup) || s->done) return;
    Level l;
    l.menu = popup;
    l.hot = -1;
    l.window = nullptr;
    // Measured after WM_INITMENUPOPUP, so items the owner adds or renames there are counted.
    std::vector<RECT> rects = MenuPopupLayout(popup, &l.size);
    int x, y;
    // A popup of the bar drops from the entry's lower left corner. A submenu overlaps its parent
    // by 2 pixels and starts 2 pixels higher, which makes up for its border and puts its first
    // item level with the parent item.
    if (level == 0 && s->bar) {
        x = anchor.left;
        y = anchor.bottom;
    } else {
        x = anchor.right - 2;
        y = anchor.top - 2;
    }
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Too far right, a bar popup is pushed back to the screen's edge and a submenu flips to the
    // left of its parent item. On an 800 pixel screen, an item from 600 to 750 with a 160 wide
    // submenu gives x = 748, which would end at 908, so x becomes 600 - 160 + 2 = 442.
    if (x + l.size.cx > sw)
        x = (level == 0 && s->bar) ? sw - l.size.cx : anchor.left - l.size.cx + 2;
    // A bar popup that does not fit below its entry opens upwards from it; a submenu slides up
    // until its bottom meets the screen's.
    if (y + l.size.cy > sh) y = (level == 0 && s->bar) ? anchor.top - l.size.cy : sh - l.size.cy;
    // Comes last, so a popup too large for the screen still shows its top left corner.
    x = std::max(0, x);
    y = std::max(0, y);
    l.screen = RECT{x, y, x + l.size.cx, y + l.size.cy};
    l.items = rects;
    for (RECT &r : l.items) OffsetRect(&r, x, y);
    // Pushed before the window exists, because the window gets its level number at creation and
    // looks the level up when it paints. The push may move the levels in memory, so `parent` must
    // not be used from here on.
    s->levels.push_back(l);
    size_t index = s->levels.size() - 1;
    HWND top = s->owner;
    HWND w = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MENU_POPUP_CLASS, "", WS_POPUP, x, y,
                            l.size.cx, l.size.cy, top, nullptr, nullptr, (void *)(uintptr_t)index);
    if (!w) {
        // A level left without a window would be taken for the bar by RedrawLevel.
        s->levels.pop_back();
        return;
    }
    s->levels[index].window = w;
    if (level == 0 && s->bar) {
        s->barPressed = true;
        RedrawBar(s);
    }
    // Shown without activation, so the owner stays the active window.
    ShowWindow(w, SW_SHOWNOACTIVATE);
    UpdateWindow(w);
    if (selectFirst) SetHot(s, index, FirstSelectable(popup, 0, 1));
}

// The deepest level whose area holds the point, or -1.
int LevelAt(Session *s, POINT p, int *item) {
    // Deepest first, because a submenu overlaps its parent and the one on top must win.
    for (int i = (int)s->levels.size() - 1; i >= 0; --i) {
        Level &l = s->levels[(size_t)i];
        if (!PtInRect(&l.screen, p)) continue;
        *item = -1;
        // A point on the border or in a gap between items still belongs to the level, with an item
        // of -1.
        for (size_t k = 0; k < l.items.size(); ++k)
            if (PtInRect(&l.items[k], p)) *item = (int)k;
        return i;
    }
    return -1;
}

// Only records the choice. Loop then ends, and Deliver posts the command once the menus are
// closed.
void Choose(Session *s, const MenuItem &it) {
    s->chosen = it.id;
    s->choseSomething = true;
    s->done = true;
}

void MouseMove(Session *s, POINT p) {
    int item = -1;
    int level = LevelAt(s, p, &item);
    // Leaving the menus keeps the selection and the open popups as they are.
    if (level < 0) return;
    Level &l = s->levels[(size_t)level];
    Menu *m = MenuOf(l.menu);
    if (!m) return;
    if (level == 0 && s->bar) {
        // Sliding along the bar moves the open popup with the pointer.
        if (item < 0 || item == l.hot || s->levels.size() < 2) return;
        SetHot(s, 0, item);
        OpenPopup(s, 0, false);
        return;
    }
    if (item < 0) return;
    // Going back from a submenu to the item that opened it changes nothing, so the submenu stays
    // open. A different item closes the deeper levels before it becomes hot.
    if (item != l.hot) {
        CloseFrom(s, (size_t)level + 1);
        SetHot(s, (size_t)level, item);
        if (m->items[(size_t)item].popup) OpenPopup(s, (size_t)level, false);
    }
}

// Presses on the items of a popup do nothing here, since the choice falls on the release in
// ButtonUp.
void ButtonDown(Session *s, POINT p) {
    int item = -1;
    int level = LevelAt(s, p, &item);
    if (level < 0) {
        s->done = true;  // a press outside every menu dismisses it
        return;
    }
    if (level == 0 && s->bar) {
        if (item < 0) return;
        if (item == s->levels[0].hot && s->levels.size() > 1) {
            s->done = true;  // pressing the open entry again closes it
            return;
        }
        SetHot(s, 0, item);
        OpenPopup(s, 0, false);
    }
}

void ButtonUp(Session *s, POINT p) {
    int item = -1;
    int level = LevelAt(s, p, &item);
    // A release on the bar is ignored, so the button that opened a popup can be let go with the
    // popup still open.
    if (level < 0 || item < 0 || (level == 0 && s->bar)) return;
    Menu *m = MenuOf(s->levels[(size_t)level].menu);
    if (!m) return;
    const MenuItem &it = m->items[(size_t)item];
    // A release on a submenu's item, a separator or a greyed item leaves the menu open.
    if (it.popup || !Selectable(it)) return;
    Choose(s, it);
}

void Key(Session *s, UINT vk) {
    // Needs at least one level, as the subtraction would wrap on an empty stack. Loop runs only
    // after level 0 is pushed, and only Finish empties the stack.
    size_t deepest = s->levels.size() - 1;
    Level &l = s->levels[deepest];
    Menu *m = MenuOf(l.menu);
    // The owner may have destroyed the menu during a notice, which leaves nothing to move in.
    if (!m) {
        s->done = true;
        return;
    }
    bool onBar = s->bar && deepest == 0;
    switch (vk) {
    case VK_ESCAPE:
        if (deepest == 0) {
            s->done = true;
        } else {
            // Back to the item that opened the popup, still selected: the
            // owner hears that it is the selection again.
            CloseFrom(s, deepest);
            SendSelect(s, s->levels[deepest - 1]);
        }
        return;
    case VK_MENU:
    case VK_F10: s->done = true; return;
    case VK_UP:
    case VK_DOWN:
        if (onBar) {
            OpenPopup(s, 0, true);
            return;
        }
        // With nothing selected, Down starts at 0 and Up at -1, which wraps to the last item. With
        // 4 items and the last one hot, Down asks for 4 and gets 0.
        SetHot(s, deepest,
               FirstSelectable(
                   l.menu, l.hot < 0 ? (vk == VK_DOWN ? 0 : -1) : l.hot + (vk == VK_DOWN ? 1 : -1),
                   vk == VK_DOWN ? 1 : -1));
        return;
    case VK_RIGHT:
        if (!onBar && l.hot >= 0 && m->items[(size_t)l.hot].popup) {
            OpenPopup(s, deepest, true);
            return;
        }
        if (s->bar) {
            // Has to be read before CloseFrom cuts the stack to the bar. The next entry's popup
            // opens only if one was open, so moving along a closed bar just moves the highlight.
            // `l` may refer to a level that is gone by then, so the code goes on with levels[0].
            bool wasOpen = s->levels.size() > 1;
            CloseFrom(s, 1);
            SetHot(s, 0, FirstSelectable(s->levels[0].menu, s->levels[0].hot + 1, 1));
            if (wasOpen) OpenPopup(s, 0, true);
        }
        return;
    case VK_LEFT:
        // A submenu closes first. The bar's own popup is level 1 and a lone menu is level 0, hence
        // the two limits; from the bar or its first popup the key moves to the previous entry
        // instead.
        if (deepest > 1 || (!s->bar && deepest > 0)) {
            CloseFrom(s, deepest);
            return;
        }
        if (s->bar) {
            bool wasOpen = s->levels.size() > 1;
            CloseFrom(s, 1);
            SetHot(s, 0, FirstSelectable(s->levels[0].menu, s->levels[0].hot - 1, -1));
            if (wasOpen) OpenPopup(s, 0, true);
        }
        return;
    case VK_RETURN:
        if (l.hot < 0) return;
        if (m->items[(size_t)l.hot].popup) {
            OpenPopup(s, deepest, true);
        } else if (Selectable(m->items[(size_t)l.hot])) {
            Choose(s, m->items[(size_t)l.hot]);
        } else {
            s->done = true;  // a greyed item closes the menu without a command
        }
        return;
    default: break;
    }
}

void Char(Session *s, int ch) {
    size_t deepest = s->levels.size() - 1;
    Level &l = s->levels[deepest];
    Menu *m = MenuOf(l.menu);
    if (!m) return;
    ch = std::tolower(ch);
    // The first item with the letter wins, so a later one sharing it cannot be reached by typing.
    // A greyed match is highlighted but not chosen, and the menu stays open.
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem &it = m->items[i];
        if ((it.flags & MF_SEPARATOR) || TextMnemonic(it.text.c_str()) != ch) continue;
        SetHot(s, deepest, (int)i);
        if (it.popup)
            OpenPopup(s, deepest, true);
        else if (Selectable(it))
            Choose(s, it);
        return;
    }
}

bool IsInput(UINT msg) {
    return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) ||
           (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
           (msg >= WM_NCMOUSEMOVE && msg <= WM_NCRBUTTONUP);
}

void Loop(Session *s) {
    MSG msg;
    // Only an Alt (or F10) pressed during the menu ends it on its release:
    // the release of the Alt that opened it with a letter does not.
    bool menuKeyDown = false;
    while (!s->done) {
        // Losing the owner, or TrackNextMessage answering false, ends the session without a
        // choice.
        if (!IsWindow(s->owner) || !TrackNextMessage(&msg)) break;
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE: MouseMove(s, msg.pt); break;
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDBLCLK: ButtonDown(s, msg.pt); break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP: ButtonUp(s, msg.pt); break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (msg.wParam == VK_MENU || msg.wParam == VK_F10) {
                menuKeyDown = true;
                break;
            }
            Key(s, (UINT)msg.wParam);
            // Turns letter keys into the WM_CHAR that Char handles. It is skipped once Key has
            // ended the session, so no stray character is left in the queue for the owner.
            if (!s->done) TranslateMessage(&msg);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if ((msg.wParam == VK_MENU || msg.wParam == VK_F10) && menuKeyDown) s->done = true;
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            // Enter (13) and Esc (27) also come as characters, but Key has dealt with them
            // already.
            if (msg.wParam > ' ') Char(s, (int)msg.wParam);
            break;
        default:
            // Other input is dropped, so the windows under the menu do not react to it; paints,
            // timers and the like still go through.
            if (!IsInput(msg.message)) DispatchMessage(&msg);
            break;
        }
    }
}

// Starts a session: the capture and other modes end, the owner hears that
// its menu opens. Finish() ends it and answers the chosen command or
// kNoChoice.
void Start(Session *s, HMENU menu, bool notify) {
    // Set before the notices go out, so a handler that tries to open another menu is refused.
    g_session = s;
    WindowCancelModes();
    // Finish undoes this with WindowModalLeave, so every path after Start has to reach Finish.
    WindowModalEnter();
    if (notify) {
        SendMessage(s->owner, WM_ENTERMENULOOP, s->bar ? FALSE : TRUE, 0);
        SendMessage(s->owner, WM_INITMENU, (WPARAM)menu, 0);
    }
}

UINT_PTR Finish(Session *s, Session *outer) {
    // The bar stays as level 0, while a lone menu closes completely.
    CloseFrom(s, s->bar ? 1 : 0);
    bool wasBar = s->bar;
    if (wasBar && !s->levels.empty()) s->levels[0].hot = -1;
    g_session = outer;
    // Comes after g_session is reset, so MenuBarHot no longer reports this session and the bar is
    // painted without a highlight.
    if (wasBar) RedrawBar(s);
    if (IsWindow(s->owner)) {
        // Flags of 0xFFFF with no menu are how WM_MENUSELECT says that the menu has closed.
        SendMessage(s->owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(s->owner, WM_EXITMENULOOP, wasBar ? FALSE : TRUE, 0);
    }
    // Runs even when the owner is gone, to balance WindowModalEnter.
    WindowModalLeave();
    return s->choseSomething ? (UINT_PTR)s->chosen : kNoChoice;
}

// Posts rather than sends, so the command is handled from the message queue and not inside the
// menu code.
void Deliver(const Session &s, UINT_PTR command) {
    if (command == kNoChoice || !IsWindow(s.commandTo)) return;
    if (s.system)
        PostMessage(s.commandTo, WM_SYSCOMMAND, command, 0);
    else
        PostMessage(s.commandTo, WM_COMMAND, MAKEWPARAM((WORD)command, 0), 0);
}

// A session on the menu bar of `hwnd`, which gets the notifications and
// the command; level 0 is the bar.
void StartBarSession(Session *s, HWND hwnd, HMENU menu) {
    s->owner = hwnd;
    s->commandTo = hwnd;
    s->bar = true;
    s->levels.push_back(BarLevel(hwnd, menu));
    Start(s, menu, true);
}

// The one level of a menu opened on its own, its items laid out from the
// origin until RunLoneLevel places it.
Level LoneLevel(HMENU menu) {
    Level l;
    l.menu = menu;
    l.hot = -1;
    l.window = nullptr;
    l.items = MenuPopupLayout(menu, &l.size);
    return l;
}

// Opens a lone level with its top left at (x, y), moved in to stay on the
// screen, and runs the session until it ends; answers the choice.
UINT_PTR RunLoneLevel(Session *s, Session *outer, Level l, int x, int y) {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Clamps to the right edge first and to 0 last: on a 1000 pixel screen a 200 wide menu asked
    // for at 900 opens at 800, and one wider than the screen opens at 0.
    x = std::max(0, std::min(x, sw - l.size.cx));
    y = std::max(0, std::min(y, sh - l.size.cy));
    l.screen = RECT{x, y, x + l.size.cx, y + l.size.cy};
    for (RECT &r : l.items) OffsetRect(&r, x, y);
    s->levels.push_back(l);
    HWND w = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MENU_POPUP_CLASS, "", WS_POPUP, x, y,
                            l.size.cx, l.size.cy, s->owner, nullptr, nullptr, (void *)(uintptr_t)0);
    if (w) {
        s->levels[0].window = w;
        ShowWindow(w, SW_SHOWNOACTIVATE);
        UpdateWindow(w);
        Loop(s);
    }
    // Needed even when no window could be made, because Start has already announced the menu and
    // entered the modal state.
    UINT_PTR r = Finish(s, outer);
    if (w && IsWindow(w)) DestroyWindow(w);
    return r;
}

// Notices go to the top-level window but the command goes to hwnd, so for an MDI child the frame
// hears the selection and the child gets the WM_SYSCOMMAND.
UINT_PTR TrackSystemMenu(HWND hwnd, int x, int y) {
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    if (!sys) return kNoChoice;
    // The menu is cached between calls, so its greyed items are brought up to date before it is
    // shown.
    MenuUpdateSystemMenu(hwnd, sys);
    Session s = {};
    s.owner = WindowTopLevelHandle(hwnd);
    s.commandTo = hwnd;
    // Marks the notices as coming from a system menu and makes Deliver post WM_SYSCOMMAND.
    s.system = true;
    Session *outer = g_session;
    Start(&s, sys, true);
    Level l = LoneLevel(sys);
    SendMessage(s.owner, WM_INITMENUPOPUP, (WPARAM)sys, MAKELPARAM(0, 1));
    UINT_PTR r = RunLoneLevel(&s, outer, l, x, y);
    Deliver(s, r);
    return r;
}

void RegisterPopupClass() {
    WNDCLASS wc;
    // Called ahead of each session, so a class that already exists is left alone.
    if (GetClassInfo(nullptr, MENU_POPUP_CLASS, &wc)) return;
    wc = WNDCLASS{};
    wc.lpfnWndProc = MenuPopupProc;
    // Room for the level number that MenuPopupProc stores at offset 0.
    wc.cbWndExtra = (int)sizeof(void *);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = MENU_POPUP_CLASS;
    RegisterClass(&wc);
}

}  // namespace

int MenuBarHot(HWND hwnd, bool *pressed) {
    // *pressed is left untouched on this path, so the caller must give it a value beforehand.
    if (!g_session || !g_session->bar || g_session->owner != hwnd || g_session->levels.empty())
        return -1;
    if (pressed) *pressed = g_session->barPressed;
    return g_session->levels[0].hot;
}

LRESULT MenuPopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE: {
        const CREATESTRUCT *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
        // The creation parameter is the level's index. It stays right for the window's life
        // because levels come and go only at the end of the stack.
        SetWindowLongPtr(hwnd, 0, cs ? (LONG_PTR)(uintptr_t)cs->lpCreateParams : 0);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    // A click must not activate the popup, or the owner would lose its active state.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Claims the background as erased, since MenuDrawPopup does the painting; erasing first could
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        size_t level = (size_t)GetWindowLongPtr(hwnd, 0);
        // The session or the level may be gone when the paint arrives. BeginPaint and EndPaint run
        // regardless, as the window would otherwise keep asking to be painted.
        if (dc && g_session && level < g_session->levels.size()) {
            const Level &l = g_session->levels[level];
            MenuDrawPopup(l.menu, dc, l.size, l.hot);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

namespace {

// A press on the boxes of a maximised MDI child in the bar; true when it was one.
bool PressChildBox(HWND frame, POINT screenPt) {
    RECT bar = BarScreenRect(frame);
    BarChildBoxes boxes = MenuBarChildBoxes(frame, bar.right - bar.left);
    if (!boxes.child) return false;
    // The boxes are measured from the bar's top left, so the point is moved there too.
    POINT p = {screenPt.x - bar.left, screenPt.y - bar.top};
    if (PtInRect(&boxes.sys, p)) {
        TrackSystemMenu(boxes.child, bar.left + boxes.sys.left, bar.top + boxes.sys.bottom + 1);
        return true;
    }
    const struct {
        const RECT *r;
        UINT command;
    } buttons[] = {
        {&boxes.minimize, SC_MINIMIZE}, {&boxes.restore, SC_RESTORE}, {&boxes.close, SC_CLOSE}};
    for (const auto &b : buttons)
        if (PtInRect(b.r, p)) {
            // The buttons act on the press itself, without a menu session.
            PostMessage(boxes.child, WM_SYSCOMMAND, b.command, 0);
            return true;
        }
    return false;
}

}  // namespace

void MenuBarPressHook(HWND hwnd, HMENU menu, POINT screenPt) {
    if (g_session) return;
    RegisterPopupClass();
    // Tried before the menu is checked, so the boxes work even when the handle names no menu.
    if (PressChildBox(hwnd, screenPt)) return;
    if (!MenuOf(menu)) return;
    Session s = {};
    Session *outer = g_session;
    StartBarSession(&s, hwnd, menu);
    int item = -1;
    // A press beside the items skips Loop and goes straight to Finish, which still sends the
    // closing notices.
    if (LevelAt(&s, screenPt, &item) == 0 && item >= 0) {
        SetHot(&s, 0, item);
        OpenPopup(&s, 0, false);
        // Looked up again, because the messages sent above let the owner change or destroy the
        // menu.
        Menu *m = MenuOf(menu);
        // A bar entry without a popup is a command of its own.
        if (m && item < (int)m->items.size() && !m->items[(size_t)item].popup) {
            if (Selectable(m->items[(size_t)item]))
                Choose(&s, m->items[(size_t)item]);
            else
                s.done = true;
        }
        if (!s.done) Loop(&s);
    }
    UINT_PTR r = Finish(&s, outer);
    Deliver(s, r);
}

void MenuKeyHook(HWND hwnd, HMENU menu, UINT key) {
    if (g_session) return;
    if (key == '-' || key == ' ') {
        // Alt+Minus: the system menu of the active MDI child; Alt+Space: the window's own.
        HWND target = hwnd;
        if (key == '-') {
            target = nullptr;
            // Looks for the MDI client among the direct children. With no client or no active
            // child, target stays null and the key does nothing.
            for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char cls[16];
                GetClassName(c, cls, sizeof cls);
                if (strcasecmp(cls, MDICLIENT_CLASS) == 0)
                    target = (HWND)SendMessage(c, WM_MDIGETACTIVE, 0, 0);
            }
        }
        if (target) {
            RECT r;
            GetWindowRect(target, &r);
            RegisterPopupClass();
            TrackSystemMenu(target, r.left, r.top + GetSystemMetrics(SM_CYCAPTION));
        }
        return;
    }
    Menu *m = MenuOf(menu);
    if (!m || m->items.empty()) return;
    RegisterPopupClass();
    Session s = {};
    Session *outer = g_session;
    StartBarSession(&s, hwnd, menu);
    // A key of 0 reaches the bar without a letter: the first entry is highlighted and its popup
    // stays closed.
    if (key == 0) {
        SetHot(&s, 0, FirstSelectable(menu, 0, 1));
    } else {
        int found = -1;
        for (size_t i = 0; i < m->items.size(); ++i)
            if (TextMnemonic(m->items[i].text.c_str()) == std::tolower((int)key)) {
                found = (int)i;
                break;
            }
        if (found < 0) {
            s.done = true;
        } else {
            // An entry with a popup opens with the popup's first item selected, one without is
            // chosen at once, and a greyed one without a popup ends the session.
            SetHot(&s, 0, found);
            if (m->items[(size_t)found].popup)
                OpenPopup(&s, 0, true);
            else if (Selectable(m->items[(size_t)found]))
                Choose(&s, m->items[(size_t)found]);
            else
                s.done = true;
        }
    }
    if (!s.done) Loop(&s);
    UINT_PTR r = Finish(&s, outer);
    Deliver(s, r);
}

void MenuSystemPressHook(HWND hwnd, POINT screenPt) {
    if (g_session) return;
    RegisterPopupClass();
    RECT r;
    GetWindowRect(hwnd, &r);
    (void)screenPt;
    // Below the caption's system box, at the window's corner.
    TrackSystemMenu(hwnd, r.left,
                    r.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME));
}

// With TPM_RETURNCMD nothing is posted and the result is the chosen id, or 0 for none; otherwise
// the command is posted and the result says whether there was one. The unnamed parameters are
// ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT *) {
    if (!MenuOf(menu) || !IsWindow(owner) || g_session) return FALSE;
    MenusInstall();
    RegisterPopupClass();
    Session s = {};
    s.owner = owner;
    s.commandTo = owner;
    Session *outer = g_session;
    // The popup itself is level 0, as if opened from an invisible parent.
    Start(&s, menu, !(flags & TPM_NONOTIFY));
    Level l = LoneLevel(menu);
    if (!(flags & TPM_NONOTIFY))
        SendMessage(owner, WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(0, 0));
    // The alignment flags move the menu relative to the given point, which needs its measured
    // size: at x = 300 a 120 wide menu starts at 180 when right aligned and at 240 when centred.
    // RunLoneLevel then keeps it on the screen.
    if (flags & TPM_RIGHTALIGN) x -= l.size.cx;
    if (flags & TPM_CENTERALIGN) x -= l.size.cx / 2;
    if (flags & TPM_BOTTOMALIGN) y -= l.size.cy;
    if (flags & TPM_VCENTERALIGN) y -= l.size.cy / 2;
    UINT_PTR r = RunLoneLevel(&s, outer, l, x, y);
    if (flags & TPM_RETURNCMD) return r == kNoChoice ? 0 : (BOOL)r;
    Deliver(s, r);
    return r != kNoChoice;
}
