/*
 * Keeps and paints the bar at the frame's foot: a message pane, a progress pane, a percent pane
 * and the Stop and Show buttons. TheStatusBar holds the windows, fonts, metrics and current
 * values; setters store a value there first and then draw it at once on the bar's own DC, so a
 * later WM_PAINT repeats the same picture. StatusBarInit must run before the bar is created, since
 * all pane edges derive from the border and character widths it measures. It also fills the
 * function pointers through which long operations report progress, lock the menus and let the
 * buttons' messages through.
 */
#include "ui/status_bar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/busy.h"
#include "core/render_time_text.h"
#include "core/seams.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/styles.h"
#include "ui/owner_draw.h"

StatusBar TheStatusBar = {};

namespace {

const char kWelcome[] = "Welcome to Tesmar.";
bool g_initialised = false;
bool g_textSet = false;  // Text has been given since start (else the welcome)

// Counts of the frame's menu bar: the first six popups are disabled while
// busy; the help texts know all eight.
const int kBusyPopups = 6;
// Indexed like TheStatusBar.Popups, so the order must be that of the popups on the frame's menu
// bar.
const int kPopupHelp[StatusPopupCount] = {
    IDS_MENU_FILE,        IDS_MENU_EDIT,    IDS_MENU_VIEW,   IDS_MENU_OPTIONS,
    IDS_MENU_COLORTABLES, IDS_MENU_ANIMATE, IDS_MENU_WINDOW, IDS_MENU_HELP,
};

// The pane edges, all measured from the bar's left and top.
struct Pane {
    int Left, Right;  // the frame, one B wider than the interior each side
};

// Border and character width are the only units of the layout. With B 1 and W 10 the message pane
// runs from 8 to 219, progress from 227 to 258 and percent from 266 to 297, with gaps of 8
// borders.
int B() { return TheStatusBar.Border; }
int W() { return TheStatusBar.ValuePaneWidth / 3; }
Pane MessagePane() { return {8 * B(), 21 * W() + 9 * B()}; }
Pane ProgressPane() { return {21 * W() + 17 * B(), 24 * W() + 18 * B()}; }
Pane PercentPane() { return {24 * W() + 26 * B(), 27 * W() + 27 * B()}; }
int PaneTop() { return 3 * B(); }
// With the top at 3 borders and Height made of 7 borders plus a text line, the interior is exactly
// one text line high.
int PaneBottom() { return TheStatusBar.Height - 2 * B(); }

RECT Interior(const Pane &p) {
    return RECT{p.Left + B(), PaneTop() + B(), p.Right - B(), PaneBottom() - B()};
}

void FillColour(HDC dc, int left, int top, int right, int bottom, int sysColour) {
    // Callers may pass an empty range, as PaintProgress does for the part left over at 100
    // percent.
    if (right <= left || bottom <= top) return;
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(sysColour));
}

// The shadow edges are painted after the highlight ones and so own the two corners they share,
// bottom left and top right.
void DrawSunken(HDC dc, const Pane &p) {
    int top = PaneTop(), bottom = PaneBottom(), b = B();
    FillColour(dc, p.Left, bottom - b, p.Right, bottom, COLOR_BTNHIGHLIGHT);
    FillColour(dc, p.Right - b, top, p.Right, bottom, COLOR_BTNHIGHLIGHT);
    FillColour(dc, p.Left, top, p.Right, top + b, COLOR_BTNSHADOW);
    FillColour(dc, p.Left, top, p.Left + b, bottom, COLOR_BTNSHADOW);
}

// Text in the pane's interior, opaque on the button face.
void DrawPaneText(HDC dc, const Pane &p, int x, UINT align, const char *text) {
    RECT inside = Interior(p);
    HGDIOBJ oldFont = TheStatusBar.Font ? SelectObject(dc, TheStatusBar.Font) : nullptr;
    COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    UINT oldAlign = SetTextAlign(dc, align);
    // ETO_OPAQUE fills the whole interior, which wipes the previous text; a shorter or empty text
    // needs no erasing beforehand. ETO_CLIPPED keeps long text off the frame.
    ExtTextOut(dc, x, 4 * B(), ETO_OPAQUE | ETO_CLIPPED, &inside, text, (UINT)strlen(text),
               nullptr);
    SetTextAlign(dc, oldAlign);
    SetBkColor(dc, oldBk);
    SetTextColor(dc, oldText);
    if (oldFont) SelectObject(dc, oldFont);
}

// Once any text has been given, even an empty one, the welcome does not return until
// StatusBarDestroy resets the flag.
const char *ShownText() { return g_textSet ? TheStatusBar.Text : kWelcome; }

