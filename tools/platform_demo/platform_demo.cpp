// The platform layer on a real display: a frame window holding an MDI
// client with two children, one drawing text and shapes, one a 24-bit
// bitmap stretched into a fixed rectangle. The children are tiled side by
// side so that everything lands in a known place on the screen.
//
//   platform_demo [--exit-after MS]
//
// Prints "ready" on standard output once everything has been painted.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi.h"
#include "platform/user.h"

namespace {

// The client numbers its children upwards from here, so the two windows get ids 4480 and 4481.
// Command ids of the frame have to stay clear of this range, because DefFrameProc takes such ids
// as a request to activate a child.
const UINT kFirstChild = 4480;
const UINT_PTR kReadyTimer = 1;
const UINT_PTR kExitTimer = 2;

// Set while the frame handles WM_CREATE. Messages that arrive before that reach DefFrameProc with
// a null client; main uses it only after the frame exists.
HWND g_client = nullptr;

// A 4 x 2 picture of eight colours that appear nowhere else on the screen.
const BYTE kPicture[2][4][3] = {
    {{255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {255, 128, 0}},
    {{128, 0, 255}, {0, 128, 64}, {255, 192, 203}, {64, 64, 192}},
};

void DrawPicture(HDC dc) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 2;  // bottom-up: the first row stored is the lower one
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows of 4 pixels x 3 bytes are already a multiple of 4 bytes.
    std::vector<BYTE> bits(2 * 12);
    for (int row = 0; row < 2; ++row) {
        // The buffer's first row takes kPicture[1], which leaves kPicture[0] on top on the screen.
        const auto &src = kPicture[1 - row];
        for (int x = 0; x < 4; ++x) {
            // 24-bit pixels are stored blue, green, red. The orange {255, 128, 0} at the end of
            // the upper row lands in bytes 21 to 23 as 0, 128, 255.
            bits[(size_t)(row * 12 + x * 3 + 0)] = src[x][2];
            bits[(size_t)(row * 12 + x * 3 + 1)] = src[x][1];
            bits[(size_t)(row * 12 + x * 3 + 2)] = src[x][0];
        }
    }
    // 4 x 2 pixels fill 160 x 80, so each becomes a 40 x 40 block; the upper left one starts at
    // (20, 40).
    StretchDIBits(dc, 20, 40, 160, 80, 0, 0, 4, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 20, 10, "A stretched 24-bit bitmap", -1);
}

void DrawShapes(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // A negative height asks for a character height of 16 rather than a cell height.
    HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                            VARIABLE_PITCH | FF_SWISS, "Liberation Sans");
    HGDIOBJ oldFont = SelectObject(dc, font);
    TextOut(dc, 20, 10, "Text and shapes", -1);
    // A font must not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, oldFont);
    DeleteObject(font);

    RECT red = {20, 40, 100, 90};
    HBRUSH redBrush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &red, redBrush);
    DeleteObject(redBrush);

    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ oldBrush = SelectObject(dc, green);
    // Without a pen the ellipse and the triangle get no outline, only the fill colour.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, 120, 40, 180, 80);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // The brush returned here is green, already held in its own variable. oldBrush must keep the
    // brush the DC came with, since that is what has to be restored before both are deleted.
    SelectObject(dc, blue);
    POINT triangle[3] = {{20, 150}, {100, 150}, {60, 110}};
    Polygon(dc, triangle, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(green);
    DeleteObject(blue);

    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    oldPen = SelectObject(dc, pen);
    MoveToEx(dc, 120, 110, nullptr);
    LineTo(dc, 180, 150);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Serves both children. WM_CREATE stores the number main gave the child in its user data, and
// painting picks the drawing by it: 1 for the shapes, otherwise the picture.
LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also marks the window as up to date; without it WM_PAINT would keep coming.
        HDC dc = BeginPaint(hwnd, &ps);
        if (GetWindowLongPtr(hwnd, GWLP_USERDATA) == 1)
            DrawShapes(dc);
        else
            DrawPicture(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_CREATE) {
        const CREATESTRUCT *cs = (const CREATESTRUCT *)lParam;
        // For an MDI child the creation parameter is the MDICREATESTRUCT sent with WM_MDICREATE,
        // not the caller's value itself, so the number is one step further in.
        const MDICREATESTRUCT *mcs = (const MDICREATESTRUCT *)cs->lpCreateParams;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, mcs->lParam);
        return 0;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT ccs = {nullptr, kFirstChild};
        RECT rc;
        GetClientRect(hwnd, &rc);
        g_client = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE,
                                  0, 0, rc.right, rc.bottom, hwnd, (HMENU)1, nullptr, &ccs);
        // -1 makes the creation of the frame fail, so main's test of the frame covers the client
        // too.
        return g_client ? 0 : -1;
    }
    case WM_TIMER:
        if (wParam == kReadyTimer) {
            // Timers repeat, so this one is stopped to print the line once.
            KillTimer(hwnd, kReadyTimer);
            std::printf("ready\n");
            // Output to a pipe is buffered, and a waiting reader would otherwise see nothing until
            // exit.
            std::fflush(stdout);
        } else if (wParam == kExitTimer) {
            // Leads to WM_DESTROY, whose quit message ends the loop in main.
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefFrameProc(hwnd, g_client, msg, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char **argv) {
    int exitAfter = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exit-after") == 0 && i + 1 < argc) {
            exitAfter = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: platform_demo [--exit-after MS]\n");
            return 2;
        }
    }
    WNDCLASS wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour stands in for a brush handle when it is passed as its index plus one.
    wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
    wc.lpszClassName = "DemoFrame";
    if (!RegisterClass(&wc)) return 1;
    // Registration copies the structure, so it is reused; cursor and background carry over to the
    // children.
    wc.lpfnWndProc = ChildProc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpszClassName = "DemoChild";
    if (!RegisterClass(&wc)) return 1;

    HWND frame = CreateWindowEx(0, "DemoFrame", "Tesmar platform demo",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (!frame) return 1;
    ShowWindow(frame, SW_SHOW);
    const char *titles[2] = {"Shapes", "Picture"};
    for (int i = 0; i < 2; ++i) {
        MDICREATESTRUCT mcs = {"DemoChild", titles[i], nullptr, CW_USEDEFAULT, CW_USEDEFAULT,
                               300,         240,       0,       1 + i};
        if (!SendMessage(g_client, WM_MDICREATE, 0, (LPARAM)&mcs)) return 1;
    }
    SendMessage(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
    UpdateWindow(frame);
    // Reported once the loop has painted everything and gone idle.
    SetTimer(frame, kReadyTimer, 300, nullptr);
    // Zero, also what atoi gives for a word that is no number, or a negative value leaves the
    // window open until it is closed.
    if (exitAfter > 0) SetTimer(frame, kExitTimer, (UINT)exitAfter, nullptr);

    MSG m;
    // GetMessage gives 0 on quit and -1 on failure; both end the loop.
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        if (TranslateMDISysAccel(g_client, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return (int)m.wParam;
}
