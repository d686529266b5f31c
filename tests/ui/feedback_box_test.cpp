// The feedback box: which faces and labels it shows for a view, and that
// the inverted wireframe leaves the screen exactly as it found it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globals.h"
#include "platform/dc_internal.h"
#include "platform/gdi.h"
#include "platform/screen.h"
#include "ui/feedback_box.h"
#include "ui/mouse_manipulation.h"
#include "view.h"
#include "volume.h"

namespace {

const int kScreenWidth = 128;
const int kScreenHeight = 64;

struct BoxFixture {
    View view{};
    Volume volume{};
    View *saved = nullptr;

    BoxFixture() {
        saved = CurrentView;
        volume.Nx = 20;
        volume.Ny = 10;
        volume.Nz = 5;
        for (float &s : volume.Spacing) s = 1.0f;
        view.Volume = &volume;
        view.HasVolume = 1;
        view.WindowWidth = kScreenWidth - 29;
        view.WindowHeight = kScreenHeight;
        view.PixelsPerUnit = 32.0f;
        view.UnitsPerPixel = 1.0f / 32.0f;
        view.Transform.Scale = 1.0f;
        const int n[3] = {20, 10, 5};
        for (int i = 0; i < 3; i++) {
            view.CropMin[i] = 0;
            view.CropMax[i] = n[i] - 1;
        }
        TransformFromEuler(&view.Transform, 45.0f, -22.5f, 90.0f);
        CurrentView = &view;
    }
    ~BoxFixture() { CurrentView = saved; }
};

struct AxisView {
    const char *name;
    float ax, ay, az;
    int filled;         // the one face drawn solid
    const char *label;  // its label
};

TEST(FeedbackBoxFaces, EachAxisViewShowsTheFaceTowardsTheViewer) {
    const AxisView cases[] = {
        {"+Z", 0.0f, 0.0f, 0.0f, 4, "+Z"},   {"-Z", 0.0f, 180.0f, 0.0f, 4, "-Z"},
        {"+X", 0.0f, -90.0f, 0.0f, 1, "+X"}, {"-X", 0.0f, 90.0f, 0.0f, 1, "-X"},
        {"+Y", 90.0f, 0.0f, 0.0f, 2, "+Y"},  {"-Y", -90.0f, 0.0f, 0.0f, 2, "-Y"},
    };
    for (const AxisView &c : cases) {
        BoxFixture f;
        TransformFromEuler(&f.view.Transform, c.ax, c.ay, c.az);
        // Cross-check the table against the rotation: the volume axis whose
        // image points at the viewer (row i of R has z = +-1).
        int axis = c.filled == 1 ? 0 : c.filled == 2 ? 1 : 2;
        float towards = f.view.Transform.Rotation[axis][2];
        EXPECT_NEAR(towards, c.label[0] == '+' ? 1.0f : -1.0f, 1e-5) << c.name;
        int corner = -1, filled = -1;
        int labelled = BoxVisibleFaces(&corner, &filled);
        EXPECT_EQ(filled, c.filled) << c.name;
        // The faces seen edge-on have area 0 and are labelled as well.
        EXPECT_EQ(labelled, 7) << c.name;
        EXPECT_STREQ(BoxFaceLabel(corner, axis), c.label) << c.name;
    }
}

TEST(FeedbackBoxFaces, ObliqueViewShowsThreeFacesThroughTheNearestCorner) {
    BoxFixture f;
    int corner = -1, filled = -1;
    int labelled = BoxVisibleFaces(&corner, &filled);
    EXPECT_EQ(filled, 7);
    EXPECT_EQ(labelled, 7);
    ASSERT_GE(corner, 0);
    // The corner reached by stepping towards the viewer along every axis.
    int expected = 0;
    for (int i = 0; i < 3; i++)
        if (f.view.Transform.Rotation[i][2] > 0) expected |= 1 << i;
    EXPECT_EQ(corner, expected);
    const std::string names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(BoxFaceLabel(corner, i), ((corner >> i) & 1 ? "+" : "-") + names[i]);
}

// A crop box one slice thick has edges of no length; its faces seen
// edge-on still count as area 0, not as undefined.
TEST(FeedbackBoxFaces, FlatCropBoxKeepsItsEdgeOnFaces) {
    BoxFixture f;
    TransformFromEuler(&f.view.Transform, 0.0f, 0.0f, 0.0f);
    f.view.CropMin[2] = f.view.CropMax[2] = 3;
    int corner = -1, filled = -1;
    EXPECT_EQ(BoxVisibleFaces(&corner, &filled), 7);
    EXPECT_EQ(filled, 4);
}

TEST(FeedbackBoxFaces, NoVolumeShowsNothing) {
    BoxFixture f;
    f.view.HasVolume = 0;
    int corner = -1, filled = -1;
    EXPECT_EQ(BoxVisibleFaces(&corner, &filled), 0);
    EXPECT_EQ(corner, -1);
}

class WireframeScreen : public ::testing::TestWithParam<int> {
protected:
    HDC dc = nullptr;
    void SetUp() override {
        ScreenRecreate(GetParam(), kScreenWidth, kScreenHeight);
        dc = DcCreateOnSurface(ScreenSurface(), POINT{0, 0}, nullptr);
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override {
        // The label bitmaps are made at the screen's depth.
        BoxFreeBitmaps();
        DcDestroy(dc);
    }
    std::vector<COLORREF> Snapshot() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) out.push_back(ScreenReadPixel(x, y));
        return out;
    }
    void PaintNoise() {
        static const COLORREF kColours[] = {RGB(0, 0, 0),   RGB(255, 255, 255), RGB(255, 0, 0),
                                            RGB(0, 255, 0), RGB(0, 0, 255),     RGB(128, 128, 128)};
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                SetPixel(dc, x, y, kColours[(x * 3 + y * 5) % 6]);
    }
};

