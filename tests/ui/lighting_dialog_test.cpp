// The Lighting Options dialog on a view window: its fields, the refused
// wall shares, the colours written only by OK, and the light marker dragged
// over the disc and the ends of that drag.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "dlgdefs.h"
#include "option_dialog_fixture.h"
#include "platform/commdlg_ids.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "ui/light_disc.h"
#include "ui/lighting_dialog.h"

namespace {

using LightingTest = OptionDialogFixture;

// Derives z from x and y so that the light has unit length and points towards the viewer, for
// example (0.3, -0.4) gives z = sqrt(0.75), about 0.866. x * x + y * y must not exceed 1, or the
// root is NaN.
void SetLight(View *view, float x, float y) {
    view->Light[0] = x;
    view->Light[1] = y;
    view->Light[2] = std::sqrt(1.0f - x * x - y * y);
}

TEST_F(LightingTest, ShowsTheViewsLightingAndWalls) {
    Open(16, 16, 16);
    view->Ambient = 0.2f;
    view->SurfaceScale = 0.75f;
    view->WallReflectance = 0.3f;
    view->WallOpacity = 0.6f;
    view->WallPlanes[0] = 4.6f;
    view->Lighting = 1;
    INT_PTR r = Run(DLG_LIGHTING, LightingDlgProc, view, {[](HWND d) {
                        EXPECT_EQ(Text(d, IDC_LIGHT_AMBIENT), "0.20");
                        EXPECT_EQ(Text(d, IDC_LIGHT_SURFACE), "0.75");
                        EXPECT_EQ(Text(d, IDC_LIGHT_WALL_REFLECT), "0.30");
                        EXPECT_EQ(Text(d, IDC_LIGHT_WALL_OPACITY), "0.60");
                        // The distance shows as a whole number, 4.6 as 5, while the four shares
                        // above keep two decimals.
                        EXPECT_EQ(Text(d, IDC_LIGHT_WALL_DISTANCE), "5");
                        EXPECT_EQ(IsDlgButtonChecked(d, IDC_LIGHT_ACTIVE), BST_CHECKED);
                        Press(d, IDCANCEL);
                    }});
    EXPECT_EQ(r, 0);
}

// The walls cannot take more light than there is: OK is refused with the
// message and the focus on the wall reflectivity while the two shares
// exceed 1 (with a thousandth to spare for the fields' rounding).
TEST_F(LightingTest, OkRefusesWallSharesAboveOne) {
    // The sums run 1.1, 1.0, 1.001, 1.01, 0 and 0.25: 1.001 is the largest accepted and 1.01 is
    // refused. wallsActive is 0 for an accepted pair only when both shares are zero; for a refused
    // pair it is not looked at.
    struct Case {
        const char *reflect, *opacity;
        bool taken;
        int32_t wallsActive;
    } cases[] = {
        {"0.6", "0.5", false, 0},  {"0.5", "0.5", true, 1}, {"0.5005", "0.5005", true, 1},
        {"0.51", "0.5", false, 0}, {"0", "0", true, 0},     {"0", "0.25", true, 1},
    };
    Open(16, 16, 16);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reflect << " + " << c.opacity);
        MessageBoxHistoryClear();
        // One view serves all the cases, so each starts from the same walls. Starting with
        // WallsActive at 1 makes the "0" and "0" case show that OK switches it off.
        view->WallReflectance = 0.1f;
        view->WallOpacity = 0.1f;
        view->WallsActive = 1;
        // The whole view is compared, not just the three typed fields, so a refused OK that wrote
        // anything at all would show up.
        const std::vector<unsigned char> before = BytesOf(*view);
        INT_PTR r = Run(DLG_LIGHTING, LightingDlgProc, view, {[&](HWND d) {
                            Type(d, IDC_LIGHT_WALL_REFLECT, c.reflect);
                            Type(d, IDC_LIGHT_WALL_OPACITY, c.opacity);
                            Type(d, IDC_LIGHT_WALL_DISTANCE, "3");
                            Press(d, IDOK);
                            // What follows holds only for a refused OK, which leaves the dialog
                            // open; it then has to be cancelled for Run to come back.
                            if (c.taken) return;
                            EXPECT_TRUE(IsWindowVisible(d));
                            EXPECT_EQ(GetFocus(), EditOf(d, IDC_LIGHT_WALL_REFLECT));
                            EXPECT_TRUE(BytesOf(*view) == before);
                            Press(d, IDCANCEL);
                        }});
        EXPECT_EQ(r, c.taken ? 1 : 0);
        if (!c.taken) {
            ASSERT_EQ(MessageBoxHistory().size(), 1u);
            EXPECT_EQ(MessageBoxHistory()[0].text,
                      "The sum of wall reflectivity and wall opacity cannot exceed 1.0");
            EXPECT_EQ(MessageBoxHistory()[0].caption, "Lighting Options");
            EXPECT_TRUE(BytesOf(*view) == before);
            continue;
        }
        EXPECT_TRUE(MessageBoxHistory().empty());
        // Exact equality works because the expected value is parsed from the same text that was
        // typed: 0.5005 must arrive whole, not rounded to the two decimals the field shows at
        // opening.
        EXPECT_EQ(view->WallReflectance, std::strtof(c.reflect, nullptr));
        EXPECT_EQ(view->WallOpacity, std::strtof(c.opacity, nullptr));
        EXPECT_EQ(view->WallsActive, c.wallsActive);
        // The single distance field sets every wall plane.
        for (float wall : view->WallPlanes) EXPECT_EQ(wall, 3.0f);
    }
}

