/*
 * Keeps one process-wide list of installed table pointers and answers lookups by walking it. Each
 * template and picture finder hands a pair of member pointers, an array and its count, to a shared
 * template that picks the tables by handle and scans them in turn; strings go by binary search
 * instead. An instance handle is simply the table's address, so no separate mapping is kept.
 * Results point straight into the table's data, so a table has to outlive both its installation
 * and the pointers handed out.
 */
#include "platform/resources.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Installation order is search order.
std::vector<const ResourceTable *> &Installed() {
    static std::vector<const ResourceTable *> tables;
    return tables;
}

HINSTANCE InstanceOf(const ResourceTable *table) {
    return reinterpret_cast<HINSTANCE>(const_cast<ResourceTable *>(table));
}

// The one table an instance handle stands for, or every installed table.
std::vector<const ResourceTable *> TablesFor(HINSTANCE instance) {
    // The handle of a table that has been uninstalled matches nothing here and falls through to
    // the search of all tables, as null does.
    for (const ResourceTable *t : Installed())
        if (instance != nullptr && InstanceOf(t) == instance) return {t};
    return Installed();
}

bool NameMatches(const ResourceName &entry, const char *name) {
    // The number test has to come first: a number passed as a name is no readable address, and
    // strcasecmp would follow it.
    if (IS_INTRESOURCE(name)) return entry.text == nullptr && entry.number == (WORD)(uintptr_t)name;
    return entry.text != nullptr && strcasecmp(entry.text, name) == 0;
}

// Null, and MAKEINTRESOURCE(0), name nothing.
bool IsValidName(const char *name) { return name != nullptr; }

template <typename T> const T *FindIn(const T *entries, int count, const char *name) {
    for (int i = 0; i < count; i++)
        if (NameMatches(entries[i].name, name)) return &entries[i];
    return nullptr;
}

template <typename T>
const T *Find(HINSTANCE instance, const char *name, const T *ResourceTable::*entries,
              int ResourceTable::*count) {
    if (!IsValidName(name)) return nullptr;
    for (const ResourceTable *t : TablesFor(instance))
        if (const T *found = FindIn(t->*entries, t->*count, name)) return found;
    return nullptr;
}

const StringResource *FindString(const ResourceTable *t, UINT id) {
    const StringResource *begin = t->strings;
    const StringResource *end = t->strings + t->stringCount;
    // Relies on the ascending ids. The search stops at the first id not below the wanted one, so
    // the match still has to be checked: with ids 10 and 20, asking for 15 lands on 20 and gives
    // null.
    const StringResource *it = std::lower_bound(
        begin, end, id, [](const StringResource &s, UINT wanted) { return s.id < wanted; });
    return it != end && it->id == id ? it : nullptr;
}

}  // namespace

HINSTANCE ResourcesInstall(const ResourceTable *table) {
    if (table == nullptr) return nullptr;
    std::vector<const ResourceTable *> &tables = Installed();
    if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
    return InstanceOf(table);
}

void ResourcesUninstall(const ResourceTable *table) {
    std::vector<const ResourceTable *> &tables = Installed();
    // The remaining tables keep their order, and with it the search order; a table that is not in
    // the list changes nothing.
    tables.erase(std::remove(tables.begin(), tables.end(), table), tables.end());
}

int LoadString(HINSTANCE instance, UINT id, char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    if (id > 0xFFFF) return 0;
    for (const ResourceTable *t : TablesFor(instance)) {
        const StringResource *s = FindString(t, id);
        if (s == nullptr) continue;
        // One byte is kept back for the nul: size 5 and the text "Border" copy "Bord" and answer
        // 4.
        size_t length = std::min(std::strlen(s->text), (size_t)size - 1);
        std::memcpy(buffer, s->text, length);
        buffer[length] = '\0';
        return (int)length;
    }
    return 0;
}

const DialogTemplate *ResourceFindDialog(HINSTANCE instance, const char *name) {
    return Find(instance, name, &ResourceTable::dialogs, &ResourceTable::dialogCount);
}

const MenuTemplate *ResourceFindMenu(HINSTANCE instance, const char *name) {
    return Find(instance, name, &ResourceTable::menus, &ResourceTable::menuCount);
}

const AccelTemplate *ResourceFindAccelerators(HINSTANCE instance, const char *name) {
    return Find(instance, name, &ResourceTable::accelerators, &ResourceTable::acceleratorCount);
}

const PictureResource *ResourceFindBitmap(HINSTANCE instance, const char *name) {
    return Find(instance, name, &ResourceTable::bitmaps, &ResourceTable::bitmapCount);
}

const PictureResource *ResourceFindIcon(HINSTANCE instance, const char *name) {
    return Find(instance, name, &ResourceTable::icons, &ResourceTable::iconCount);
}
