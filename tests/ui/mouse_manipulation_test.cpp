// The transform steps of the drags and the Euler-angle conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/transform_math.h"
#include "globals.h"
#include "transform.h"
#include "ui/mouse_manipulation.h"
#include "view.h"

namespace {

// Works at two levels. The first fixture points the global CurrentView at a View of its own and
// calls the drag steps directly, so that the expected values follow from the size, scale and
// angles set here; the Euler tests convert transforms held in local variables. The second fixture
// sends button and move messages to an open view window and compares its transform, its pixels and
// its count of renders. The steps find their view through CurrentView, so it must be set before
// they are called, and the first fixture puts the old one back.
struct ManipulationTest : ::testing::Test {
    View view{};
    View *saved = nullptr;

    // Both sizes are odd so that integer halving shows: 101 / 2 gives 50, where 50.5 would shift
    // every result by a quarter unit at half a unit per pixel. The two pixel ratios are
    // reciprocals and have to be changed together.
    void SetUp() override {
        saved = CurrentView;
        view.WindowWidth = 101;
        view.WindowHeight = 81;
        view.UnitsPerPixel = 0.5f;
        view.PixelsPerUnit = 2.0f;
        view.Transform.Scale = 0.5f;
        TransformFromEuler(&view.Transform, 45.0f, -22.5f, 90.0f);
        CurrentView = &view;
    }
    void TearDown() override { CurrentView = saved; }

    // Compares bytes, not values, so a step that merely cleared a flag also counts as a change.
    bool Unchanged(const Transform &before) const {
        return std::memcmp(&before, &view.Transform, sizeof(Transform)) == 0;
    }
};

TEST_F(ManipulationTest, ScreenToUnitHalvesTheWindowByIntegerDivision) {
    struct Case {
        int x, y;
        float ux, uy;
    } cases[] = {
        {50, 40, 0.0f, 0.0f},   // 101 / 2 = 50 and 81 / 2 = 40: the centre
        {0, 0, -25.0f, 20.0f},  // top left: y grows upwards
        {100, 80, 25.0f, -20.0f},
        {-10, 90, -30.0f, -25.0f},  // outside the image area still maps
    };
    // At half a unit per pixel, pixel (0, 0) gives (0 - 50) * 0.5 = -25 across and (40 - 0) * 0.5
    // = 20 up.
    for (const Case &c : cases) {
        float ux = 7.0f, uy = 7.0f;
        ViewScreenToUnit(c.x, c.y, &ux, &uy);
        EXPECT_FLOAT_EQ(ux, c.ux) << c.x;
        EXPECT_FLOAT_EQ(uy, c.uy) << c.y;
    }
    // Without a current view the outputs must keep what the caller put in them.
    CurrentView = nullptr;
    float ux = 7.0f, uy = 8.0f;
    ViewScreenToUnit(0, 0, &ux, &uy);
    EXPECT_EQ(ux, 7.0f);
    EXPECT_EQ(uy, 8.0f);
}

TEST_F(ManipulationTest, ZoomFactorsOfEventsMultiplyAndUndoEachOther) {
    // Ten events of a tenth of a unit each way: each event scales by 1.01.
    for (int i = 0; i < 10; i++) ViewZoomDrag(0.1f * (float)i, 0.0f, 0.1f * (float)(i + 1), 0.0f);
    // That is 1 + 0.1 * 0.1 for each event, and about 0.552 after ten of them.
    EXPECT_NEAR(view.Transform.Scale, 0.5 * std::pow(1.01, 10), 1e-5);
    EXPECT_FALSE(view.Transform.Flags & MatrixValid);
    // The way back has to divide by 1.01. Multiplying by 0.99 instead would end near 0.4995,
    // outside the tolerance.
    for (int i = 10; i > 0; i--) ViewZoomDrag(0.1f * (float)i, 0.0f, 0.1f * (float)(i - 1), 0.0f);
    EXPECT_NEAR(view.Transform.Scale, 0.5, 1e-5);
}

TEST_F(ManipulationTest, ZoomCountsOnlyHorizontalMovement) {
    struct Case {
        float ax, ay, bx, by;
        double factor;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 3.0f, 1.0},   // straight up
        {1.0f, -2.0f, 1.0f, 2.0f, 1.0},  // straight down and up again
        {0.0f, 0.0f, 1.0f, 5.0f, 1.1},   // the vertical part is ignored
        {1.0f, 0.0f, 0.0f, -5.0f, 1.0 / 1.1},
    };
    for (const Case &c : cases) {
        // Set again for each case, or the factors would build up from one to the next.
        view.Transform.Scale = 2.0f;
        ViewZoomDrag(c.ax, c.ay, c.bx, c.by);
        EXPECT_NEAR(view.Transform.Scale, 2.0 * c.factor, 1e-6) << c.bx << "," << c.by;
    }
}

