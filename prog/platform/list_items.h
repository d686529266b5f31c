// The items of list boxes and of the lists of combo boxes: texts with item
// data, searched and sorted without regard to case. Internal to the
// platform layer.
#ifndef TESMAR_PLATFORM_LIST_ITEMS_H
#define TESMAR_PLATFORM_LIST_ITEMS_H

#include <string>
#include <vector>

#include "platform/controls_internal.h"

struct ListItem {
    std::string text;
    ULONG_PTR data;
};

// Where a sorted list takes `text` (null reads as ""): after every item
// that compares less or equal, so equal texts keep the order they came in.
int ListItemsSortedIndex(const std::vector<ListItem> &items, const char *text);
// Puts `text` at `index` (past the end, or negative: at the end) and keeps
// the selection `*sel` on the item it was on; answers where it went.
int ListItemsInsert(std::vector<ListItem> &items, int index, const char *text, int *sel);
// Removes the item at a valid `index`; a selection on it becomes -1, one
// after it moves up with its item.
void ListItemsErase(std::vector<ListItem> &items, int index, int *sel);
// The first item after `after`, wrapping round, whose text starts with
// `text` (or, `exact`, is `text`); -1 when none does. An `after` below -1
// searches from the start.
int ListItemsFind(const std::vector<ListItem> &items, int after, const char *text, bool exact);
// The item a typed character picks: the next after `sel` whose text starts
// with it; -1 for control characters and those beyond one byte.
int ListItemsFindTyped(const std::vector<ListItem> &items, int sel, WPARAM ch);
// Copies the text at `index` into `out` (room for its length and the
// terminating zero; null only measures) and answers its length; -1 for an
// index out of range.
int ListItemsCopyText(const std::vector<ListItem> &items, int index, char *out);
// The first visible row a WM_VSCROLL request asks for, unclamped, from the
// current `top`, rows a `page` and the last first row `maxTop`; false for
// requests that do not move the list.
bool ListScrollRequestTop(WPARAM request, int top, int page, int maxTop, int *newTop);

#endif
