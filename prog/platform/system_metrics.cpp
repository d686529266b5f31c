// System colours and metrics: a plain grey desktop look, sized for a
// 96-pixel-per-inch screen.
#include "platform/gdi.h"
#include "platform/screen.h"

namespace {

// The table is positional: each row must sit at the numeric value of the COLOR_ constant named
// beside it. A missing row would shift the later colours and leave the last entry zero, which is
// black.
const COLORREF kSysColours[COLOR_COUNT] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 255),  // COLOR_INFOBK
};

}  // namespace

DWORD GetSysColor(int index) {
    // A bad index gives 0, the same value as black, so callers cannot tell the two apart.
    if (index < 0 || index >= COLOR_COUNT) return 0;
    return kSysColours[index];
}

// Screen-dependent sizes are read from the screen surface on each call, so they follow its current
// dimensions; the others are fixed pixel counts.
int GetSystemMetrics(int index) {
    const Surface *screen = ScreenSurface();
    switch (index) {
    case SM_CXSCREEN: return screen->width;
    case SM_CYSCREEN: return screen->height;
    case SM_CXVSCROLL: return 16;
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return screen->width;
    // The 19 is the SM_CYCAPTION height and must change with it: a 768-pixel screen leaves 749.
    case SM_CYFULLSCREEN: return screen->height - 19;
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 16;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    // The same minimum size as SM_CXMIN and SM_CYMIN above, so keep the pairs equal.
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CMOUSEBUTTONS: return 2;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    // The 8 equals two SM_CXFRAME borders of 4, one for each side: a 1024-pixel screen gives 1032.
    case SM_CXMAXIMIZED: return screen->width + 8;
    case SM_CYMAXIMIZED: return screen->height + 8;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    // Unknown indexes give 0, which looks just like a real metric of zero.
    default: return 0;
    }
}
