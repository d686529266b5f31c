// The ColorTables menu: the names of the built-in colour tables with the
// commands IDM_COLORTABLE_FIRST + i.
#ifndef TESMAR_UI_COLOR_TABLES_MENU_H
#define TESMAR_UI_COLOR_TABLES_MENU_H

#include "platform/user.h"

// Replaces the placeholder item of the frame menu's ColorTables popup (the
// fifth) by the 21 names.
void ColorTablesFillMenu(HWND frame);
// A new popup of the same items (the colour table editor's table button);
// the caller destroys it with ColorTablesDestroyPopup.
HMENU ColorTablesCreatePopup();
void ColorTablesDestroyPopup(HMENU menu);

#endif