TEST_F(ManipulationTest, TrackballIgnoresCoincidentAndNearlyCoincidentPoints) {
    struct Case {
        float ax, ay, bx, by;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {0.3f, -0.2f, 0.3f, -0.2f},
        {0.0f, 0.0f, 0.003f, 0.0f},  // s^2 about 9e-6, under the threshold
        {0.5f, 0.5f, 0.5f, 0.5025f},
        {0.0f, 0.0f, 1000.0f, 0.0f},  // a quarter turn apart: s > 0.9999
    };
    // Here s is the sine of the angle between the two lifted points. Near 0 they give no usable
    // axis and near 1 the step is refused as well, so at both ends not a byte of the transform may
    // change.
    for (const Case &c : cases) {
        Transform before = view.Transform;
        ViewTrackball(c.ax, c.ay, c.bx, c.by);
        EXPECT_TRUE(Unchanged(before)) << c.ax << "," << c.ay << " -> " << c.bx << "," << c.by;
    }
}

TEST_F(ManipulationTest, TrackballTurnsTheFrontTowardsThePointer) {
    struct Case {
        float bx, by;
        int axis;  // the view axis the front point moves along
        float sign;
    } cases[] = {
        {0.2f, 0.0f, 0, 1.0f},
        {-0.2f, 0.0f, 0, -1.0f},
        {0.0f, 0.2f, 1, 1.0f},
        {0.0f, -0.2f, 1, -1.0f},
    };
    for (const Case &c : cases) {
        // Starting from the identity, each row of the result is the image of one axis and can be
        // checked directly.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) view.Transform.Rotation[i][j] = i == j ? 1.0f : 0.0f;
        // The quaternion does not match the matrix just written, so only the rotation is marked
        // valid.
        view.Transform.Flags = RotationValid;
        ViewTrackball(0.0f, 0.0f, c.bx, c.by);
        // The point nearest the viewer, (0, 0, 1), becomes row 2 of R.
        const float(*r)[4] = view.Transform.Rotation;
        // The centre lifts to (0, 0, 1) and a point 0.2 away to (0.2, 0, 1) before scaling to unit
        // length, so they are atan(0.2) apart, about 11.3 degrees: sine 0.196, cosine 0.981.
        double angle = std::atan(0.2);
        EXPECT_NEAR(r[2][c.axis], c.sign * std::sin(angle), 1e-5) << c.bx << "," << c.by;
        EXPECT_NEAR(r[2][2], std::cos(angle), 1e-5);
        // The rows must keep unit length, or repeated drag steps would stretch the view.
        for (int i = 0; i < 3; i++) {
            double len = r[i][0] * r[i][0] + r[i][1] * r[i][1] + r[i][2] * r[i][2];
            EXPECT_NEAR(len, 1.0, 1e-5) << "row " << i;
        }
        // The step changes the matrix alone, so the quaternion must not be taken for current.
        EXPECT_FALSE(view.Transform.Flags & QuatValid);
    }
}