TEST_F(LightingTest, OkWithoutTouchingTheMarkerKeepsTheLightByteForByte) {
    Open(16, 16, 16);
    // A light off the centre, so that rebuilding it from the marker's pixel would most likely
    // change its last bits; memcmp below catches that where a tolerance would not.
    SetLight(view, 0.3f, -0.4f);
    float before[3] = {view->Light[0], view->Light[1], view->Light[2]};
    INT_PTR r = Run(DLG_LIGHTING, LightingDlgProc, view, {PressStep(IDOK)});
    EXPECT_EQ(r, 1);
    EXPECT_EQ(std::memcmp(view->Light, before, sizeof before), 0);
}

// A colour chosen is the dialog's until OK: the view keeps its own while
// the dialog runs and after Cancel.
TEST_F(LightingTest, ChosenColoursReachTheViewOnlyOnOk) {
    struct Case {
        int button;
        int ending;
        INT_PTR result;
    } cases[] = {
        {IDC_LIGHT_WALL_COLOR, IDOK, 1},
        {IDC_LIGHT_BACKGROUND, IDOK, 1},
        {IDC_LIGHT_WALL_COLOR, IDCANCEL, 0},
    };
    Open(16, 16, 16);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " then " << c.ending);
        view->WallRGB = RGB(255, 255, 255);
        view->BackgroundRGB = RGB(0, 0, 0);
        // Each colour is held twice, packed and as three floats from 0 to 1, and both forms have
        // to start out agreeing.
        for (int i = 0; i < 3; i++) view->WallColor[i] = 1.0f, view->BackgroundColor[i] = 0.0f;
        const std::vector<unsigned char> before = BytesOf(*view);
        INT_PTR r = Run(DLG_LIGHTING, LightingDlgProc, view,
                        {[&](HWND d) { PostMessage(d, WM_COMMAND, MAKEWPARAM(c.button, 0), 0); },
                         [](HWND colours) {
                             SetDlgItemText(colours, CDLG_COLOR_RED, "0");
                             // 51 of 255 is exactly a fifth, so the float form should be 0.2, with
                             // 0 and 255 giving the ends of the range.
                             SetDlgItemText(colours, CDLG_COLOR_GREEN, "51");
                             SetDlgItemText(colours, CDLG_COLOR_BLUE, "255");
                             PostMessage(colours, WM_COMMAND, IDOK, 0);
                         },
                         [&](HWND d) {
                             // The colour dialog has already been closed with OK here, and still
                             // not one byte of the view may differ.
                             EXPECT_TRUE(BytesOf(*view) == before);
                             Press(d, c.ending);
                         }});
        EXPECT_EQ(r, c.result);
        if (c.ending == IDCANCEL) {
            EXPECT_TRUE(BytesOf(*view) == before);
            continue;
        }
        bool wall = c.button == IDC_LIGHT_WALL_COLOR;
        uint32_t rgb = wall ? view->WallRGB : view->BackgroundRGB;
        const float *color = wall ? view->WallColor : view->BackgroundColor;
        EXPECT_EQ(rgb, RGB(0, 51, 255));
        EXPECT_FLOAT_EQ(color[0], 0.0f);
        EXPECT_FLOAT_EQ(color[1], 0.2f);
        EXPECT_FLOAT_EQ(color[2], 1.0f);
        // The colour whose button was not pressed keeps its starting value, which would catch the
        // two being swapped.
        EXPECT_EQ(wall ? view->BackgroundRGB : view->WallRGB,
                  wall ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
}

