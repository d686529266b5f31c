// The numeric fields of the option dialogs and of Set View Position: each
// has its two arrow buttons, and the Up and Down keys in its edit box step
// it by the field's step within its range.
#include <gtest/gtest.h>

#include <string>

#include "dlgdefs.h"
#include "option_dialog_fixture.h"
#include "ui/cropping_dialog.h"
#include "ui/cutout_dialog.h"
#include "ui/lighting_dialog.h"
#include "ui/render_options_dialog.h"
#include "ui/view_position_dialog.h"

namespace {

using NumericFieldsTest = OptionDialogFixture;

// Opens a dialog for each row of a table, checks that the row's field has two arrow buttons and,
// where the row gives texts, sends Up and then Down to the edit box and compares the text after
// each key. The buttons are counted by class name among the direct children of the control, so
// deeper windows are not seen. The view's values are set once, before the first dialog, and each
// dialog is left with Cancel, which must end it with 0.
int ArrowButtonsOf(HWND control) {
    int n = 0;
    for (HWND c = GetWindow(control, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = "";
        GetClassName(c, cls, sizeof cls);
        n += std::string(cls) == "ArrowBtn";
    }
    return n;
}

TEST_F(NumericFieldsTest, EveryFieldHasArrowsAndStepsWithTheUpAndDownKeys) {
    // Sixteen voxels a side make 15 the last index, where the upper Z crop starts.
    Open(16, 16, 16);
    view->Perspective = 0.25f;
    // The top of the range: Up must stay at 16 and Down give 15.
    view->PixmapBlockSize = 16;
    view->Ambient = 0.2f;
    view->WallOpacity = 1.0f;
    view->CropMin[1] = 3;
    view->SlicePlanes[2] = 0;
    view->Transform.Scale = 0.5f;
    struct Case {
        const char *name;
        int dialog;
        DLGPROC proc;
        // The view, except for Set View Position, which takes the transform itself.
        void *param;
        int id;
        // Down follows Up, so inside the range it returns to the first text, as in 3, 4, 3, and at
        // the maximum it ends one step lower. Null means that only the arrows are checked.
        const char *shown, *up, *down;
    } cases[] = {
        {"perspective", DLG_RENDER_OPTIONS, RenderingOptionsDlgProc, view, IDC_RENDOPT_PERSPECTIVE,
         "0.25", "0.30", "0.25"},
        {"pixel scale at its maximum", DLG_RENDER_OPTIONS, RenderingOptionsDlgProc, view,
         IDC_RENDOPT_PIXEL_SCALE, "16", "16", "15"},
        {"ambient", DLG_LIGHTING, LightingDlgProc, view, IDC_LIGHT_AMBIENT, "0.20", "0.25", "0.20"},
        {"wall opacity at 1", DLG_LIGHTING, LightingDlgProc, view, IDC_LIGHT_WALL_OPACITY, "1.00",
         "1.00", "0.95"},
        {"wall distance", DLG_LIGHTING, LightingDlgProc, view, IDC_LIGHT_WALL_DISTANCE, nullptr,
         nullptr, nullptr},
        {"volume reflectivity", DLG_LIGHTING, LightingDlgProc, view, IDC_LIGHT_SURFACE, nullptr,
         nullptr, nullptr},
        {"wall reflectivity", DLG_LIGHTING, LightingDlgProc, view, IDC_LIGHT_WALL_REFLECT, nullptr,
         nullptr, nullptr},
        {"crop from Y", DLG_CROPPING, CroppingDlgProc, view, IDC_AXIS_MIN_Y, "3", "4", "3"},
        {"crop to Z", DLG_CROPPING, CroppingDlgProc, view, IDC_AXIS_MAX_Z, "15", "15", "14"},
        {"cutout Z at 0", DLG_CUTOUT, CutoutDlgProc, view, IDC_CUTOUT_AT_Z, "0", "1", "0"},
        {"view scale", DLG_VIEW_POSITION, ViewPosDlgProc, &view->Transform, IDC_VIEWPOS_SCALE,
         " 0.500", " 0.600", " 0.500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        INT_PTR r = Run(c.dialog, c.proc, c.param, {[&](HWND d) {
                            EXPECT_EQ(ArrowButtonsOf(GetDlgItem(d, c.id)), 2);
                            if (c.shown) {
                                HWND edit = EditOf(d, c.id);
                                EXPECT_EQ(Text(d, c.id), c.shown);
                                // SendMessage returns after the key is handled, so the text can be
                                // read at once.
                                SendMessage(edit, WM_KEYDOWN, VK_UP, 0);
                                EXPECT_EQ(Text(d, c.id), c.up);
                                SendMessage(edit, WM_KEYDOWN, VK_DOWN, 0);
                                EXPECT_EQ(Text(d, c.id), c.down);
                            }
                            Press(d, IDCANCEL);
                        }});
        EXPECT_EQ(r, 0);
    }
}

}  // namespace