// The step carries the first lifted point onto the second, also when they
// are more than a quarter turn apart (a fast flick across a wide window).
TEST_F(ManipulationTest, TrackballCarriesTheFirstPointOntoTheSecond) {
    struct Case {
        float ax, ay, bx, by;
    } cases[] = {
        {0.0f, 0.0f, 0.3f, 0.1f},   {-0.5f, 0.4f, 0.6f, -0.2f},
        {-1.1f, 0.0f, 1.1f, 0.0f},   // obtuse: 95.5 degrees apart
        {0.0f, -1.5f, 0.2f, 1.5f},   // obtuse
        {-2.0f, -2.0f, 2.0f, 1.5f},  // obtuse
    };
    for (const Case &c : cases) {
        // From the identity, the resulting matrix is the step itself.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) view.Transform.Rotation[i][j] = i == j ? 1.0f : 0.0f;
        view.Transform.Flags = RotationValid;
        ViewTrackball(c.ax, c.ay, c.bx, c.by);
        // Lifting puts a point at height 1 and scales it to unit length. For (-1.1, 0) and (1.1,
        // 0) the squared length is 2.21 and the cosine (1 - 1.21) / 2.21 = -0.095, hence the
        // obtuse angle.
        double na = std::sqrt(c.ax * c.ax + c.ay * c.ay + 1.0),
               nb = std::sqrt(c.bx * c.bx + c.by * c.by + 1.0);
        const double pa[3] = {c.ax / na, c.ay / na, 1.0 / na};
        const double pb[3] = {c.bx / nb, c.by / nb, 1.0 / nb};
        const float(*r)[4] = view.Transform.Rotation;
        for (int j = 0; j < 3; j++) {
            // Points are row vectors multiplied from the left. Using the columns instead would
            // apply the inverse turn.
            double moved = pa[0] * r[0][j] + pa[1] * r[1][j] + pa[2] * r[2][j];
            EXPECT_NEAR(moved, pb[j], 1e-5)
                << c.ax << "," << c.ay << " -> " << c.bx << "," << c.by << " component " << j;
        }
    }
}

TEST_F(ManipulationTest, PanMovesByTheDifferenceAndIgnoresNoMovement) {
    Transform before = view.Transform;
    ViewPan(0.25f, -0.5f, 0.25f, -0.5f);
    EXPECT_TRUE(Unchanged(before));
    // A depth other than zero, so that a pan that overwrote it would be noticed.
    view.Transform.Translation[2] = 3.0f;
    // The differences are 1.0 - 0.25 = 0.75 and 0.5 + 0.5 = 1.0. They arrive unaltered although
    // the view is turned and scaled by 0.5.
    ViewPan(0.25f, -0.5f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(view.Transform.Translation[0], 0.75f);
    EXPECT_FLOAT_EQ(view.Transform.Translation[1], 1.0f);
    EXPECT_FLOAT_EQ(view.Transform.Translation[2], 3.0f);
}

TEST_F(ManipulationTest, SaveUndoCopiesTheWholeTransform) {
    view.Transform.Translation[0] = 4.0f;
    view.Transform.Reserved1 = 0.0f;
    TransformSaveUndo(&view);
    EXPECT_EQ(std::memcmp(&view.UndoTransform, &view.Transform, sizeof(Transform)), 0);
    // Passes by returning; there is nothing to compare.
    TransformSaveUndo(nullptr);
}

struct Angles {
    float x, y, z;
};

TEST(Euler, RoundTripsThroughTheRotation) {
    // Y stays between -90 and 90 degrees. Beyond that the same rotation has another set of angles,
    // and the round trip would return those.
    const Angles cases[] = {
        {45.0f, -22.5f, 90.0f},  // a new view
        {0.0f, 0.0f, 0.0f},
        {-170.0f, 80.0f, 10.0f},
        {30.0f, -60.0f, -135.0f},
    };
    for (const Angles &a : cases) {
        Transform t{};
        TransformFromEuler(&t, a.x, a.y, a.z);
        EXPECT_EQ(t.Flags, QuatValid | RotationValid);
        Angles b{};
        TransformToEuler(&t, &b.x, &b.y, &b.z);
        EXPECT_NEAR(b.x, a.x, 2e-3) << a.x << "," << a.y << "," << a.z;
        EXPECT_NEAR(b.y, a.y, 2e-3);
        EXPECT_NEAR(b.z, a.z, 2e-3);
    }
}

TEST(Euler, ReadsAQuaternionOnlyTransform) {
    Transform full{};
    TransformFromEuler(&full, 45.0f, -22.5f, 90.0f);
    Transform quatOnly{};
    std::memcpy(quatOnly.Quat, full.Quat, sizeof full.Quat);
    // With this flag alone the rotation has to be worked out from the quaternion.
    quatOnly.Flags = QuatValid;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) quatOnly.Rotation[i][j] = 9.0f;  // stale: must not be read
    Angles b{};
    TransformToEuler(&quatOnly, &b.x, &b.y, &b.z);
    EXPECT_NEAR(b.x, 45.0f, 2e-3);
    EXPECT_NEAR(b.y, -22.5f, 2e-3);
    EXPECT_NEAR(b.z, 90.0f, 2e-3);
}