TEST(LightDisc, PullsPointsOntoTheDiscAndGivesUnitDirections) {
    // This rectangle gives a disc with centre (50, 50) and radius 50. Screen y grows downwards and
    // light y upwards, so (30, 60) becomes (-20 / 50, -10 / 50) = (-0.4, -0.2), and z is sqrt(1 -
    // 0.16 - 0.04).
    const LightDisc disc = LightDiscOf(RECT{0, 0, 100, 100});
    struct Case {
        const char *name;
        float x, y;
        float lx, ly, lz;
    } cases[] = {
        {"centre", 50, 50, 0, 0, 1},
        {"inside", 80, 10, 0.6f, 0.8f, 0},
        {"inside, lower left", 30, 60, -0.4f, -0.2f, std::sqrt(0.8f)},
        {"beyond the right rim", 400, 50, 1, 0, 0},
        {"beyond the rim diagonally", 150, -50, std::sqrt(0.5f), std::sqrt(0.5f), 0},
        {"beyond the rim below", 50, 1000, 0, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        float px = 0, py = 0, light[3];
        // The pull comes first because the direction needs a point on the disc: (150, -50) lies
        // 100 right and 100 up, and is brought back along that diagonal to the rim.
        LightDiscPull(disc, c.x, c.y, &px, &py);
        LightDiscDirection(disc, px, py, light);
        EXPECT_NEAR(light[0], c.lx, 1e-6f);
        EXPECT_NEAR(light[1], c.ly, 1e-6f);
        // z gets a wider tolerance since the root magnifies rounding near the rim: an error of
        // 1e-7 in x * x + y * y becomes about 3e-4 in z.
        EXPECT_NEAR(light[2], c.lz, 1e-3f);
        EXPECT_LE(light[0] * light[0] + light[1] * light[1], 1.0f + 1e-6f);
    }
}

// The light dialog run without its modal loop, so that a test can press,
// move and release the mouse over the widget and read its pixels.
struct LightDragTest : OptionDialogFixture {
    // Keeps its old value after the window is destroyed, so the tests ask IsWindow and do not
    // compare it with null.
    HWND dialog = nullptr;
    void SetUp() override {
        OptionDialogFixture::SetUp();
        Open(16, 16, 16);
        // The light must be set before the dialog is made; pointing straight at the viewer, it
        // puts the marker at the centre, where the drags begin.
        SetLight(view, 0.0f, 0.0f);
        ASSERT_NO_FATAL_FAILURE(Reopen());
    }
    // The dialog made anew, shown and painted.
    void Reopen() {
        dialog = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_LIGHTING), FrameWindow,
                                   LightingDlgProc, (LPARAM)view);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        Pump();
    }
    void TearDown() override {
        if (IsWindow(dialog)) DestroyWindow(dialog);
        // A test that stops halfway may leave the capture with the dialog or the frame window,
        // which would disturb the next test.
        ReleaseCapture();
        OptionDialogFixture::TearDown();
    }
    // Looked up on each call, because Reopen replaces the dialog and its controls.
    HWND Widget() const { return GetDlgItem(dialog, IDC_LIGHT_WIDGET); }
    // A widget pixel as the dialog's mouse messages give it.
    POINT InDialog(int x, int y) const {
        POINT p = {x, y};
        MapWindowPoints(Widget(), dialog, &p, 1);
        return p;
    }
    POINT Centre() const {
        RECT r;
        GetClientRect(Widget(), &r);
        return POINT{r.right / 2, r.bottom / 2};
    }
    void Mouse(UINT msg, WPARAM keys, POINT widgetPoint) {
        POINT p = InDialog(widgetPoint.x, widgetPoint.y);
        // Sent, so the handler has finished on return and the capture and pixels can be checked at
        // once.
        SendMessage(dialog, msg, keys, MAKELPARAM(p.x, p.y));
    }
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> out;
        RECT r;
        GetClientRect(Widget(), &r);
        HDC dc = GetDC(Widget());
        for (int y = 0; y < r.bottom; y++)
            for (int x = 0; x < r.right; x++) out.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
        ReleaseDC(Widget(), dc);
        return out;
    }
    void Ok() { Press(dialog, IDOK); }
};

