/*
 * Fills a popup, either the frame's own or a new one, through one shared loop, so both offer the
 * same names and commands.
 */
#include "ui/color_tables_menu.h"

#include "dlgdefs.h"
#include "platform/menus.h"
#include "scene/color_tables.h"

namespace {

void AppendNames(HMENU menu) {
    for (int i = 0; i < COLOR_TABLE_COUNT; i++)
        AppendMenu(menu, MF_STRING, IDM_COLORTABLE_FIRST + i, BuiltinColorTables[i].Name);
}

// Counted from File, since a maximised view window may put its own system
// menu first in the bar.
HMENU ColorTablesPopup(HMENU bar) {
    int count = GetMenuItemCount(bar);
    for (int first = 0; first < count; first++) {
        HMENU sub = GetSubMenu(bar, first);
        // The popup that holds IDM_OPEN is File; with File at position 1 the wanted popup is at 5.
        if (sub && GetMenuState(sub, IDM_OPEN, MF_BYCOMMAND) != (UINT)-1)
            return GetSubMenu(bar, first + 4);
    }
    return nullptr;
}

}  // namespace

void ColorTablesFillMenu(HWND frame) {
    HMENU popup = ColorTablesPopup(GetMenu(frame));
    if (!popup) return;
    // Item 0 goes whatever it is, so this must run once per menu.
    DeleteMenu(popup, 0, MF_BYPOSITION);
    AppendNames(popup);
}

HMENU ColorTablesCreatePopup() {
    HMENU menu = CreatePopupMenu();
    if (menu) AppendNames(menu);
    return menu;
}

void ColorTablesDestroyPopup(HMENU menu) {
    if (menu) DestroyMenu(menu);
}