void PaintMessage(HDC dc) {
    DrawPaneText(dc, MessagePane(), 11 * B(), TA_LEFT | TA_TOP, ShownText());
}

// The fraction as the bar shows it: NaN and values outside 0..1 are held
// to the range so that the widths below stay defined.
float ClampFraction(float f) {
    // Written as a negated comparison because every comparison with NaN is false, which sends NaN
    // to 0 here.
    if (!(f > 0.0f)) return 0.0f;
    return f > 1.0f ? 1.0f : f;
}

void PaintProgress(HDC dc) {
    RECT inside = Interior(ProgressPane());
    float progress = ClampFraction(TheStatusBar.Progress);
    // 3 * W - B is the interior width of the pane. With W 10 and B 1 that is 29, so 0.5 fills 14
    // pixels, from 228 to 242, and the button face covers 242 to 257.
    int filled = (int)((float)(3 * W() - B()) * progress);
    RECT black = {inside.left, inside.top, inside.left + filled, inside.bottom};
    if (filled > 0) FillRect(dc, &black, (HBRUSH)GetStockObject(BLACK_BRUSH));
    FillColour(dc, inside.left + filled, inside.top, inside.right, inside.bottom, COLOR_BTNFACE);

    char percent[16];
    // At 0 the text is empty, and drawing it clears the percent pane.
    StatusPercentText(progress, percent, sizeof percent);
    DrawPaneText(dc, PercentPane(), PercentPane().Left + B() + (3 * W()) / 2, TA_CENTER | TA_TOP,
                 percent);
}

void PaintBar(HWND bar, HDC dc) {
    RECT rc;
    GetClientRect(bar, &rc);
    int R = rc.right, H = TheStatusBar.Height, b = B();
    // Covers the full width and height, because WM_ERASEBKGND erases nothing.
    FillColour(dc, 0, 0, R, H, COLOR_BTNFACE);
    FillColour(dc, 0, 0, R, b, COLOR_WINDOWTEXT);
    FillColour(dc, 0, b, R, 2 * b, COLOR_BTNHIGHLIGHT);
    DrawSunken(dc, MessagePane());
    DrawSunken(dc, ProgressPane());
    DrawSunken(dc, PercentPane());
    PaintMessage(dc);
    PaintProgress(dc);
}

// Runs a drawing step on the bar's own DC when the bar exists.
template <typename Step> void DrawNow(Step step) {
    HWND bar = TheStatusBar.Window;
    if (!bar || !IsWindow(bar)) return;
    HDC dc = GetDC(bar);
    if (!dc) return;
    step(dc);
    ReleaseDC(bar, dc);
}

void KeepText(const char *text) {
    // Text too long for the buffer is cut, and null becomes empty text.
    std::snprintf(TheStatusBar.Text, sizeof TheStatusBar.Text, "%s", text ? text : "");
    g_textSet = true;
}

// The string-table text of id, empty when there is none.
void LoadText(int id, char *out, int size) {
    out[0] = '\0';
    // Id 0, which the menu code uses for no help, leaves the text empty.
    if (id > 0) LoadString(AppInstance, (UINT)id, out, size);
}

// The string-table entry is itself the printf format, so it may ask for no arguments other than
// these two ints, in this order. A missing entry clears the message.
void SetFormatted(int id, int a, int b) {
    char format[256], text[256];
    LoadText(id, format, sizeof format);
    if (format[0])
        std::snprintf(text, sizeof text, format, a, b);
    else
        text[0] = '\0';
    StatusSetMessage(text, 1);
}

// The place on the menu bar of the File popup: a maximised view window
// puts its system menu in front of it.
int FirstPopupPosition(HMENU bar) {
    int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; i++)
        if (TheStatusBar.Popups[0] && GetSubMenu(bar, i) == TheStatusBar.Popups[0]) return i;
    // Also the answer when the File popup is unknown or not on this bar, which treats the bar as
    // having nothing in front.
    return 0;
}

}  // namespace