TEST_F(LightDragTest, TheWidgetIsASquareDiscWithTheMarkerAtTheLight) {
    RECT r;
    GetClientRect(Widget(), &r);
    EXPECT_EQ(r.right, r.bottom);
    EXPECT_GT(r.right, 60);
    HDC dc = GetDC(Widget());
    POINT c = Centre();
    EXPECT_EQ(GetPixel(dc, c.x, c.y) & 0xFFFFFF, RGB(0, 0, 0)) << "marker";
    // This point is about 15.6 pixels from the centre: clear of the marker, yet inside the disc,
    // whose radius is over 30 by the size check above.
    EXPECT_EQ(GetPixel(dc, c.x + 10, c.y + 12) & 0xFFFFFF, RGB(255, 255, 255)) << "disc";
    EXPECT_NE(GetPixel(dc, 1, 1) & 0xFFFFFF, RGB(255, 255, 255)) << "corner outside the disc";
    ReleaseDC(Widget(), dc);
}

// Where the marker is dropped gives the light direction at OK: beyond the
// rim the marker stays on it and the light lies in the picture plane.
TEST_F(LightDragTest, ADropGivesTheLightOfItsPointOnTheDisc) {
    RECT r;
    GetClientRect(Widget(), &r);
    const int side = r.right;
    struct Case {
        const char *name;
        int dx, dy;  // from the centre, in radii times 1000
        bool onRim;
    } cases[] = {
        {"inside", 300, -400, false},
        {"far right", 3000, 0, true},
        {"far beyond diagonally", -2000, 2000, true},
        {"just past the rim above", 0, -1100, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case destroyed its dialog and its OK moved the light, so the light is
        // centred again before reopening; otherwise the press below would miss the marker.
        if (!IsWindow(dialog)) {
            SetLight(view, 0.0f, 0.0f);
            ASSERT_NO_FATAL_FAILURE(Reopen());
        }
        POINT o = Centre();
        float radius = side / 2.0f;
        // Rounded to a whole pixel, which is why the inside case below is checked against drop and
        // not against dx and dy.
        POINT drop = {o.x + (int)std::lround(c.dx * radius / 1000.0f),
                      o.y + (int)std::lround(c.dy * radius / 1000.0f)};
        // Pressed slightly off the centre but still on the marker. The light expected below counts
        // from the centre to the drop, so this offset must not carry over into the result.
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{o.x + 3, o.y - 2});
        EXPECT_EQ(GetCapture(), dialog);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{o.x + 20, o.y + 20});
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, drop);
        Mouse(WM_LBUTTONUP, 0, drop);
        EXPECT_EQ(GetCapture(), nullptr);
        Ok();
        float len2 = view->Light[0] * view->Light[0] + view->Light[1] * view->Light[1];
        if (c.onRim) {
            EXPECT_EQ(view->Light[2], 0.0f);
            EXPECT_NEAR(len2, 1.0f, 1e-5f);
            // Only the angle is compared, with dy negated for the upward light axis and 0.03
            // radians allowed for pixel rounding. A drop straight to the left would not suit this
            // check, as atan2 may give either pi or -pi there.
            EXPECT_NEAR(std::atan2(view->Light[1], view->Light[0]),
                        std::atan2(-(float)c.dy, (float)c.dx), 0.03f);
        } else {
            EXPECT_NEAR(view->Light[0], (drop.x - o.x) / radius, 1e-5f);
            EXPECT_NEAR(view->Light[1], (o.y - drop.y) / radius, 1e-5f);
            EXPECT_NEAR(view->Light[2], std::sqrt(1.0f - len2), 1e-6f);
        }
        DestroyWindow(dialog);
    }
}

