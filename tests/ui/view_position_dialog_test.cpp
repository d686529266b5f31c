// The Set View Position dialog on a running frame.
#include <cmath>
#include <cstring>
#include <string>

#include "controls/control_library.h"
#include "dlgdefs.h"
#include "frame_fixture.h"
#include "platform/dialogs.h"
#include "transform.h"
#include "ui/mouse_manipulation.h"
#include "ui/view_position_dialog.h"

namespace {

// Opens the dialog over a Transform owned by the test and offers short ways to read its boxes and
// press its buttons.
struct ViewPositionTest : RunningFrame {
    void SetUp() override {
        RunningFrame::SetUp();
        // The classes stay registered for the rest of the process; another
        // test may have registered them already.
        CC_Init(AppInstance);
    }
    // The dialog gets the address of the Transform and OK writes through it, so the Transform must
    // outlive the dialog. The dialog is modeless here: OK and Cancel only hide it, and each test
    // destroys the window itself.
    HWND Open(Transform *t) {
        HWND dlg = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_VIEW_POSITION), FrameWindow,
                                     ViewPosDlgProc, (LPARAM)t);
        if (dlg) ShowWindow(dlg, SW_SHOW);
        return dlg;
    }
    static std::string Text(HWND dlg, int id) {
        char text[128] = "";
        GetDlgItemText(dlg, id, text, sizeof text);
        return text;
    }
    // The scale box is a custom control with an edit inside, so the inner window is asked for
    // first. The result is empty if the control hands none back.
    static std::string ScaleText(HWND dlg) {
        HWND edit = nullptr;
        SendDlgItemMessage(dlg, IDC_VIEWPOS_SCALE, CCM_GETEDIT, 0, (LPARAM)&edit);
        char text[128] = "";
        if (edit) GetWindowText(edit, text, sizeof text);
        return text;
    }
    // Sent and not posted, so the dialog has dealt with the button by the time this returns.
    static void Press(HWND dlg, int id) { SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
};

// Both arrays run in the order X, Y, Z, so one index picks the matching angle box, move box and
// column of a test case.
const int kAngles[3] = {IDC_VIEWPOS_ANGLE_X, IDC_VIEWPOS_ANGLE_Y, IDC_VIEWPOS_ANGLE_Z};
const int kMoves[3] = {IDC_VIEWPOS_MOVE_X, IDC_VIEWPOS_MOVE_Y, IDC_VIEWPOS_MOVE_Z};

// A start position with a different value in each box, so that mixed-up fields would show.
// Translation[1] stays 0 through the empty braces.
Transform DefaultTransform() {
    Transform t{};
    t.Scale = 0.5f;
    t.Translation[0] = 0.25f;
    t.Translation[2] = -1.0f;
    TransformFromEuler(&t, 45.0f, -22.5f, 90.0f);
    return t;
}

TEST_F(ViewPositionTest, ShowsTheDefaultViewAndOkKeepsItsRotation) {
    Transform t = DefaultTransform();
    const Transform before = t;
    HWND dlg = Open(&t);
    ASSERT_NE(dlg, nullptr);
    // A positive number keeps a blank where the minus sign would stand, so the texts have the same
    // length with either sign: " 45.00" and "-22.50".
    EXPECT_EQ(Text(dlg, IDC_VIEWPOS_ANGLE_X), " 45.00");
    EXPECT_EQ(Text(dlg, IDC_VIEWPOS_ANGLE_Y), "-22.50");
    EXPECT_EQ(Text(dlg, IDC_VIEWPOS_ANGLE_Z), " 90.00");
    EXPECT_EQ(Text(dlg, IDC_VIEWPOS_MOVE_X), " 0.250");
    EXPECT_EQ(Text(dlg, IDC_VIEWPOS_MOVE_Y), " 0.000");
    EXPECT_EQ(Text(dlg, IDC_VIEWPOS_MOVE_Z), "-1.000");
    EXPECT_EQ(ScaleText(dlg), " 0.500");
    Press(dlg, IDOK);
    EXPECT_FALSE(IsWindowVisible(dlg));
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(t.Rotation[i][j], before.Rotation[i][j], 1e-4) << i << "," << j;
    EXPECT_FLOAT_EQ(t.Scale, 0.5f);
    EXPECT_FLOAT_EQ(t.Translation[0], 0.25f);
    EXPECT_FLOAT_EQ(t.Translation[2], -1.0f);
    EXPECT_TRUE(MessageBoxHistory().empty());
    DestroyWindow(dlg);
}

TEST_F(ViewPositionTest, ShowsTheAnglesOfAQuaternionOnlyTransform) {
    Transform t = DefaultTransform();
    // Only the quaternion is marked as current. The matrix is then filled with zeros, so a dialog
    // that read the angles from it could not show the expected values.
    t.Flags = QuatValid;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) t.Rotation[i][j] = 0.0f;  // stale
    HWND dlg = Open(&t);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Text(dlg, IDC_VIEWPOS_ANGLE_X), " 45.00");
    EXPECT_EQ(Text(dlg, IDC_VIEWPOS_ANGLE_Y), "-22.50");
    EXPECT_EQ(Text(dlg, IDC_VIEWPOS_ANGLE_Z), " 90.00");
    Press(dlg, IDCANCEL);
    DestroyWindow(dlg);
}

