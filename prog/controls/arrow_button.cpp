#include "controls/arrow_button.h"

#include <new>

#include "controls/control_library.h"
#include "platform/resources.h"

bool ArrowTracking = false;
bool ArrowInside = false;
unsigned ArrowTicks = 0;

namespace {

const char kClassName[] = "ArrowBtn";
// The button being held, so that only it draws its pressed face.
HWND TrackedWindow = nullptr;
// A state handed to CreateWindowEx that no window has taken yet: when the
// creation fails before the first message, the creator still owns it.
ArrowBtnState *UntakenState = nullptr;

bool HitFace(const ArrowBtnState *st, int x, int y) {
    const RECT &f = st->Face;
    return x >= f.left && x <= f.right && y >= f.top && y <= f.bottom;
}

bool IsTracked(HWND hwnd) { return ArrowTracking && TrackedWindow == hwnd; }

HBITMAP FaceBitmap(HWND hwnd, const ArrowBtnState *st) {
    if (!st->Enabled) return st->DisabledBitmap;
    return IsTracked(hwnd) ? st->PressedBitmap : st->NormalBitmap;
}

void DrawFace(HWND hwnd, const ArrowBtnState *st, HDC dc) {
    const RECT &f = st->Face;
    HBITMAP bitmap = FaceBitmap(hwnd, st);
    BITMAP info = {};
    if (!bitmap || !GetObject(bitmap, sizeof info, &info)) {
        // A missing picture leaves a plain face rather than garbage.
        FillRect(dc, &f, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return;
    HGDIOBJ old = SelectObject(mem, bitmap);
    StretchBlt(dc, f.left, f.top, f.right - f.left, f.bottom - f.top, mem, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void Paint(HWND hwnd, const ArrowBtnState *st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // The window-text colour around the face is the button's frame.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWTEXT));
    DrawFace(hwnd, st, dc);
    EndPaint(hwnd, &ps);
}

void RedrawFace(HWND hwnd, const ArrowBtnState *st) {
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    DrawFace(hwnd, st, dc);
    ReleaseDC(hwnd, dc);
}

// The field keeps the focus: moving it out of the field's edit box and back
// would tell the dialog of a change each time.
void FocusParent(const ArrowBtnState *st) {
    HWND focus = GetFocus();
    if (focus != st->Parent && !IsChild(st->Parent, focus)) SetFocus(st->Parent);
}

void SendToParent(const ArrowBtnState *st, int code) {
    SendMessage(st->Parent, WM_COMMAND, MAKEWPARAM(st->Command, code), 0);
}

// Ends a hold; the capture is released after the state is cleared so that
// the WM_CAPTURECHANGED it causes finds nothing to cancel.
void StopTracking(HWND hwnd, const ArrowBtnState *st) {
    KillTimer(hwnd, ARROW_TIMER_ID);
    ArrowTracking = false;
    TrackedWindow = nullptr;
    if (GetCapture() == hwnd) ReleaseCapture();
    RedrawFace(hwnd, st);
}

void ButtonDown(HWND hwnd, ArrowBtnState *st, int x, int y) {
    ArrowInside = HitFace(st, x, y);
    if (!ArrowInside) return;
    FocusParent(st);
    SetCapture(hwnd);
    SetTimer(hwnd, ARROW_TIMER_ID, ARROW_TIMER_MS, nullptr);
    ArrowTicks = 0;
    ArrowTracking = true;
    TrackedWindow = hwnd;
    RedrawFace(hwnd, st);
}

// Repeats fall on ticks 5, 8, ..., 29, then on every tick from 30.
bool RepeatsOnTick(unsigned t) { return t >= 5 && (t >= 30 || (t - 5) % 3 == 0); }

void Tick(HWND hwnd, ArrowBtnState *st) {
    if (!IsTracked(hwnd)) return;
    unsigned t = ++ArrowTicks;
    if (RepeatsOnTick(t) && ArrowInside) {
        SendToParent(st, ABN_REPEAT);
        FocusParent(st);
    }
}

void ButtonUp(HWND hwnd, ArrowBtnState *st, int x, int y) {
    if (!IsTracked(hwnd)) return;
    ArrowInside = HitFace(st, x, y);
    StopTracking(hwnd, st);
    if (ArrowInside) SendToParent(st, ABN_STEP);
    FocusParent(st);
}

void Cancel(HWND hwnd, ArrowBtnState *st) {
    if (!IsTracked(hwnd)) return;
    StopTracking(hwnd, st);
    if (ArrowInside) SendToParent(st, ABN_STEP);
}

void FreeState(ArrowBtnState *st) {
    if (st->NormalBitmap) DeleteObject(st->NormalBitmap);
    if (st->PressedBitmap) DeleteObject(st->PressedBitmap);
    if (st->DisabledBitmap) DeleteObject(st->DisabledBitmap);
    delete st;
}

LRESULT ArrowBtnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const CREATESTRUCT *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        if (cs->lpCreateParams == UntakenState) UntakenState = nullptr;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    ArrowBtnState *st = ArrowBtnStateOf(hwnd);
    if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        st->Window = hwnd;
        st->Parent = GetParent(hwnd);
        st->Enabled = IsWindowEnabled(hwnd) != 0;
        RECT r;
        GetClientRect(hwnd, &r);
        st->Face = RECT{1, 1, r.right - 1, r.bottom - 1};
        return 0;
    }
    case WM_SIZE:
        st->Face.right = (LONG)LOWORD(lParam) - 1;
        st->Face.bottom = (LONG)HIWORD(lParam) - 1;
        return 0;
    case WM_ENABLE:
        st->Enabled = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, st); return 0;
    case WM_LBUTTONDOWN: ButtonDown(hwnd, st, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_MOUSEMOVE:
        if (IsTracked(hwnd) && (wParam & MK_LBUTTON))
            ArrowInside = HitFace(st, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP: ButtonUp(hwnd, st, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_TIMER:
        if (wParam == ARROW_TIMER_ID) Tick(hwnd, st);
        return 0;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED: Cancel(hwnd, st); return 0;
    case WM_NCDESTROY:
        // A button destroyed while held must not leave the shared state held.
        if (IsTracked(hwnd)) {
            KillTimer(hwnd, ARROW_TIMER_ID);
            ArrowTracking = false;
            TrackedWindow = nullptr;
        }
        SetWindowLongPtr(hwnd, 0, 0);
        FreeState(st);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

int ArrowBtnRegister() {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ArrowBtnProc;
    wc.cbWndExtra = sizeof(ArrowBtnState *);
    wc.hInstance = CC_Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) ? 1 : 0;
}

HWND ArrowBtnCreate(HWND parent, int right, int top, int bottom, int command, int pressedBitmap,
                    int disabledBitmap) {
    ArrowBtnState *st = new (std::nothrow) ArrowBtnState{};
    if (!st) return nullptr;
    st->Command = command;
    HINSTANCE inst = CC_Instance();
    st->NormalBitmap = LoadBitmap(inst, MAKEINTRESOURCE(command));
    st->PressedBitmap = LoadBitmap(inst, MAKEINTRESOURCE(pressedBitmap));
    st->DisabledBitmap = LoadBitmap(inst, MAKEINTRESOURCE(disabledBitmap));
    // Once WM_NCCREATE has run the window owns the state and frees it even
    // when its creation fails later.
    UntakenState = st;
    HWND hwnd = CreateWindowEx(0, kClassName, "", WS_CHILD, right - ARROW_WIDTH, top, ARROW_WIDTH,
                               bottom - top, parent, nullptr, inst, st);
    if (UntakenState == st) {
        UntakenState = nullptr;
        FreeState(st);
        return nullptr;
    }
    if (!hwnd) return nullptr;
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

ArrowBtnState *ArrowBtnStateOf(HWND window) {
    return reinterpret_cast<ArrowBtnState *>(GetWindowLongPtr(window, 0));
}
