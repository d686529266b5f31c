// Accelerator tables: keys (virtual keys with Shift, Ctrl and Alt, or
// characters) that become WM_COMMAND with 1 in the high word. The owner's
// menu is brought up to date first (WM_INITMENU, WM_INITMENUPOPUP), and a
// command whose item is greyed or disabled is swallowed, as is every
// command while a window holds the mouse capture.
#include <vector>

#include "platform/menu_internal.h"
#include "platform/resources.h"

namespace {

struct Table {
    std::vector<ACCEL> entries;
    uint32_t generation = 1;
    bool live = false;
};

std::vector<Table> g_tables;

// Slot number from 1 in the low 16 bits, generation above, as for menus.
HACCEL HandleFor(size_t slot) {
    return reinterpret_cast<HACCEL>((uintptr_t)(slot + 1) |
                                    ((uintptr_t)g_tables[slot].generation << 16));
}

Table *TableOf(HACCEL h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    size_t s = (size_t)(v & 0xFFFF);
    if (s == 0 || s > g_tables.size()) return nullptr;
    Table &t = g_tables[s - 1];
    if (!t.live || ((v >> 16) & 0xFFFFFFFFu) != t.generation) return nullptr;
    return &t;
}

bool Matches(const ACCEL &a, const MSG *msg) {
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0,
         alt = GetKeyState(VK_MENU) < 0;
    if (a.fVirt & FVIRTKEY) {
        if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return false;
        if (msg->wParam != a.key) return false;
        return shift == ((a.fVirt & FSHIFT) != 0) && ctrl == ((a.fVirt & FCONTROL) != 0) &&
               alt == ((a.fVirt & FALT) != 0);
    }
    // A character entry: the typed character, Alt as the table says.
    if (msg->message != WM_CHAR && msg->message != WM_SYSCHAR) return false;
    if (msg->wParam != a.key) return false;
    return alt == ((a.fVirt & FALT) != 0);
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL *entries, int count) {
    if (count < 0 || (count > 0 && !entries)) return nullptr;
    size_t slot = 0;
    while (slot < g_tables.size() && g_tables[slot].live) ++slot;
    if (slot == g_tables.size()) {
        if (g_tables.size() >= 0xFFFF) return nullptr;
        g_tables.push_back(Table{});
    }
    Table &t = g_tables[slot];
    t.entries.assign(entries, entries + count);
    t.live = true;
    return HandleFor(slot);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    Table *t = TableOf(table);
    if (!t) return FALSE;
    t->live = false;
    t->entries.clear();
    ++t->generation;
    return TRUE;
}

HACCEL LoadAccelerators(HINSTANCE instance, const char *name) {
    MenusInstall();
    const AccelTemplate *tpl = ResourceFindAccelerators(instance, name);
    if (!tpl) return nullptr;
    std::vector<ACCEL> entries;
    for (int i = 0; i < tpl->count; ++i)
        entries.push_back(
            ACCEL{tpl->entries[i].flags, tpl->entries[i].key, tpl->entries[i].command});
    return CreateAcceleratorTable(entries.data(), (int)entries.size());
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG *msg) {
    Table *t = TableOf(table);
    if (!t || !msg || !IsWindow(hwnd)) return 0;
    const ACCEL *hit = nullptr;
    for (const ACCEL &a : t->entries)
        if (Matches(a, msg)) {
            hit = &a;
            break;
        }
    if (!hit) return 0;
    UINT command = hit->cmd;
    // The key is used up from here on, whether a command follows or not.
    if (GetCapture() || !IsWindowEnabled(hwnd)) return 1;
    HMENU menu = GetMenu(hwnd);
    HMENU holder = nullptr, parent = nullptr;
    int parentIndex = -1;
    if (menu && MenuFindCommand(menu, command, &holder, &parent, &parentIndex)) {
        SendMessage(hwnd, WM_INITMENU, (WPARAM)menu, 0);
        if (holder != menu && IsWindow(hwnd))
            SendMessage(hwnd, WM_INITMENUPOPUP, (WPARAM)holder, MAKELPARAM(parentIndex, 0));
        if (!IsWindow(hwnd)) return 1;
        UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
        if (state != (UINT)-1 && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    }
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}