TEST_F(ViewPositionTest, OkTakesTheTypedValuesAndUnreadableBoxesAsZero) {
    // The second row mixes empty and unreadable boxes, which count as 0, with good ones. A leading
    // blank, as in " -45.5", does not spoil a number.
    struct Case {
        const char *angles[3];
        const char *moves[3];
        const char *scale;
        float ax, ay, az, mx, my, mz, s;
    } cases[] = {
        {{"10", "20", "30"}, {"1.5", "-2", "0"}, "2", 10, 20, 30, 1.5f, -2, 0, 2},
        {{"", "abc", " -45.5"}, {"", "x", "3.25"}, "0.75", 0, 0, -45.5f, 0, 0, 3.25f, 0.75f},
    };
    for (const Case &c : cases) {
        Transform t = DefaultTransform();
        HWND dlg = Open(&t);
        ASSERT_NE(dlg, nullptr);
        for (int i = 0; i < 3; i++) {
            SetDlgItemText(dlg, kAngles[i], c.angles[i]);
            SetDlgItemText(dlg, kMoves[i], c.moves[i]);
        }
        HWND edit = nullptr;
        SendDlgItemMessage(dlg, IDC_VIEWPOS_SCALE, CCM_GETEDIT, 0, (LPARAM)&edit);
        ASSERT_NE(edit, nullptr);
        SetWindowText(edit, c.scale);
        Press(dlg, IDOK);
        // The angles are worked back from the stored rotation, which costs some precision, so they
        // get a tolerance of 0.002 degrees. Translations and scale are stored as typed and
        // compared more tightly.
        float a[3];
        TransformToEuler(&t, &a[0], &a[1], &a[2]);
        EXPECT_NEAR(a[0], c.ax, 2e-3) << c.angles[0];
        EXPECT_NEAR(a[1], c.ay, 2e-3) << c.angles[1];
        EXPECT_NEAR(a[2], c.az, 2e-3) << c.angles[2];
        EXPECT_FLOAT_EQ(t.Translation[0], c.mx);
        EXPECT_FLOAT_EQ(t.Translation[1], c.my);
        EXPECT_FLOAT_EQ(t.Translation[2], c.mz);
        EXPECT_FLOAT_EQ(t.Scale, c.s);
        DestroyWindow(dlg);
    }
}

// A rotation or translation that is not a finite number is refused where
// it was typed: the dialog stays with the field in focus and the transform
// is left as it was.
TEST_F(ViewPositionTest, OkRefusesANonFiniteNumberAndStaysOpen) {
    // 1e39 is an ordinary number in double precision but lies above the largest single precision
    // value, about 3.4e38, so it becomes infinite when stored and must be refused like "inf".
    struct Case {
        int id;
        const char *text;
        const char *field;
    } cases[] = {
        {IDC_VIEWPOS_ANGLE_X, "inf", "X Angle"},
        {IDC_VIEWPOS_ANGLE_Z, "nan", "Z Angle"},
        {IDC_VIEWPOS_MOVE_Y, "1e39", "Y Translation"},
        {IDC_VIEWPOS_MOVE_Z, "-inf", "Z Translation"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        MessageBoxHistoryClear();
        Transform t = DefaultTransform();
        const Transform before = t;
        HWND dlg = Open(&t);
        ASSERT_NE(dlg, nullptr);
        SetDlgItemText(dlg, c.id, c.text);
        Press(dlg, IDOK);
        EXPECT_TRUE(IsWindowVisible(dlg));
        // Compared byte for byte: the other boxes hold good numbers, and not even those may be
        // written when one box is refused.
        EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
        ASSERT_EQ(MessageBoxHistory().size(), 1u);
        EXPECT_EQ(MessageBoxHistory()[0].text, std::string("Field '") + c.field +
                                                   "' must contain a valid floating point number.");
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, c.id));
        // Mended, the entry is taken.
        SetDlgItemText(dlg, c.id, "5");
        Press(dlg, IDOK);
        EXPECT_FALSE(IsWindowVisible(dlg));
        // The count is still 1, so the second OK raised no further message.
        EXPECT_EQ(MessageBoxHistory().size(), 1u);
        DestroyWindow(dlg);
    }
}

TEST_F(ViewPositionTest, CancelLeavesTheTransformAlone) {
    Transform t = DefaultTransform();
    const Transform before = t;
    HWND dlg = Open(&t);
    ASSERT_NE(dlg, nullptr);
    // Both entries are valid numbers, so only Cancel can be the reason that the transform stays
    // unchanged.
    SetDlgItemText(dlg, IDC_VIEWPOS_ANGLE_X, "12");
    SetDlgItemText(dlg, IDC_VIEWPOS_MOVE_Y, "7");
    Press(dlg, IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
    DestroyWindow(dlg);
}

// Without a Transform there is nothing to show or change: OK must not
// write through the missing record.
TEST_F(ViewPositionTest, WithoutATransformOkChangesNothing) {
    HWND dlg = CreateDialogParam(AppInstance, MAKEINTRESOURCE(DLG_VIEW_POSITION), FrameWindow,
                                 ViewPosDlgProc, 0);
    // A dialog that declines to open without a Transform is accepted as well, and then there is
    // nothing more to check.
    if (!dlg) return;
    EXPECT_EQ(Text(dlg, IDC_VIEWPOS_ANGLE_X), "");
    // A valid number is typed so that OK gets past the check of the boxes and reaches the point
    // where it would store the values.
    SetDlgItemText(dlg, IDC_VIEWPOS_ANGLE_X, "10");
    Press(dlg, IDOK);
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_TRUE(MessageBoxHistory().empty());
    DestroyWindow(dlg);
}

}  // namespace
