/*
 * Puts up a topmost popup with a picture, a logo and lines of text, and takes it down again by its
 * own timer. SplashShow registers the class once and creates the window; WM_CREATE then loads the
 * bitmaps and fonts into a heap-held Splash whose pointer lives in the window's user data.
 * Painting reads that record and WM_DESTROY frees it. g_splash is cleared when the window goes, so
 * the timer and SplashClose can end it in either order.
 */
#include "ui/splash.h"

#include <cstring>

#include "globals.h"
#include "platform/gdi.h"
#include "platform/resources.h"

namespace {

struct Splash {
    HBITMAP Image = nullptr;
    HBITMAP Logo = nullptr;
    HFONT TitleFont = nullptr;
    HFONT BoldFont = nullptr;
    HFONT TextFont = nullptr;
};

HWND g_splash = nullptr;
bool g_registered = false;

HFONT SplashFont(int height, int weight) {
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_ROMAN,
                      "Times New Roman");
}

bool BitmapSize(HBITMAP bmp, int *w, int *h) {
    BITMAP bm;
    if (!bmp || !GetObject(reinterpret_cast<HGDIOBJ>(bmp), sizeof bm, &bm)) return false;
    *w = bm.bmWidth;
    *h = bm.bmHeight;
    return true;
}

// A null font leaves the previous one selected. The font stays selected on return, and SplashPaint
// relies on this when it measures the text it has just drawn.
void DrawText(HDC dc, HFONT font, int x, int y, const char *text) {
    if (font) SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    TextOut(dc, x, y, text, (int)strlen(text));
}

// A bitmap that did not load is skipped and the rest is still drawn. The picture is stretched to
// the left 300 by 300, the logo keeps its own size.
void SplashPaint(HWND hwnd, Splash *s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HDC mem = CreateCompatibleDC(dc);
    int w, h, logoHeight = 0;
    if (BitmapSize(s->Image, &w, &h)) {
        HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(s->Image));
        StretchBlt(dc, 0, 0, 300, 300, mem, 0, 0, w, h, SRCCOPY);
        SelectObject(mem, old);
    }
    if (BitmapSize(s->Logo, &w, &h)) {
        HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(s->Logo));
        // Centres the logo in the strip from 300 to 500: one 120 wide starts at 400 - 60 = 340.
        BitBlt(dc, 400 - w / 2, 10, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        logoHeight = h;
    }
    DeleteDC(mem);
    MoveToEx(dc, 300, 0, nullptr);
    LineTo(dc, 300, 300);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = GetStockObject(SYSTEM_FONT);
    // The stock font goes in only to learn which font the DC held. The class has CS_OWNDC, so
    // selections outlive EndPaint, and the old font must be put back below before SplashFree
    // deletes ours.
    oldFont = SelectObject(dc, oldFont);
    // A logo 60 high puts the title at 100; without a logo the text starts at the top edge.
    int y = logoHeight ? logoHeight + 40 : 0;
    DrawText(dc, s->TitleFont, 304, y, "Haldrune");
    SIZE ext;
    // Measured with the title font still selected, so the small sign drawn next starts right where
    // the word ends.
    GetTextExtentPoint32(dc, "Haldrune", 8, &ext);
    int x = 304 + (int)ext.cx;
    DrawText(dc, s->TextFont, x, y, "\xAE");
    GetTextExtentPoint32(dc, "\xAE", 1, &ext);
    DrawText(dc, s->TitleFont, x + (int)ext.cx + 2, y, "Tesmar");
    DrawText(dc, s->TextFont, 304, y + 35, "Copyright (c) Haldrune.");
    DrawText(dc, s->TextFont, 304, y + 50, "All rights reserved.");
    DrawText(dc, s->BoldFont, 304, y + 90, "Version 1.00");
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

void SplashFree(Splash *s) {
    if (s->Image) DeleteObject(s->Image);
    if (s->Logo) DeleteObject(s->Logo);
    if (s->TitleFont) DeleteObject(s->TitleFont);
    if (s->BoldFont) DeleteObject(s->BoldFont);
    if (s->TextFont) DeleteObject(s->TextFont);
    delete s;
}

}  // namespace

LRESULT SplashWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Splash *s = reinterpret_cast<Splash *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_CREATE:
        s = new Splash;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
        SetTimer(hwnd, SPLASH_TIMER_ID, SPLASH_DURATION_MS, nullptr);
        s->Image = LoadBitmap(AppInstance, "SplashImage");
        s->Logo = LoadBitmap(AppInstance, "SplashLogo");
        s->TitleFont = SplashFont(22, 400);
        s->BoldFont = SplashFont(14, 700);
        s->TextFont = SplashFont(12, 400);
        return 0;
    case WM_PAINT:
        // Without its record the window still has to validate itself, or WM_PAINT would be sent
        // again and again.
        if (s)
            SplashPaint(hwnd, s);
        else
            ValidateRect(hwnd, nullptr);
        return 0;
    case WM_TIMER:
        if (wParam == SPLASH_TIMER_ID) {
            KillTimer(hwnd, SPLASH_TIMER_ID);
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY:
        // Needed when SplashClose comes before the timer has fired.
        KillTimer(hwnd, SPLASH_TIMER_ID);
        if (s) SplashFree(s);
        // Later messages to this window then find null instead of the freed record.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        if (g_splash == hwnd) g_splash = nullptr;
        return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void SplashShow() {
    if (!g_registered) {
        WNDCLASS wc;
        memset(&wc, 0, sizeof wc);
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = SplashWndProc;
        wc.hInstance = AppInstance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = SPLASH_CLASS;
        // g_registered stays false here, so the next call tries again.
        if (!RegisterClass(&wc)) return;
        g_registered = true;
    }
    if (g_splash) return;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    g_splash = CreateWindowEx(WS_EX_TOPMOST, SPLASH_CLASS, "", WS_POPUP | WS_BORDER | WS_VISIBLE,
                              sw / 2 - SPLASH_WIDTH / 2, sh / 2 - SPLASH_HEIGHT / 2, SPLASH_WIDTH,
                              SPLASH_HEIGHT, nullptr, nullptr, AppInstance, nullptr);
    // Sends WM_PAINT directly, since the message loop is not yet running during start-up.
    if (g_splash) UpdateWindow(g_splash);
}

HWND SplashWindow() { return g_splash; }

void SplashClose() {
    if (g_splash && IsWindow(g_splash)) DestroyWindow(g_splash);
    g_splash = nullptr;
}
