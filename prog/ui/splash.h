// The splash window: a picture, the logo, the title and the version shown
// on top of everything for two and a half seconds at start-up.
#ifndef TESMAR_UI_SPLASH_H
#define TESMAR_UI_SPLASH_H

#include "platform/user.h"

#define SPLASH_CLASS "TesmarSplash"
#define SPLASH_TIMER_ID 1023
#define SPLASH_DURATION_MS 2500
#define SPLASH_WIDTH 500
#define SPLASH_HEIGHT 300

// Registers the class (once) and shows the window, painted at once; nothing
// when the class cannot be registered.
void SplashShow();
LRESULT SplashWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The splash window while it is up, else null.
HWND SplashWindow();
// Destroys the window if it is still up (at exit, before its timer).
void SplashClose();

#endif
