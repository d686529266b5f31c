// The text that edit boxes cut, copy and paste. Until the clipboard service
// installs its hooks, the text stays within the program.
#include "platform/controls.h"

namespace {
std::string g_text;
bool g_hasText = false;
void (*g_setHook)(const char *) = nullptr;
bool (*g_getHook)(std::string *) = nullptr;
}  // namespace

void ControlClipboardSetHooks(void (*setText)(const char *), bool (*getText)(std::string *)) {
    g_setHook = setText;
    g_getHook = getText;
}

void ControlClipboardSetText(const char *text) {
    if (g_setHook) {
        g_setHook(text ? text : "");
        return;
    }
    g_text = text ? text : "";
    g_hasText = true;
}

bool ControlClipboardGetText(std::string *out) {
    if (g_getHook) return g_getHook(out);
    if (!g_hasText) return false;
    *out = g_text;
    return true;
}