// A rotation about Y by a quarter turn: cos(ay) is a rounding error away
// from zero, and R[0][2] may land just beyond -1.
TEST(Euler, GimbalLockGivesFiniteAngles) {
    // The arcsine of a value past -1 is not a number, so the entry has to be limited first. The
    // last value lies one float step inside the range.
    const float beyond[] = {-1.0f, -1.0000001f, std::nextafter(-1.0f, -2.0f), -0.99999994f};
    for (float r02 : beyond) {
        Transform t{};
        t.Flags = RotationValid;
        t.Rotation[0][2] = r02;
        t.Rotation[1][1] = 1.0f;
        t.Rotation[2][0] = 1.0f;
        Angles b{};
        TransformToEuler(&t, &b.x, &b.y, &b.z);
        EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.z)) << r02;
        // At -0.99999994 the cosine is still about 0.00035, which is 0.02 degrees away from 90, so
        // the tolerance cannot be much tighter.
        EXPECT_NEAR(b.y, 90.0f, 0.05f) << r02;
        // In gimbal lock X and Z turn about the same axis and only their combination is known. Z
        // is fixed at exactly 0 and X takes the whole turn, which is none here.
        EXPECT_EQ(b.z, 0.0f) << r02;
        EXPECT_NEAR(b.x, 0.0f, 1e-3) << r02;
    }
    Transform t{};
    TransformFromEuler(&t, 0.0f, 90.0f, 0.0f);
    Angles b{};
    TransformToEuler(&t, &b.x, &b.y, &b.z);
    EXPECT_TRUE(std::isfinite(b.y));
    EXPECT_NEAR(b.y, 90.0f, 0.05f);
}

}  // namespace

// The drags as the view window receives them.
#include <vector>

#include "dlgdefs.h"
#include "ui/feedback_box.h"
#include "view_window_fixture.h"

