// Menu objects: bars and popups behind generation-checked handles, their
// items, the calls that build, change and read them, menus made from
// resource templates, and the system menus of windows.
#include <algorithm>
#include <map>

#include "platform/menu_internal.h"
#include "platform/resources.h"

namespace {

// Keeps menus in a table of reusable slots and hands out handles that are checked against that
// table before they are followed. The calls that change or read an item find it through
// MenuFindItem, by place or by a search that goes down into popups, and then work on the item
// vector of the menu that holds it. A menu owns the popups its items carry, so destroying it, or
// deleting or replacing an item, destroys them too, while RemoveMenu only detaches. System menus
// are built on first request, kept per window and swept out once the window is gone.
struct Slot {
    // Null marks the slot as free for NewMenu to fill again.
    Menu *menu = nullptr;
    // Raised by DestroyMenu, which makes older handles to this slot fail in SlotOf.
    uint32_t generation = 1;
};

// Menus still alive at exit (a frame's bar lives as long as the program)
// are freed with the table.
struct SlotTable : std::vector<Slot> {
    SlotTable() = default;
    // A copy would hold the same Menu pointers, and both destructors would delete them.
    SlotTable(const SlotTable &) = delete;
    SlotTable &operator=(const SlotTable &) = delete;
    ~SlotTable() {
        // Popups have slots of their own, so deleting slot by slot without following the items
        // frees each menu once.
        for (Slot &s : *this) delete s.menu;
    }
};

SlotTable g_slots;
std::map<HWND, HMENU> g_systemMenus;

// A handle is the slot number (from 1) in the low 16 bits and the slot's
// generation above, so a destroyed menu's handle never names its successor.
HMENU HandleFor(size_t slot) {
    // Slot index 2 at generation 3 gives 3 | (3 << 16) = 0x30003. The low part is at least 1, so a
    // real handle is never null.
    return reinterpret_cast<HMENU>((uintptr_t)(slot + 1) |
                                   ((uintptr_t)g_slots[slot].generation << 16));
}

// Undoes HandleFor. False for null, a number past the table, a free slot or an outdated
// generation; *slot is written only on success.
bool SlotOf(HMENU h, size_t *slot) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    size_t s = (size_t)(v & 0xFFFF);
    if (s == 0 || s > g_slots.size()) return false;
    --s;
    // Once the slot's generation has moved on to 4, the handle 0x30003 no longer matches, even if
    // a new menu lives there.
    if (!g_slots[s].menu || ((v >> 16) & 0xFFFFFFFFu) != g_slots[s].generation) return false;
    *slot = s;
    return true;
}

// Takes the first free slot, or grows the table when there is none. A reused slot keeps its raised
// generation, so earlier handles to it stay dead.
HMENU NewMenu(bool popup) {
    size_t slot = 0;
    while (slot < g_slots.size() && g_slots[slot].menu) ++slot;
    if (slot == g_slots.size()) {
        // The slot number plus one has to fit in the handle's low 16 bits, which caps the table at
        // 65535 menus.
        if (g_slots.size() >= 0xFFFF) return nullptr;
        g_slots.push_back(Slot{});
    }
    g_slots[slot].menu = new Menu;
    g_slots[slot].menu->isPopup = popup;
    return HandleFor(slot);
}

// Does not check idOrPopup, so callers run ValidItem first. The text is copied into the item.
MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, const char *text) {
    MenuItem item;
    item.flags = flags & ~MF_BYPOSITION;
    item.popup = (flags & MF_POPUP) ? reinterpret_cast<HMENU>(idOrPopup) : nullptr;
    // With MF_POPUP the value is a menu handle and must not be kept as a command id.
    item.id = (flags & (MF_POPUP | MF_SEPARATOR)) ? 0 : (UINT)idOrPopup;
    if (flags & MF_SEPARATOR) item.id = (UINT)idOrPopup;  // 0, or a tag the caller finds it by
    item.text = (!(flags & MF_SEPARATOR) && text) ? text : "";
    // A menu made by CreateMenu becomes a popup as soon as an item carries it.
    if (item.popup) {
        if (Menu *sub = MenuOf(item.popup)) sub->isPopup = true;
    }
    return item;
}

// A popup item needs a live menu, since the item will own it. Callers test this before they change
// anything, so a refused call leaves the menu as it was.
bool ValidItem(UINT flags, UINT_PTR idOrPopup) {
    return !(flags & MF_POPUP) || MenuOf(reinterpret_cast<HMENU>(idOrPopup)) != nullptr;
}

// Whether an item answers to a command: a separator only to the non-zero
// tag it was made with.
bool Names(const MenuItem &it, UINT id) {
    return !it.popup && it.id == id && !(id == 0 && (it.flags & MF_SEPARATOR));
}

