/*
 * Gives each call up into the window code a default that does nothing, so lower code can call
 * through the pointers without a null test before the real functions are installed.
 */
#include "core/seams.h"

void RenderPaintNone(HDC, View *) {}
void ViewWindowFitNone(View *) {}
void ViewWindowDetachNone(View *) {}
void ViewProbeWindowCloseNone(View *) {}
bool ViewCommandAvailableNone(int) { return false; }

void (*RenderPaint)(HDC dc, View *view) = RenderPaintNone;
void (*ViewWindowFit)(View *view) = ViewWindowFitNone;
void (*ViewWindowDetach)(View *view) = ViewWindowDetachNone;
void (*ViewProbeWindowClose)(View *view) = ViewProbeWindowCloseNone;
bool (*ViewCommandAvailable)(int id) = ViewCommandAvailableNone;

// Lambdas without captures convert to plain function pointers.
void (*StatusShowText)(const char *text) = [](const char *) {};
void (*StatusShowProgress)(float fraction) = [](float) {};
void (*StatusShowBusyButton)(int buttonId, int show) = [](int, int) {};
void (*StatusEnableMenus)(int enable) = [](int) {};
void (*StatusPump)() = [] {};
