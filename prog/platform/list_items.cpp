/*
 * Edits and searches a list that the caller owns, with the selection passed in by pointer, so no
 * state is kept here. Inserting and erasing shift that selection along with its item, and the
 * typed-character search is a prefix search of one letter. A scroll request is only turned into a
 * row number, which the caller has to bring into range.
 */
#include "platform/list_items.h"

#include <strings.h>

#include <cstring>

int ListItemsSortedIndex(const std::vector<ListItem> &items, const char *text) {
    const char *t = text ? text : "";
    int i = 0;
    while (i < (int)items.size() && strcasecmp(items[(size_t)i].text.c_str(), t) <= 0) ++i;
    return i;
}

int ListItemsInsert(std::vector<ListItem> &items, int index, const char *text, int *sel) {
    if (index < 0 || index > (int)items.size()) index = (int)items.size();
    items.insert(items.begin() + index, ListItem{text ? text : "", 0});
    // An insert at the selected row pushes that item down too: selection 2, insert at 2, selection
    // 3. A selection of -1 stays, as index is not negative by now.
    if (*sel >= index) ++*sel;
    return index;
}

void ListItemsErase(std::vector<ListItem> &items, int index, int *sel) {
    items.erase(items.begin() + index);
    if (*sel == index)
        *sel = -1;
    else if (*sel > index)
        --*sel;
}

int ListItemsFind(const std::vector<ListItem> &items, int after, const char *text, bool exact) {
    int n = (int)items.size();
    if (n == 0 || !text) return -1;
    size_t len = std::strlen(text);
    for (int k = 1; k <= n; ++k) {
        // k runs up to n, so the item at `after` itself is tried last: with 4 items and `after` 2
        // the order is 3, 0, 1, 2.
        int i = ((after < -1 ? -1 : after) + k) % n;
        const std::string &s = items[(size_t)i].text;
        if (exact ? strcasecmp(s.c_str(), text) == 0 : strncasecmp(s.c_str(), text, len) == 0)
            return i;
    }
    return -1;
}

int ListItemsFindTyped(const std::vector<ListItem> &items, int sel, WPARAM ch) {
    if (ch < 0x20 || ch > 0xFF) return -1;
    char prefix[2] = {(char)ch, 0};
    return ListItemsFind(items, sel, prefix, false);
}

int ListItemsCopyText(const std::vector<ListItem> &items, int index, char *out) {
    if (index < 0 || index >= (int)items.size()) return -1;
    const std::string &s = items[(size_t)index].text;
    if (out) {
        s.copy(out, s.size());
        // std::string::copy writes no terminating zero.
        out[s.size()] = 0;
    }
    return (int)s.size();
}

bool ListScrollRequestTop(WPARAM request, int top, int page, int maxTop, int *newTop) {
    switch (LOWORD(request)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = maxTop; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = (short)HIWORD(request); break;
    default: return false;
    }
    *newTop = top;
    return true;
}
