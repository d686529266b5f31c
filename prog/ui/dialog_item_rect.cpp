/*
 * Maps an item's client area into its dialog's coordinates and insets it.
 */
#include "ui/dialog_item_rect.h"

#include "imaging/annotation_draw.h"
#include "platform/dialogs.h"

RECT DialogItemRect(HWND dialog, int id, int inset) {
    RECT r = {0, 0, 0, 0};
    HWND item = GetDlgItem(dialog, id);
    if (!item) return r;
    RECT client;
    GetClientRect(item, &client);
    MapRectToWindow(dialog, item, &r, &client);
    r.left += inset;
    r.top += inset;
    r.right -= inset;
    r.bottom -= inset;
    // With inset 3, an item 4 pixels wide has its edges cross; right then becomes left + 1.
    if (r.right <= r.left) r.right = r.left + 1;
    if (r.bottom <= r.top) r.bottom = r.top + 1;
    return r;
}
