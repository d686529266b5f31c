// Where a dialog item lies in its dialog, for dialogs that draw over their
// own items (graphs, histograms, range bars, previews).
#ifndef TESMAR_UI_DIALOG_ITEM_RECT_H
#define TESMAR_UI_DIALOG_ITEM_RECT_H

#include "platform/user.h"

// The client area of item id in the dialog's client coordinates, shrunk by
// inset on each side (1 keeps a frame visible around the drawing); at
// least one pixel each way, and empty at the origin without such an item.
RECT DialogItemRect(HWND dialog, int id, int inset);

#endif