namespace {

struct DragTest : ViewWindowFixture {
    HWND w = nullptr;
    // Auto Render is off so that a release leaves the image alone, and pending paints are finished
    // before a test reads pixels.
    void SetUp() override {
        ViewWindowFixture::SetUp();
        w = OpenSmall();
        ASSERT_NE(w, nullptr);
        CurrentView->AutoRender = 0;
        BoxSetSolidMode(0);
        Pump();
        UpdateWindow(w);
    }
    // Takes image coordinates. The image starts 29 pixels into the client area, right of the tool
    // strip, so 40 is sent as 69.
    void Down(UINT msg, UINT keys, int x, int y) {
        SendMessage(w, msg, keys, MAKELPARAM(x + 29, y));
    }
    void Move(UINT keys, int x, int y) {
        SendMessage(w, WM_MOUSEMOVE, keys, MAKELPARAM(x + 29, y));
    }
    // Reads the whole client area row by row, tool strip included, so pixel (x, y) is at y * width
    // + x.
    std::vector<COLORREF> Pixels() {
        std::vector<COLORREF> out;
        HDC dc = GetDC(w);
        RECT c = Client(w);
        for (int y = 0; y < c.bottom; y++)
            for (int x = 0; x < c.right; x++) out.push_back(GetPixel(dc, x, y));
        ReleaseDC(w, dc);
        return out;
    }
};

TEST_F(DragTest, ZoomDragScalesByHorizontalMovementOnly) {
    View *v = CurrentView;
    v->MouseTool = IDM_TOOL_ZOOM;
    const float start = v->Transform.Scale;
    const int cx = v->WindowWidth / 2, cy = v->WindowHeight / 2;
    Down(WM_LBUTTONDOWN, MK_LBUTTON, cx, cy);
    EXPECT_EQ(std::memcmp(&v->UndoTransform, &v->Transform, sizeof(Transform)), 0);
    Move(MK_LBUTTON, cx, cy + 30);
    EXPECT_EQ(v->Transform.Scale, start);
    Move(MK_LBUTTON, cx + 20, cy + 30);
    EXPECT_GT(v->Transform.Scale, start);
    Move(MK_LBUTTON, cx, cy);
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(cx + 29, cy));
    // Multiplying and then dividing may round, so this is only near the start. The undo copy must
    // match exactly, because moves may not take it again.
    EXPECT_NEAR(v->Transform.Scale, start, 1e-5 * start);
    EXPECT_EQ(v->UndoTransform.Scale, start);
    EXPECT_EQ(DragTool, 0);
}

TEST_F(DragTest, ShiftReanchorsWithoutTurning) {
    View *v = CurrentView;
    v->MouseTool = IDM_TOOL_ROTATE;
    Down(WM_LBUTTONDOWN, MK_LBUTTON, 40, 40);
    // The undo copy is taken after the box is shown, so it is the
    // transform exactly as the drag found it.
    const Transform atPress = v->UndoTransform;
    EXPECT_EQ(std::memcmp(&atPress, &v->Transform, sizeof(Transform)), 0);
    // With Shift held a move only shifts the point that the next turn starts from.
    Move(MK_LBUTTON | MK_SHIFT, 90, 70);
    EXPECT_EQ(std::memcmp(&atPress, &v->Transform, sizeof(Transform)), 0);
    // Continuing from where Shift was let go: no movement, no turn.
    Move(MK_LBUTTON, 90, 70);
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(90 + 29, 70));
    EXPECT_EQ(std::memcmp(&atPress, &v->Transform, sizeof(Transform)), 0);
    // Without Shift the same path turns the view.
    Down(WM_LBUTTONDOWN, MK_LBUTTON, 40, 40);
    Move(MK_LBUTTON, 90, 70);
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(90 + 29, 70));
    EXPECT_NE(std::memcmp(&atPress, &v->Transform, sizeof(Transform)), 0);
    EXPECT_EQ(std::memcmp(&atPress, &v->UndoTransform, sizeof(Transform)), 0);
}

TEST_F(DragTest, RightDragWithTheRotateToolPans) {
    View *v = CurrentView;
    v->MouseTool = IDM_TOOL_ROTATE;
    const float tx = v->Transform.Translation[0], ty = v->Transform.Translation[1];
    Transform before = v->Transform;
    Down(WM_RBUTTONDOWN, MK_RBUTTON, 50, 50);
    Move(MK_RBUTTON, 60, 45);
    // The release counts as a last move: 20 pixels right and 10 up in all, where the moves alone
    // give 10 and 5.
    SendMessage(w, WM_RBUTTONUP, 0, MAKELPARAM(70 + 29, 40));
    EXPECT_NEAR(v->Transform.Translation[0], tx + 20 * v->UnitsPerPixel, 1e-5);
    EXPECT_NEAR(v->Transform.Translation[1], ty + 10 * v->UnitsPerPixel, 1e-5);
    EXPECT_EQ(std::memcmp(before.Rotation, v->Transform.Rotation, sizeof before.Rotation), 0);
    EXPECT_EQ(v->Transform.Scale, before.Scale);
}

