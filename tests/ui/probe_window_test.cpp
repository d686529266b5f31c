// The probe tool and the probe window in a running frame: opening and
// reusing the window, its plot, activation, and its end with or before
// its view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dlgdefs.h"
#include "platform/screen.h"
#include "ui/frame_window.h"
#include "ui/probe_plot.h"
#include "ui/probe_window.h"
#include "view_window_fixture.h"

namespace {

struct ProbeWindowTest : ViewWindowFixture {
    HWND window = nullptr;
    View *view = nullptr;

    void SetUp() override {
        ViewWindowFixture::SetUp();
        ASSERT_TRUE(ProbeWindowRegister(AppInstance));
        window = OpenSmall();
        ASSERT_NE(window, nullptr);
        view = CurrentView;
        Pump();
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDM_TOOL_PROBE, 0), 0);
    }
    void TearDown() override {
        ViewWindowFixture::TearDown();
        UnregisterClass(PROBE_CLASS, AppInstance);
    }
    // A probe press and release at image-area (x, y) of a view window.
    void Probe(HWND w, int x, int y) {
        LPARAM at = MAKELPARAM(x + VIEW_TOOL_STRIP_WIDTH, y);
        SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(w, WM_LBUTTONUP, 0, at);
        Pump();
    }
    static std::string Title(HWND w) {
        char text[128] = "";
        GetWindowText(w, text, sizeof text);
        return text;
    }
    // The layout the window has, from its client size and the system font.
    static ProbeLayout LayoutOf(HWND probe) {
        RECT client;
        GetClientRect(probe, &client);
        HDC dc = GetDC(probe);
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(probe, dc);
        return ProbeLayoutMake(client.right, client.bottom, tm.tmAveCharWidth, tm.tmHeight);
    }
    static COLORREF Pixel(HWND w, int x, int y) {
        POINT p = {x, y};
        ClientToScreen(w, &p);
        return ScreenReadPixel(p.x, p.y);
    }
};

TEST_F(ProbeWindowTest, AProbeClickOpensTheWindowAndPlotsTheRay) {
    Probe(window, 128, 128);
    HWND probe = view->ProbeWindow;
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(GetParent(probe), MdiClient);
    EXPECT_EQ(Title(probe), "Probe: small.vol");
    RECT r;
    GetWindowRect(probe, &r);
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(r.bottom - r.top, 192);
    EXPECT_GT(view->ProbeCount, 1) << "the ray through the middle meets the volume";
    EXPECT_LT(view->ProbeNear, view->ProbeFar);

    // A value of 255 along the whole ray lies on the plot's top row.
    view->ProbeT[0] = view->ProbeNear;
    view->ProbeT[1] = view->ProbeFar;
    view->ProbeValue[0] = view->ProbeValue[1] = 255.0f;
    view->ProbeCount = 2;
    view->ProbeSpanCount = 0;
    ProbeRefresh(probe);
    ProbeLayout l = LayoutOf(probe);
    ASSERT_GT(l.PlotWidth, 0);
    int mid = (l.PlotRect.left + l.PlotRect.right) / 2;
    EXPECT_EQ(Pixel(probe, mid, l.PlotRect.top), (COLORREF)0);
    EXPECT_EQ(Pixel(probe, mid, l.PlotRect.top + 1), (COLORREF)0xC0C0C0);

    // A second probe keeps the window.
    Probe(window, 100, 120);
    EXPECT_EQ(view->ProbeWindow, probe);
}

TEST_F(ProbeWindowTest, ClosingTheWindowFreesTheSamplesAndTheNextProbeOpensAnother) {
    Probe(window, 128, 128);
    HWND probe = view->ProbeWindow;
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(view->ProbeT, nullptr);
    SendMessage(probe, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(probe));
    EXPECT_EQ(view->ProbeWindow, nullptr);
    EXPECT_EQ(view->ProbeT, nullptr);
    EXPECT_EQ(view->ProbeValue, nullptr);
    EXPECT_EQ(view->ProbeCount, 0);
    EXPECT_EQ(view->ProbeCapacity, 0);
    Probe(window, 128, 128);
    ASSERT_NE(view->ProbeWindow, nullptr);
    EXPECT_TRUE(IsWindow(view->ProbeWindow));
    EXPECT_GT(view->ProbeCount, 1);
}

// The view goes with its probe window open, whichever of the two is
// active: the window goes first and touches nothing of the freed view.
TEST_F(ProbeWindowTest, ClosingAViewClosesItsProbeWindow) {
    for (bool probeActive : {false, true}) {
        SCOPED_TRACE(probeActive ? "probe active" : "view active");
        SendMessage(FrameWindow, WM_COMMAND, MAKEWPARAM(IDM_DUPLICATE_VIEW, 0), 0);
        Pump();
        View *second = CurrentView;
        HWND secondWindow = second->Window;
        SendMessage(secondWindow, WM_COMMAND, MAKEWPARAM(IDM_TOOL_PROBE, 0), 0);
        Probe(secondWindow, 128, 128);
        HWND probe = second->ProbeWindow;
        ASSERT_NE(probe, nullptr);
        SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)(probeActive ? probe : secondWindow), 0);
        SendMessage(MdiClient, WM_MDIDESTROY, (WPARAM)secondWindow, 0);
        Pump();
        EXPECT_FALSE(IsWindow(probe));
        EXPECT_FALSE(IsWindow(secondWindow));
        EXPECT_NE(CurrentView, second);
        EXPECT_NE(ActiveViewWindow, secondWindow);
    }
    // The first view still probes.
    SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)window, 0);
    Probe(window, 128, 128);
    EXPECT_NE(view->ProbeWindow, nullptr);
}

TEST_F(ProbeWindowTest, ActivatingTheProbeWindowMakesItsViewCurrent) {
    Probe(window, 128, 128);
    HWND probe = view->ProbeWindow;
    SendMessage(FrameWindow, WM_COMMAND, MAKEWPARAM(IDM_DUPLICATE_VIEW, 0), 0);
    Pump();
    ASSERT_NE(CurrentView, view);
    SendMessage(MdiClient, WM_MDIACTIVATE, (WPARAM)probe, 0);
    EXPECT_EQ(CurrentView, view);
    EXPECT_EQ(CurrentVolume, view->Volume);
    EXPECT_EQ(ActiveViewWindow, window);
}

// The cursor's line is drawn by inverting and leaves the plot as it was
// when the button is released, also after a move beyond the plot.
TEST_F(ProbeWindowTest, TheCursorLeavesThePlotAsItWas) {
    Probe(window, 128, 128);
    HWND probe = view->ProbeWindow;
    Pump();
    ProbeLayout l = LayoutOf(probe);
    int x = (l.PlotRect.left + l.PlotRect.right) / 2, y = (l.PlotRect.top + l.PlotRect.bottom) / 2;
    COLORREF before = Pixel(probe, x, y), edge = Pixel(probe, l.PlotRect.left, y);
    SendMessage(probe, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    EXPECT_EQ(Pixel(probe, x, y), before ^ 0xFFFFFF);
    EXPECT_EQ(GetCapture(), probe);
    // Left of the plot: the line stays at the plot's left edge.
    SendMessage(probe, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, y));
    EXPECT_EQ(Pixel(probe, x, y), before);
    EXPECT_EQ(Pixel(probe, l.PlotRect.left, y), edge ^ 0xFFFFFF);
    SendMessage(probe, WM_LBUTTONUP, 0, MAKELPARAM(2, y));
    EXPECT_EQ(Pixel(probe, l.PlotRect.left, y), edge);
    EXPECT_NE(GetCapture(), probe);
}

}  // namespace
