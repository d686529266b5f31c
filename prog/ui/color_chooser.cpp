#include "ui/color_chooser.h"

#include "platform/commdlg.h"
#include "ui/frame_window.h"

int ChooseColorDialog(HWND owner, COLORREF *color) {
    // The colour being edited stays among the custom colours, so it can be
    // picked again after trying others, even when the dialog is cancelled.
    CustomColors[0] = *color;
    CHOOSECOLOR cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = *color;
    cc.lpCustColors = CustomColors;
    cc.Flags = CC_RGBINIT | CC_PREVENTFULLOPEN;
    if (!ChooseColor(&cc)) return 0;
    *color = cc.rgbResult;
    return 1;
}