// May run more than once: the font and the bitmaps are made only when absent, and the class is
// registered only when it is not yet known. Without a screen DC the metrics stay 0 and the
// fallbacks below apply.
BOOL StatusBarInit(HINSTANCE instance) {
    StatusShowText = [](const char *text) { StatusSetMessage(text, 1); };
    // A null DC makes the progress draw on the bar's own.
    StatusShowProgress = [](float fraction) { StatusDrawProgress(nullptr, fraction); };
    StatusShowBusyButton = StatusShowButton;
    StatusEnableMenus = MenuBarEnable;
    StatusPump = StatusBarPump;
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    // A 10 point font: at 96 dpi the height is -960 / 72 = -13, negative to ask for character
    // height rather than cell height.
    if (!TheStatusBar.Font)
        TheStatusBar.Font = CreateFont(-10 * dpi / 72, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                       ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
    TEXTMETRIC tm;
    memset(&tm, 0, sizeof tm);
    if (screen) {
        HGDIOBJ old = TheStatusBar.Font ? SelectObject(screen, TheStatusBar.Font) : nullptr;
        GetTextMetrics(screen, &tm);
        if (old) SelectObject(screen, old);
        ReleaseDC(nullptr, screen);
    }
    int b = GetSystemMetrics(SM_CYBORDER);
    // At least 1, since a border of 0 would collapse every frame and gap.
    TheStatusBar.Border = b > 0 ? b : 1;
    int w = tm.tmMaxCharWidth > 0 ? (int)tm.tmMaxCharWidth : 8;
    TheStatusBar.TextPaneWidth = 21 * w;
    TheStatusBar.ValuePaneWidth = 3 * w;
    // Seven borders: four above the text, where DrawPaneText puts it, and three below. A border of
    // 1 and a text height of 16 without leading give 23.
    TheStatusBar.Height = 7 * TheStatusBar.Border + (int)tm.tmHeight + (int)tm.tmExternalLeading;
    if (!TheStatusBar.StopBitmap) TheStatusBar.StopBitmap = LoadBitmap(instance, "StopBitmap");
    if (!TheStatusBar.ShowBitmap) TheStatusBar.ShowBitmap = LoadBitmap(instance, "ShowBitmap");

    WNDCLASS wc;
    if (!GetClassInfo(instance, STATUS_BAR_CLASS, &wc)) {
        memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = StatusBarWndProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = STATUS_BAR_CLASS;
        if (!RegisterClass(&wc)) return FALSE;
    }
    // Set only after the class is there, so a failed start is tried again by StatusBarCreate.
    g_initialised = true;
    return TRUE;
}

HWND StatusBarCreate(HWND frame) {
    if (!g_initialised && !StatusBarInit(AppInstance)) return nullptr;
    TheStatusBar.Frame = frame;
    TheStatusBar.MenuTextId = 0;
    TheStatusBar.Progress = 0.0f;
    // The popups are remembered by handle, by their place at this moment. No maximised view may
    // have put its system menu in front yet, or each popup would get its neighbour's help text.
    HMENU menu = GetMenu(frame);
    for (int i = 0; i < StatusPopupCount; i++)
        TheStatusBar.Popups[i] = menu ? GetSubMenu(menu, i) : nullptr;
    RECT rc;
    GetClientRect(frame, &rc);
    int H = TheStatusBar.Height;
    HWND bar = CreateWindow(STATUS_BAR_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                            rc.bottom - H, rc.right, H, frame, nullptr, AppInstance, nullptr);
    TheStatusBar.Window = bar;
    if (!bar) return nullptr;
    // Both buttons start hidden and just past the right edge; StatusBarLayout places them and
    // StatusShowButton shows them. As children of the bar they send their WM_DRAWITEM and
    // WM_COMMAND to StatusBarWndProc.
    TheStatusBar.StopButton =
        CreateWindow("BUTTON", "Stop", WS_CHILD | BS_OWNERDRAW, rc.right + 1, 0, H, H, bar,
                     (HMENU)(uintptr_t)IDC_STATUS_STOP, AppInstance, nullptr);
    TheStatusBar.ShowButton =
        CreateWindow("BUTTON", "Show", WS_CHILD | BS_OWNERDRAW, rc.right + 1, 0, H, H, bar,
                     (HMENU)(uintptr_t)IDC_STATUS_SHOW, AppInstance, nullptr);
    return bar;
}

void StatusBarLayout(HWND mdiClient) {
    HWND frame = TheStatusBar.Frame;
    HWND bar = TheStatusBar.Window;
    // A minimised frame has no useful client area, so the old layout is kept until it is restored.
    if (!frame || !IsWindow(frame) || IsIconic(frame)) return;
    RECT rc;
    GetClientRect(frame, &rc);
    int R = rc.right, H = TheStatusBar.Height;
    int top = rc.bottom - H;
    if (bar && IsWindow(bar)) MoveWindow(bar, 0, top, R, H, TRUE);
    // The buttons go out of sight when the panes leave no room for them.
    bool fits = 27 * W() + 27 * B() < R - 2 * H;
    // The panes must end before the two square buttons begin. With B 1, W 10 and H 23 they end at
    // 297, so the bar must be wider than 297 + 46 = 343.
    if (TheStatusBar.StopButton)
        MoveWindow(TheStatusBar.StopButton, fits ? R - H : R + 1, 0, H, H, TRUE);
    if (TheStatusBar.ShowButton)
        MoveWindow(TheStatusBar.ShowButton, fits ? R - 2 * H : R + 1, 0, H, H, TRUE);
    // The MDI client gets everything above the bar, held at 0 when the frame is lower than the
    // bar.
    if (mdiClient && IsWindow(mdiClient)) MoveWindow(mdiClient, 0, 0, R, top > 0 ? top : 0, TRUE);
}

// The windows go before the font and bitmaps they paint with.
void StatusBarDestroy() {
    if (TheStatusBar.StopButton && IsWindow(TheStatusBar.StopButton))
        DestroyWindow(TheStatusBar.StopButton);
    if (TheStatusBar.ShowButton && IsWindow(TheStatusBar.ShowButton))
        DestroyWindow(TheStatusBar.ShowButton);
    if (TheStatusBar.Window && IsWindow(TheStatusBar.Window)) DestroyWindow(TheStatusBar.Window);
    if (TheStatusBar.Font) DeleteObject(TheStatusBar.Font);
    if (TheStatusBar.StopBitmap) DeleteObject(TheStatusBar.StopBitmap);
    if (TheStatusBar.ShowBitmap) DeleteObject(TheStatusBar.ShowBitmap);
    // Clearing the handles and the flag lets a later StatusBarCreate build everything afresh
    // through StatusBarInit.
    TheStatusBar = StatusBar{};
    g_initialised = false;
    g_textSet = false;
}

void StatusSetText(int stringId, int draw) {
    char text[256];
    LoadText(stringId, text, sizeof text);
    StatusSetMessage(text, draw);
}

// With draw 0 the text is only stored and appears at the next paint.
void StatusSetMessage(const char *text, int draw) {
    KeepText(text);
    if (draw) StatusDrawText();
}

void StatusDrawText() {
    DrawNow([](HDC dc) { PaintMessage(dc); });
}

void StatusDrawProgress(HDC dc, float fraction) {
    // Stored as given; the clamping happens when it is painted.
    TheStatusBar.Progress = fraction;
    if (dc)
        PaintProgress(dc);
    else
        DrawNow([](HDC own) { PaintProgress(own); });
}

void StatusShowButton(int buttonId, int show) {
    HWND button = buttonId == IDC_STATUS_STOP   ? TheStatusBar.StopButton
                  : buttonId == IDC_STATUS_SHOW ? TheStatusBar.ShowButton
                                                : nullptr;
    if (!button || !IsWindow(button)) return;
    if (buttonId == IDC_STATUS_SHOW) {
        // Focus is remembered only as the button comes into sight. Another show of a visible
        // button skips this, so the remembered window is not replaced by the button itself.
        if (show && !IsWindowVisible(button)) {
            ShowWindow(button, SW_SHOW);
            TheStatusBar.FocusBeforeShow = GetFocus();
            SetFocus(button);
        } else if (!show) {
            bool hadFocus = GetFocus() == button;
            ShowWindow(button, SW_HIDE);
            HWND back = TheStatusBar.FocusBeforeShow;
            // Cleared before use, so a second hide does not move the focus again. A window that
            // has since been destroyed is not given it.
            TheStatusBar.FocusBeforeShow = nullptr;
            if (back && IsWindow(back) && (hadFocus || GetFocus() != back)) SetFocus(back);
        }
    } else {
        ShowWindow(button, show ? SW_SHOW : SW_HIDE);
    }
    // Paints the change now, since the operation that asked for it may not return to the message
    // loop for a while.
    if (TheStatusBar.Frame && IsWindow(TheStatusBar.Frame)) UpdateWindow(TheStatusBar.Frame);
    if (TheStatusBar.Window && IsWindow(TheStatusBar.Window)) UpdateWindow(TheStatusBar.Window);
}

// Disables the first six popups while busy and leaves Window and Help usable. With a maximised
// view its system menu holds place 0, so places 1 to 6 are changed instead of 0 to 5.
void MenuBarEnable(int enable) {
    HWND frame = TheStatusBar.Frame;
    if (!frame || !IsWindow(frame)) return;
    HMENU bar = GetMenu(frame);
    if (!bar) return;
    int first = FirstPopupPosition(bar);
    for (int i = 0; i < kBusyPopups; i++)
        EnableMenuItem(bar, (UINT)(first + i), MF_BYPOSITION | (enable ? MF_ENABLED : MF_DISABLED));
    // Windows does not redraw a changed menu bar by itself.
    DrawMenuBar(frame);
}

void StatusMenuSelect(HMENU menu, UINT itemId, HMENU popup, UINT flags) {
    int id;
    // A closed menu or the system menu has no help here, and id 0 clears the message.
    if ((!menu && flags == 0xFFFFFFFFu) || (flags & MF_SYSMENU)) {
        id = 0;
    } else if (flags & MF_POPUP) {
        // A popup that is not one of the bar's own, such as a nested one, keeps the help text
        // shown last.
        id = TheStatusBar.MenuTextId;
        for (int i = 0; i < StatusPopupCount; i++)
            if (popup && popup == TheStatusBar.Popups[i]) id = kPopupHelp[i];
    } else {
        id = (int)itemId;
    }
    TheStatusBar.MenuTextId = id;
    StatusSetText(id, 1);
}

void StatusOnMenuSelect(WPARAM wParam, LPARAM lParam) {
    UINT item = LOWORD(wParam);
    UINT flags = HIWORD(wParam);
    HMENU menu = (HMENU)lParam;
    // The message carries only 16 bits of flags, so its closed-menu mark 0xFFFF is widened to the
    // value StatusMenuSelect tests for.
    if (flags == 0xFFFF) flags = 0xFFFFFFFFu;
    HMENU popup = nullptr;
    if (flags != 0xFFFFFFFFu && (flags & MF_POPUP)) {
        // For a popup the low word is its position in the menu, not a command id, so the handle is
        // looked up.
        popup = menu ? GetSubMenu(menu, (int)item) : nullptr;
        item = 0;
    }
    StatusMenuSelect(menu, item, popup, flags);
}

void StatusSetFrameText(int frameNumber, int frameCount) {
    SetFormatted(IDS_GENERATING_FRAME, frameNumber, frameCount);
}

void StatusSetSavingText(int frameNumber, int frameCount) {
    SetFormatted(IDS_SAVING_FRAME, frameNumber, frameCount);
}

void StatusPercentText(float fraction, char *out, int size) {
    if (!out || size <= 0) return;
    out[0] = '\0';
    float progress = ClampFraction(fraction);
    // The fraction is cut, not rounded: 0.999 gives "99%", 0.004 gives "0%", and exactly 0 gives
    // an empty text. Values above 1 give "100%".
    if (progress > 0.0f) std::snprintf(out, (size_t)size, "%d%%", (int)(progress * 100.0f));
}

void StatusShowRenderTime(int64_t milliseconds) {
    char text[256];
    RenderTimeText(milliseconds, text, sizeof text);
    StatusSetMessage(text, 1);
}

// Takes only messages for the bar and its child buttons, so Stop and Show can be clicked during a
// long operation while the other windows' input stays queued.
void StatusBarPump() {
    HWND bar = TheStatusBar.Window;
    if (!bar || !IsWindow(bar)) return;
    MSG msg;
    // Bounded, so that a window that keeps posting to itself cannot hold a
    // long operation here.
    for (int n = 0; n < 1000 && PeekMessage(&msg, bar, 0, 0, PM_REMOVE); n++) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

LRESULT StatusBarWndProc(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(bar, &ps);
        if (dc) PaintBar(bar, dc);
        EndPaint(bar, &ps);
        return 0;
    }
    // Claims the background as erased, which avoids a flash before PaintBar covers it.
    case WM_ERASEBKGND: return 1;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *request = (const DRAWITEMSTRUCT *)lParam;
        if (!request) return FALSE;
        // The bar paints its buttons from the bitmaps of StatusBarInit; a control with another id
        // is answered FALSE, as not drawn.
        if (request->CtlID == IDC_STATUS_STOP)
            OwnerButtonBitmap(request, TheStatusBar.StopBitmap);
        else if (request->CtlID == IDC_STATUS_SHOW)
            OwnerButtonBitmap(request, TheStatusBar.ShowBitmap);
        else
            return FALSE;
        return TRUE;
    }
    case WM_COMMAND:
        // These arrive during a long operation when StatusBarPump dispatches the click, and are
        // passed on as requests to the busy code.
        if (LOWORD(wParam) == IDC_STATUS_STOP) {
            BusyRequestStop();
            return 0;
        }
        if (LOWORD(wParam) == IDC_STATUS_SHOW) {
            BusyRequestShow();
            return 0;
        }
        break;
    default: break;
    }
    return DefWindowProc(bar, msg, wParam, lParam);
}
