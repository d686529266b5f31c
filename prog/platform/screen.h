// The one screen: a surface at the display depth that the window manager
// composes every window on and the backend shows. Internal to the layer.
#ifndef TESMAR_PLATFORM_SCREEN_H
#define TESMAR_PLATFORM_SCREEN_H

#include "platform/gdi.h"
#include "platform/surface.h"

// Created on first use, at the backend's window size (1024 x 768 when
// headless), 8 bits deep when TESMAR_DISPLAY_BITS is 8, else 32 ("24-bit").
Surface *ScreenSurface();
int ScreenBitsPerPixel();  // 8 or 24, as GetDeviceCaps(BITSPIXEL) reports it
// Follows the backend's window; the pixels that still fit are kept.
void ScreenResize(int width, int height);
// Test hook: throws the screen away and makes a new black one at the given
// depth (8 or 24; 0 reads TESMAR_DISPLAY_BITS again) and size, with a fresh
// system palette. Every DC on the old screen must be gone.
void ScreenRecreate(int bits, int width, int height);

// The system palette of the 8-bit screen: 256 entries, the 20 static ones at
// 0..9 and 246..255 (laid out so that index ^ 0xFF is the inverse colour of
// a static colour), 236 free ones at 10..245. On a true-colour screen it
// holds the static colours and is unused.
#define SYSPAL_SIZE 256
#define SYSPAL_STATIC_LOW 10    // 0..9
#define SYSPAL_STATIC_HIGH 246  // 246..255
const PALETTEENTRY *ScreenSystemPalette();
// Changes system entries in place (palette realisation and animation);
// what is on the screen recolours at the next present.
void ScreenSetSystemPaletteEntries(int start, int count, const PALETTEENTRY *entries);

// The colour a system palette index shows.
COLORREF ScreenIndexColour(int index);
// The nearest of the 256 system entries (ties to the lowest index); only
// the static entries and the slots in use count.
int ScreenNearestIndex(COLORREF rgb);
// The same among the entries that keep their colour while palettes animate:
// the static ones and the slots in use that do not animate. Plain colours
// and the colours of pictures are drawn with these, so that no animation
// recolours them.
int ScreenNearestSteadyIndex(COLORREF rgb);
// Whether a free system slot (10..245) holds a colour of a realised palette,
// and whether that colour animates (it belongs to a reserved entry).
bool ScreenSlotInUse(int index);
bool ScreenSlotAnimates(int index);
void ScreenSetSlotInUse(int index, bool used, bool animates);

// Hands the screen to the backend (converted through the system palette on
// the 8-bit screen); the window manager calls it after composing.
void ScreenPresent();

// Tests: the colour shown at a screen pixel (CLR_INVALID outside), and the
// screen as a PNG file (true when written).
COLORREF ScreenReadPixel(int x, int y);
bool ScreenSavePng(const char *path);

// The window manager's answer to a realisation that changed the system
// palette: it sends WM_PALETTECHANGED with the realising window.
void ScreenSetPaletteChangedHook(void (*hook)(HWND realisingWindow));
void ScreenNotifyPaletteChanged(HWND realisingWindow);

#endif
