// The message source of the layer's own tracking loops (scroll bars, combo
// lists, menus), which take the input themselves and let the rest through.
#include "platform/controls_internal.h"

bool TrackNextMessage(MSG *msg) {
    BOOL r = GetMessage(msg, nullptr, 0, 0);
    if (r > 0) return true;
    if (r == 0) PostQuitMessage((int)msg->wParam);  // the program's own loop must see it too
    return false;
}
