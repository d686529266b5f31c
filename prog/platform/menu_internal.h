// The menu task's records: menu objects behind their handles, the layout
// of bars and popups, and the tracking session the drawing looks at.
// Internal to the platform layer.
#ifndef TESMAR_PLATFORM_MENU_INTERNAL_H
#define TESMAR_PLATFORM_MENU_INTERNAL_H

#include <string>
#include <vector>

#include "platform/controls_internal.h"
#include "platform/menus.h"

struct MenuItem {
    UINT flags;   // MF_* without MF_BYPOSITION
    UINT id;      // the command; 0 for popups and separators
    HMENU popup;  // owned by the menu
    std::string text;
};

struct Menu {
    bool isPopup = false;
    bool isSystem = false;
    std::vector<MenuItem> items;
};

// Null for a handle that is not (or no longer) a menu.
Menu *MenuOf(HMENU menu);
// The item a (position or command) names, searching popups for a command;
// `owner` receives the menu that holds it and `index` its place.
MenuItem *MenuFindItem(HMENU menu, UINT item, UINT flags, HMENU *owner, int *index);
// The popup that holds command `id` below `menu` (or `menu` itself), and
// the place of that popup in its parent; false when no item has the id.
bool MenuFindCommand(HMENU menu, UINT id, HMENU *holder, HMENU *parent, int *parentIndex);

// The label part of an item's text (before '\t') and the key part after it.
std::string MenuLabel(const std::string &text);
std::string MenuKeyText(const std::string &text);

// ---- layout and drawing (menu_draw.cpp)
HFONT MenuFont();
// Bar items laid out in rows within `width`, starting at (0, 0); the first
// row leaves `leftInset` and `rightInset` pixels free at its ends.
std::vector<RECT> MenuBarLayout(HMENU menu, int width, int *height, int leftInset = 0,
                                int rightInset = 0);
// While the frame's active MDI child is maximised, its system menu box sits
// at the left of the bar and its minimise, restore and close buttons at the
// right (rectangles from the bar's top-left); child is null otherwise.
struct BarChildBoxes {
    HWND child;
    RECT sys, minimize, restore, close;
};
BarChildBoxes MenuBarChildBoxes(HWND frame, int width);
void MenuDrawChildBoxes(HDC dc, const RECT &bar, const BarChildBoxes &boxes);
// Popup items in columns, starting at (2, 2) inside its 2-pixel border;
// size receives the whole popup.
std::vector<RECT> MenuPopupLayout(HMENU menu, SIZE *size);
void MenuDrawBar(HMENU menu, HDC dc, const RECT &r, int hot, bool pressed,
                 const BarChildBoxes &boxes);
// The insets the child's boxes leave at the ends of the bar's first row.
void MenuBarInsets(const BarChildBoxes &boxes, int width, int *left, int *right);
void MenuDrawPopup(HMENU menu, HDC dc, const SIZE &size, int hot);

// ---- tracking (menu_track.cpp)
// The bar item drawn highlighted for a window now, or -1.
int MenuBarHot(HWND hwnd, bool *pressed);
void MenuBarPressHook(HWND hwnd, HMENU menu, POINT screenPt);
void MenuKeyHook(HWND hwnd, HMENU menu, UINT key);
void MenuSystemPressHook(HWND hwnd, POINT screenPt);
LRESULT MenuPopupProc(HWND, UINT, WPARAM, LPARAM);
#define MENU_POPUP_CLASS "TesmarMenuPopup"

// ---- system menus (menu_objects.cpp)
// Brings the system menu's items up to date with the window's state.
void MenuUpdateSystemMenu(HWND hwnd, HMENU menu);

#endif