TEST_F(LightDragTest, APressAwayFromTheMarkerStartsNoDrag) {
    POINT o = Centre();
    // Eight pixels to the side misses the marker, while the press at (3, -2) in the drop test hits
    // it. The release that follows must not count as a drop either.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{o.x + 8, o.y});
    EXPECT_EQ(GetCapture(), nullptr);
    Mouse(WM_LBUTTONUP, 0, POINT{o.x + 30, o.y});
    const float before[3] = {view->Light[0], view->Light[1], view->Light[2]};
    Ok();
    EXPECT_EQ(std::memcmp(view->Light, before, sizeof before), 0);
}

// A drag that loses the mouse, or whose dialog goes away, leaves no
// inverted square and no capture behind, and the marker where it was.
TEST_F(LightDragTest, ADragEndedWithoutItsReleaseLeavesTheWidgetAsItWas) {
    struct Case {
        const char *name;
        // Takes the fixture because the last case needs its current dialog handle.
        std::function<void(LightDragTest *)> end;
    } cases[] = {
        {"capture released", [](LightDragTest *) { ReleaseCapture(); }},
        {"capture taken by another window", [](LightDragTest *) { SetCapture(FrameWindow); }},
        {"dialog destroyed", [](LightDragTest *t) { DestroyWindow(t->dialog); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The light needs no resetting here, since no case may change it, so the marker is at the
        // centre again.
        if (!IsWindow(dialog)) ASSERT_NO_FATAL_FAILURE(Reopen());
        const std::vector<COLORREF> before = Pixels();
        const float light[3] = {view->Light[0], view->Light[1], view->Light[2]};
        POINT o = Centre();
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, o);
        ASSERT_EQ(GetCapture(), dialog);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{o.x + 15, o.y - 9});
        EXPECT_TRUE(Pixels() != before) << "the dragged square is shown";
        c.end(this);
        EXPECT_NE(GetCapture(), dialog);
        // In the second case the frame window still holds the capture, which must be gone before
        // the next case.
        ReleaseCapture();
        if (!IsWindow(dialog)) continue;
        EXPECT_TRUE(Pixels() == before);
        // The release that follows is no drop.
        Mouse(WM_LBUTTONUP, 0, POINT{o.x + 15, o.y - 9});
        EXPECT_TRUE(Pixels() == before);
        // OK writes the light from the dialog's own state, so this shows that the marker's stored
        // place, and not just its picture, went back.
        Ok();
        EXPECT_EQ(std::memcmp(view->Light, light, sizeof light), 0);
        DestroyWindow(dialog);
    }
}

}  // namespace
