#include "platform/dropfiles.h"

#include <cstring>
#include <map>

#include "platform/window_internal.h"

namespace {

struct Drop {
    HWND target;
    POINT clientPt;
    bool inClient;
    std::vector<std::string> paths;
};

// Keyed by a counter that never repeats, so a released handle stays dead.
std::map<uintptr_t, Drop> g_drops;
uintptr_t g_nextDrop = 1;
bool g_hookInstalled = false;

Drop *DropOf(HDROP h) {
    auto it = g_drops.find(reinterpret_cast<uintptr_t>(h));
    return it == g_drops.end() ? nullptr : &it->second;
}

bool Accepts(HWND h) {
    return IsWindow(h) && (GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

HWND TopLevelOf(HWND h) {
    while (h && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
    return h;
}

// Children hand the drop to their parents; a top-level window hands it to
// nobody (a dialog must not pass files to the frame it is modal for).
HWND AcceptingWindow(HWND target) {
    for (HWND h = target; h;
         h = (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        if (Accepts(h)) return h;
    HWND main = WindowMainWindow();
    if (Accepts(main)) return main;
    return nullptr;
}

// A drop whose message never reached a procedure (its window went first)
// is released at the next drop.
void ReleaseOrphans() {
    for (auto it = g_drops.begin(); it != g_drops.end();) {
        if (!IsWindow(it->second.target))
            it = g_drops.erase(it);
        else
            ++it;
    }
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (!IsWindow(hwnd)) return;
    if (!g_hookInstalled) {
        WindowSetDropFilesHook(DropFilesDeliver);
        g_hookInstalled = true;
    }
    LONG_PTR ex = GetWindowLongPtr(hwnd, GWL_EXSTYLE);
    ex = accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~(LONG_PTR)WS_EX_ACCEPTFILES);
    SetWindowLongPtr(hwnd, GWL_EXSTYLE, ex);
}

void DropFilesDeliver(HWND target, POINT screenPt, const std::vector<std::string> &paths) {
    ReleaseOrphans();
    if (paths.empty()) return;
    HWND to = AcceptingWindow(target);
    if (!to || !IsWindowEnabled(to) || !IsWindowEnabled(TopLevelOf(to))) return;
    Drop d;
    d.target = to;
    d.clientPt = screenPt;
    ScreenToClient(to, &d.clientPt);
    RECT rc;
    GetClientRect(to, &rc);
    d.inClient = PtInRect(&rc, d.clientPt) ? true : false;
    d.paths = paths;
    uintptr_t id = g_nextDrop++;
    g_drops.emplace(id, std::move(d));
    if (!PostMessage(to, WM_DROPFILES, (WPARAM)id, 0)) g_drops.erase(id);
}

UINT DragQueryFile(HDROP drop, UINT index, char *out, UINT size) {
    Drop *d = DropOf(drop);
    if (!d) return 0;
    if (index == 0xFFFFFFFFu) return (UINT)d->paths.size();
    if (index >= d->paths.size()) return 0;
    const std::string &p = d->paths[index];
    if (!out) return (UINT)p.size();
    if (size == 0) return 0;
    size_t n = p.size() < size - 1 ? p.size() : size - 1;
    memcpy(out, p.data(), n);
    out[n] = '\0';
    return (UINT)n;
}

BOOL DragQueryPoint(HDROP drop, POINT *out) {
    Drop *d = DropOf(drop);
    if (!d || !out) return FALSE;
    *out = d->clientPt;
    return d->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) { g_drops.erase(reinterpret_cast<uintptr_t>(drop)); }

int DropFilesPending() { return (int)g_drops.size(); }