// Looks through the menu's own items before going down into its popups, so an id used on both
// levels is found on the upper one. The outputs are written only on a hit, and parent and
// parentIndex stay untouched when the top menu itself holds the item.
bool FindCommandIn(HMENU menu, UINT id, HMENU *holder, HMENU *parent, int *parentIndex, int depth) {
    Menu *m = MenuOf(menu);
    // The depth limit ends the search in a menu that contains itself through its popups.
    if (!m || depth > 16) return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem &it = m->items[i];
        if (Names(it, id)) {
            *holder = menu;
            return true;
        }
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem &it = m->items[i];
        if (!it.popup) continue;
        if (FindCommandIn(it.popup, id, holder, parent, parentIndex, depth + 1)) {
            // True only in the call directly above the holder; calls further up just pass the
            // result on. For a hit in popup C, which hangs in popup B of a bar, B becomes the
            // parent and the index is C's place in B.
            if (*holder == it.popup) {
                *parent = menu;
                *parentIndex = (int)i;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

// The pointer holds until the menu is destroyed: growing the table moves the slots, not the Menu
// objects.
Menu *MenuOf(HMENU menu) {
    size_t slot;
    return SlotOf(menu, &slot) ? g_slots[slot].menu : nullptr;
}

// The result points into the holder's item vector, so inserting or erasing there invalidates it.
// owner and index may be null and are written only on success.
MenuItem *MenuFindItem(HMENU menu, UINT item, UINT flags, HMENU *owner, int *index) {
    Menu *m = MenuOf(menu);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) {
        // The position is unsigned, so -1 arrives as a huge number and is refused here.
        if (item >= m->items.size()) return nullptr;
        if (owner) *owner = menu;
        if (index) *index = (int)item;
        return &m->items[item];
    }
    HMENU holder = nullptr, parent = nullptr;
    int parentIndex = -1;
    if (!FindCommandIn(menu, item, &holder, &parent, &parentIndex, 0)) return nullptr;
    Menu *h = MenuOf(holder);
    // The search reports only the holder, so the place is found again with the same Names test.
    for (size_t i = 0; i < h->items.size(); ++i)
        if (Names(h->items[i], item)) {
            if (owner) *owner = holder;
            if (index) *index = (int)i;
            return &h->items[i];
        }
    return nullptr;
}

bool MenuFindCommand(HMENU menu, UINT id, HMENU *holder, HMENU *parent, int *parentIndex) {
    *holder = nullptr;
    *parent = nullptr;
    *parentIndex = -1;
    return FindCommandIn(menu, id, holder, parent, parentIndex, 0);
}

// Without a tab, find gives npos and substr takes the whole text; "&Close\tAlt+F4" yields
// "&Close".
std::string MenuLabel(const std::string &text) { return text.substr(0, text.find('\t')); }

std::string MenuKeyText(const std::string &text) {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL IsMenu(HMENU menu) { return MenuOf(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
    size_t slot;
    if (!SlotOf(menu, &slot)) return FALSE;
    Menu *m = g_slots[slot].menu;
    // The slot is emptied and its generation raised before the popups are destroyed, so a popup
    // that leads back to this menu meets a dead handle and the recursion ends.
    g_slots[slot].menu = nullptr;
    ++g_slots[slot].generation;
    for (MenuItem &it : m->items)
        if (it.popup) DestroyMenu(it.popup);
    delete m;
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char *text) {
    Menu *m = MenuOf(menu);
    if (!m || !ValidItem(flags, idOrPopup)) return FALSE;
    m->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char *text) {
    Menu *m = MenuOf(menu);
    if (!m || !ValidItem(flags, idOrPopup)) return FALSE;
    if (flags & MF_BYPOSITION) {
        // A place at or past the end appends, and so does -1, which is huge when unsigned.
        size_t at = position >= m->items.size() ? m->items.size() : position;
        m->items.insert(m->items.begin() + (long)at, MakeItem(flags, idOrPopup, text));
        return TRUE;
    }
    HMENU owner = nullptr;
    int index = -1;
    // The new item goes in front of the one found, which may sit in a nested popup, so the
    // insertion below uses owner rather than `menu`. An unknown command appends to `menu` itself.
    if (!MenuFindItem(menu, position, MF_BYCOMMAND, &owner, &index)) {
        m->items.push_back(MakeItem(flags, idOrPopup, text));
        return TRUE;
    }
    Menu *o = MenuOf(owner);
    o->items.insert(o->items.begin() + index, MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char *text) {
    if (!ValidItem(flags, idOrPopup)) return FALSE;
    // flags serve twice: MF_BYPOSITION says how to find the item, and the rest become the new
    // item's flags.
    MenuItem *it = MenuFindItem(menu, position, flags, nullptr, nullptr);
    if (!it) return FALSE;
    HMENU old = it->popup;
    MenuItem replacement = MakeItem(flags, idOrPopup, text);
    *it = replacement;
    // When the new item carries the same popup handle, the popup lives on under it.
    if (old && old != replacement.popup) DestroyMenu(old);
    return TRUE;
}

// Takes the item out but leaves its popup alive, so the caller becomes responsible for that popup.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    int index = -1;
    if (!MenuFindItem(menu, position, flags, &owner, &index)) return FALSE;
    Menu *o = MenuOf(owner);
    o->items.erase(o->items.begin() + index);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    MenuItem *it = MenuFindItem(menu, position, flags, nullptr, nullptr);
    if (!it) return FALSE;
    // Read before RemoveMenu, which erases the item that `it` points to.
    HMENU popup = it->popup;
    RemoveMenu(menu, position, flags);
    if (popup) DestroyMenu(popup);
    return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem *it = MenuFindItem(menu, item, flags, nullptr, nullptr);
    if (!it) return (UINT)-1;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so MF_ENABLED, which is 0, clears them.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem *it = MenuFindItem(menu, item, flags, nullptr, nullptr);
    if (!it) return (DWORD)-1;
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu *m = MenuOf(menu);
    if (!m || position < 0 || (size_t)position >= m->items.size()) return nullptr;
    return m->items[(size_t)position].popup;
}

int GetMenuItemCount(HMENU menu) {
    Menu *m = MenuOf(menu);
    return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu *m = MenuOf(menu);
    if (!m || position < 0 || (size_t)position >= m->items.size()) return (UINT)-1;
    const MenuItem &it = m->items[(size_t)position];
    // A popup item has no command and answers -1, the same as a bad position.
    return it.popup ? (UINT)-1 : it.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem *it = MenuFindItem(menu, item, flags, nullptr, nullptr);
    if (!it) return (UINT)-1;
    return it->flags | (it->popup ? MF_POPUP : 0);
}

int GetMenuString(HMENU menu, UINT item, char *out, int size, UINT flags) {
    MenuItem *it = MenuFindItem(menu, item, flags, nullptr, nullptr);
    if (!it) {
        if (out && size > 0) out[0] = 0;
        return 0;
    }
    // Without a buffer the answer is the full length, not counting the terminator.
    if (!out) return (int)it->text.size();
    if (size <= 0) return 0;
    // One byte is kept for the terminator: size 5 with "Restore" copies "Rest" and returns 4.
    size_t n = std::min(it->text.size(), (size_t)size - 1);
    it->text.copy(out, n);
    out[n] = 0;
    return (int)n;
}

namespace {

void AddTemplateItems(HMENU menu, const MenuItemTemplate *items, int count, int depth) {
    for (int i = 0; i < count; ++i) {
        const MenuItemTemplate &t = items[i];
        if (t.flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            // Popups nested beyond the limit are still attached, but stay empty.
            if (depth < 16) AddTemplateItems(sub, t.items, t.itemCount, depth + 1);
            AppendMenu(menu, t.flags, (UINT_PTR)sub, t.text);
        } else if ((t.flags & MF_SEPARATOR) || !t.text) {
            // An entry without text also ends up here; only its column break flags are carried
            // over.
            AppendMenu(menu, MF_SEPARATOR | (t.flags & (MF_MENUBREAK | MF_MENUBARBREAK)), 0,
                       nullptr);
        } else {
            AppendMenu(menu, t.flags, t.id, t.text);
        }
    }
}

}  // namespace

HMENU LoadMenu(HINSTANCE instance, const char *name) {
    MenusInstall();
    const MenuTemplate *tpl = ResourceFindMenu(instance, name);
    if (!tpl) return nullptr;
    HMENU menu = CreateMenu();
    if (menu) AddTemplateItems(menu, tpl->items, tpl->itemCount, 0);
    return menu;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd) || (menu && !IsMenu(menu))) return FALSE;
    MenusInstall();
    WindowSetMenu(hwnd, menu);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) { return WindowGetMenu(hwnd); }

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    WindowRedrawFrame(hwnd);
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd)) return nullptr;
    // Each call first drops the menus of windows that no longer exist, which keeps the map from
    // filling with dead entries.
    for (auto it = g_systemMenus.begin(); it != g_systemMenus.end();) {
        if (!IsWindow(it->first)) {
            DestroyMenu(it->second);
            it = g_systemMenus.erase(it);
        } else {
            ++it;
        }
    }
    auto found = g_systemMenus.find(hwnd);
    // Reverting only throws the cached menu away and answers null; the next call without it builds
    // the standard items anew.
    if (revert) {
        if (found != g_systemMenus.end()) {
            DestroyMenu(found->second);
            g_systemMenus.erase(found);
        }
        return nullptr;
    }
    // A caller may have destroyed the cached menu through its handle; a new one is then built and
    // replaces it in the map.
    if (found != g_systemMenus.end() && IsMenu(found->second)) return found->second;
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    MenuOf(menu)->isSystem = true;
    bool mdiChild = (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
    AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, mdiChild ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
    if (mdiChild) {
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    }
    g_systemMenus[hwnd] = menu;
    return menu;
}

void MenuUpdateSystemMenu(HWND hwnd, HMENU menu) {
    DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    bool zoomed = IsZoomed(hwnd) != 0, iconic = IsIconic(hwnd) != 0;
    // EnableMenuItem replaces the old grey bits, so earlier states do not linger. A maximised
    // window with both boxes gets Restore and Minimize enabled and Maximize greyed.
    auto set = [&](UINT id, bool on) { EnableMenuItem(menu, id, on ? MF_ENABLED : MF_GRAYED); };
    set(SC_RESTORE, zoomed || iconic);
    set(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !iconic);
    set(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !zoomed);
}