struct WireCase {
    const char *name;
    float ax, ay, az;
    int flatAxis;  // -1: the whole volume; else the crop box is one slice thick on that axis
};

TEST_P(WireframeScreen, EraseRestoresEveryPixel) {
    const WireCase cases[] = {
        {"oblique", 45.0f, -22.5f, 90.0f, -1},
        {"front", 0.0f, 0.0f, 0.0f, -1},
        {"side", 0.0f, 90.0f, 0.0f, -1},
        {"flat in Z, oblique", 30.0f, 20.0f, 10.0f, 2},
        {"flat in X, seen edge-on", 0.0f, 0.0f, 0.0f, 0},
    };
    for (const WireCase &c : cases) {
        BoxFixture f;
        TransformFromEuler(&f.view.Transform, c.ax, c.ay, c.az);
        if (c.flatAxis >= 0) f.view.CropMin[c.flatAxis] = f.view.CropMax[c.flatAxis] = 2;
        BoxSetSolidMode(0);
        PaintNoise();
        std::vector<COLORREF> before = Snapshot();
        BoxBegin(dc, nullptr);
        BoxDraw(dc);
        std::vector<COLORREF> shown = Snapshot();
        EXPECT_NE(shown, before) << c.name << ": nothing drawn";
        BoxDraw(dc);  // already shown: drawing again must not erase it
        EXPECT_EQ(Snapshot(), shown) << c.name;
        BoxErase(dc);
        EXPECT_EQ(Snapshot(), before) << c.name << ": erase";
        BoxErase(dc);  // nothing shown: nothing to remove
        EXPECT_EQ(Snapshot(), before) << c.name;
        // A drag: the box moves with the transform and goes at the end.
        BoxDraw(dc);
        for (int i = 0; i < 3; i++) {
            BoxErase(dc);
            ViewTrackball(0.0f, 0.0f, 0.05f, 0.02f);
            BoxDraw(dc);
        }
        BoxEnd(dc);
        EXPECT_EQ(Snapshot(), before) << c.name << ": end of drag";
    }
}

struct SolidCase {
    const char *name;
    float ax, ay, az;
    bool red, green, blue;  // Z, Y and X faces
};

TEST_P(WireframeScreen, SolidBoxFillsTheFacesTowardsTheViewerInTheirColours) {
    const SolidCase cases[] = {
        {"front", 0.0f, 0.0f, 0.0f, true, false, false},
        {"side", 0.0f, 90.0f, 0.0f, false, false, true},
        {"top", 90.0f, 0.0f, 0.0f, false, true, false},
        {"oblique", 45.0f, -22.5f, 90.0f, true, true, true},
    };
    for (const SolidCase &c : cases) {
        BoxFixture f;
        TransformFromEuler(&f.view.Transform, c.ax, c.ay, c.az);
        PatBlt(dc, 0, 0, kScreenWidth, kScreenHeight, BLACKNESS);
        BoxDrawSolid(dc, 0);
        int red = 0, green = 0, blue = 0, white = 0, other = 0;
        for (COLORREF p : Snapshot()) {
            p &= 0xFFFFFF;
            if (p == RGB(255, 0, 0))
                red++;
            else if (p == RGB(0, 255, 0))
                green++;
            else if (p == RGB(0, 0, 255))
                blue++;
            else if (p == RGB(255, 255, 255) || p == RGB(255, 255, 0) || p == RGB(0, 255, 255) ||
                     p == RGB(255, 0, 255))
                white++;  // a label ORed onto a face
            else if (p != 0)
                other++;
        }
        EXPECT_EQ(red > 0, c.red) << c.name;
        EXPECT_EQ(green > 0, c.green) << c.name;
        EXPECT_EQ(blue > 0, c.blue) << c.name;
        EXPECT_EQ(other, 0) << c.name;
        EXPECT_GT(white, 0) << c.name << ": no label";
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, WireframeScreen, ::testing::Values(24, 8));

}  // namespace