TEST_F(DragTest, WireframeDragLeavesTheImageAsItWas) {
    View *v = CurrentView;
    v->MouseTool = IDM_TOOL_ROTATE;
    const std::vector<COLORREF> before = Pixels();
    Down(WM_LBUTTONDOWN, MK_LBUTTON, 40, 40);
    EXPECT_NE(Pixels(), before) << "no box shown";
    // Each move has to take the old box away before drawing the new one; a single pixel left
    // behind fails the comparison at the end.
    for (int i = 1; i <= 5; i++) Move(MK_LBUTTON, 40 + 8 * i, 40 + 3 * i);
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(90 + 29, 55));
    EXPECT_EQ(Pixels(), before);
}

TEST_F(DragTest, SolidDragShowsFacesAndPaintsTheImageBack) {
    View *v = CurrentView;
    v->MouseTool = IDM_TOOL_ROTATE;
    BoxSetSolidMode(1);
    const std::vector<COLORREF> before = Pixels();
    Down(WM_LBUTTONDOWN, MK_LBUTTON, 40, 40);
    std::vector<COLORREF> shown = Pixels();
    int faces = 0;
    for (COLORREF p : shown) {
        // Drops the top byte, which RGB leaves at zero.
        p &= 0xFFFFFF;
        faces += p == RGB(255, 0, 0) || p == RGB(0, 255, 0) || p == RGB(0, 0, 255);
    }
    EXPECT_GT(faces, 0);
    Move(MK_LBUTTON, 60, 50);
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(60 + 29, 50));
    BoxSetSolidMode(0);
    EXPECT_EQ(Pixels(), before);
}

// A box reaching past the window's left edge must not mark the tool strip.
TEST_F(DragTest, BoxStaysOutOfTheToolStrip) {
    View *v = CurrentView;
    v->MouseTool = IDM_TOOL_ROTATE;
    v->Transform.Scale *= 1.5f;
    // Moves the centre of the view by half the window, onto the left edge of the image.
    v->Transform.Translation[0] -= (float)(v->WindowWidth / 2) * v->UnitsPerPixel;
    // The fields were written directly, so a matrix computed earlier no longer fits them.
    v->Transform.Flags &= ~MatrixValid;
    const std::vector<COLORREF> before = Pixels();
    const int width = Client(w).right;
    Down(WM_LBUTTONDOWN, MK_LBUTTON, 40, 40);
    const std::vector<COLORREF> shown = Pixels();
    // Without a visible box the check of the strip would prove nothing.
    EXPECT_NE(shown, before);
    for (size_t i = 0; i < shown.size(); i++)
        if ((int)(i % (size_t)width) < 29) {
            ASSERT_EQ(shown[i], before[i]) << "pixel " << i;
        }
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(40 + 29, 40));
    EXPECT_EQ(Pixels(), before);
}

TEST_F(DragTest, AutoRenderRendersOnceAfterAChangingDrag) {
    View *v = CurrentView;
    v->MouseTool = IDM_TOOL_ZOOM;
    v->AutoRender = 1;
    const int start = renders;
    Down(WM_LBUTTONDOWN, MK_LBUTTON, 40, 40);
    Move(MK_LBUTTON, 60, 40);
    EXPECT_EQ(renders, start);
    // Ten pixels past the last move, yet the whole drag gives one render, on release.
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(70 + 29, 40));
    EXPECT_EQ(renders, start + 1);
}

}  // namespace
