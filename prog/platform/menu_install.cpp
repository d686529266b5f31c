// Connecting the menus to the window manager: the frame hooks that size,
// draw and run menu bars (and the scroll bars of windows), keyboard menu
// access, system menus, class menus, and the MDI window list appended to
// the Window popup.
#include <cstdio>
#include <map>

#include "platform/menu_internal.h"

namespace {

// The separator put before the window list carries this tag, so it can be
// found again however the popup changed.
constexpr UINT kListSeparatorTag = 0xFFEF;

std::map<HMENU, std::vector<UINT>> g_listed;  // the ids appended to each Window popup

int BarHeight(HWND hwnd, HMENU menu, int width) {
    int h = 0, left = 0, right = 0;
    MenuBarInsets(MenuBarChildBoxes(hwnd, width), width, &left, &right);
    MenuBarLayout(menu, width, &h, left, right);
    return h;
}

void DrawBar(HWND hwnd, HMENU menu, HDC dc, const RECT *r) {
    if (!r) return;
    bool pressed = false;
    int hot = MenuBarHot(hwnd, &pressed);
    MenuDrawBar(menu, dc, *r, hot, pressed, MenuBarChildBoxes(hwnd, r->right - r->left));
}

void WindowListChanged(HWND, HMENU windowMenu, const std::vector<MdiListEntry> &list) {
    if (!IsMenu(windowMenu)) {
        g_listed.erase(windowMenu);
        return;
    }
    std::vector<UINT> &mine = g_listed[windowMenu];
    for (UINT id : mine) DeleteMenu(windowMenu, id, MF_BYCOMMAND);
    DeleteMenu(windowMenu, kListSeparatorTag, MF_BYCOMMAND);
    mine.clear();
    if (list.empty()) return;
    AppendMenu(windowMenu, MF_SEPARATOR, kListSeparatorTag, nullptr);
    size_t shown = 0;
    for (const MdiListEntry &e : list) {
        if (shown == MDI_MAX_LISTED) break;
        char number[16];
        std::snprintf(number, sizeof number, "&%d ", (int)shown + 1);
        AppendMenu(windowMenu, MF_STRING | (e.active ? MF_CHECKED : 0), e.id,
                   (number + e.title).c_str());
        mine.push_back(e.id);
        ++shown;
    }
}

}  // namespace

void MenusInstall() {
    static bool done = false;
    if (done) return;
    done = true;
    // The program's first menu call (its accelerators, before the frame)
    // also makes the control classes its windows create children of.
    ControlsRegisterClasses();
    WindowFrameHooks hooks = {};
    hooks.menuBarHeight = BarHeight;
    hooks.drawMenuBar = DrawBar;
    hooks.menuBarPress = MenuBarPressHook;
    hooks.keyMenu = MenuKeyHook;
    hooks.systemMenuPress = MenuSystemPressHook;
    ScrollFillFrameHooks(&hooks);
    WindowSetFrameHooks(hooks);
    WindowSetClassMenuLoader(LoadMenu);
    MdiSetWindowListHook(WindowListChanged);
}
