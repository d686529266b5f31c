/*
 * Holds one memory block per format and exchanges contents with the system clipboard through the
 * installed hooks. Opening the clipboard or asking about its formats first checks whether another
 * program has replaced the contents, and if so swaps the held blocks for that program's text.
 * Changes made while it is open only set a flag; closing then hands text and bitmap out once.
 * Blocks can be set or fetched only between OpenClipboard and CloseClipboard, and the text helpers
 * at the top of the public part wrap that whole sequence.
 */
#include "platform/clipboard.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "platform/controls.h"

namespace {

struct Entry {
    UINT format;
    HGLOBAL data;
};

std::vector<Entry> g_entries;
std::vector<std::string> g_formatNames;  // number CF_REGISTERED_FIRST + index
bool g_open = false;
HWND g_opener = nullptr;
HWND g_owner = nullptr;
bool g_changedWhileOpen = false;
ClipboardSystemHooks g_system = {};

// The pointer leads into the vector, so it is good only until entries are added or cleared.
Entry *Find(UINT format) {
    for (Entry &e : g_entries)
        if (e.format == format) return &e;
    return nullptr;
}

void FreeEntries() {
    for (Entry &e : g_entries) GlobalFree(e.data);
    g_entries.clear();
}

HGLOBAL TextBlock(const std::string &text) {
    HGLOBAL h = GlobalAlloc(GHND, text.size() + 1);
    if (!h) return nullptr;
    // The extra byte copies the closing nul that CF_TEXT needs; an empty text still gives a one
    // byte block.
    memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    return h;
}

// The text of a block, which need not hold its own nul.
std::string BlockText(HGLOBAL h) {
    size_t size = GlobalSize(h);
    const char *p = static_cast<const char *>(GlobalLock(h));
    if (!p) return "";
    std::string s(p, strnlen(p, size));
    GlobalUnlock(h);
    return s;
}

// When another program has taken the system clipboard, what the program
// holds is no longer on the clipboard; the other program's text is.
void FollowSystemClipboard() {
    // Never replaces blocks while the clipboard is open, since the opener may be using a handle it
    // fetched.
    if (g_open || !g_system.replacedElsewhere || !g_system.replacedElsewhere()) return;
    FreeEntries();
    g_owner = nullptr;
    std::string text;
    if (g_system.getText && g_system.getText(&text)) {
        if (HGLOBAL h = TextBlock(text)) g_entries.push_back(Entry{CF_TEXT, h});
    }
}

void OfferToSystem() {
    if (Entry *e = Find(CF_TEXT); e && g_system.putText) g_system.putText(BlockText(e->data));
    if (Entry *e = Find(CF_DIB); e && g_system.putDib) {
        size_t size = GlobalSize(e->data);
        if (const void *p = GlobalLock(e->data)) {
            g_system.putDib(p, size);
            GlobalUnlock(e->data);
        }
    }
}

}  // namespace

void ControlClipboardSetText(const char *text) {
    if (!OpenClipboard(nullptr)) return;
    // Opened with a null window, so emptying leaves the clipboard without an owner.
    EmptyClipboard();
    if (HGLOBAL h = TextBlock(text ? text : "")) {
        // The block changes hands only on success; after a refusal it is still ours to free.
        if (!SetClipboardData(CF_TEXT, h)) GlobalFree(h);
    }
    CloseClipboard();
}

bool ControlClipboardGetText(std::string *out) {
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(nullptr)) return false;
    HANDLE h = GetClipboardData(CF_TEXT);
    // Copied before closing, because the block stays the clipboard's and may be freed later.
    if (h) *out = BlockText(h);
    CloseClipboard();
    return h != nullptr;
}

BOOL OpenClipboard(HWND owner) {
    if (g_open) return FALSE;
    FollowSystemClipboard();
    g_open = true;
    g_opener = owner;
    g_changedWhileOpen = false;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!g_open) return FALSE;
    g_open = false;
    // A session that only read does not put its contents out again over the system's.
    if (g_changedWhileOpen) OfferToSystem();
    g_changedWhileOpen = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!g_open) return FALSE;
    FreeEntries();
    g_owner = g_opener;
    g_changedWhileOpen = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!g_open || format == 0 || !data) return nullptr;
    // Only a live block may be taken; a stale handle must not be freed later.
    if (!GlobalMemIsLive(data)) return nullptr;
    if (Entry *e = Find(format)) {
        // Setting the same handle again must not free the block that is about to be kept.
        if (e->data != data) GlobalFree(e->data);
        e->data = data;
    } else {
        g_entries.push_back(Entry{format, data});
    }
    g_changedWhileOpen = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    if (!g_open) return nullptr;
    Entry *e = Find(format);
    return e ? e->data : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    FollowSystemClipboard();
    return Find(format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    FollowSystemClipboard();
    return (int)g_entries.size();
}

HWND GetClipboardOwner() { return g_owner; }

UINT RegisterClipboardFormat(const char *name) {
    if (!name || !name[0]) return 0;
    for (size_t i = 0; i < g_formatNames.size(); i++)
        if (strcasecmp(g_formatNames[i].c_str(), name) == 0) return CF_REGISTERED_FIRST + (UINT)i;
    // Keeps the numbers within 16 bits: the last one given is 0xC000 + 0x3FFE = 0xFFFE.
    if (g_formatNames.size() >= 0x3FFF) return 0;
    g_formatNames.push_back(name);
    return CF_REGISTERED_FIRST + (UINT)(g_formatNames.size() - 1);
}

void ClipboardSetSystemHooks(const ClipboardSystemHooks &hooks) { g_system = hooks; }

void ClipboardReset() {
    // Drops the blocks without offering them to the system, unlike CloseClipboard.
    FreeEntries();
    g_open = false;
    g_opener = nullptr;
    g_owner = nullptr;
    g_changedWhileOpen = false;
}
