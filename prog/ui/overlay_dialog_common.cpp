/*
 * Runs the platform's font chooser on a copy of the caller's font and, separately, moves the
 * keyboard focus to OK.
 */
#include "ui/overlay_dialog_common.h"

#include <cstring>

#include "platform/commdlg.h"
#include "platform/dialogs.h"

bool OverlayFontChoose(HWND owner, LOGFONT *font) {
    LOGFONT chosen = *font;
    CHOOSEFONT cf;
    std::memset(&cf, 0, sizeof cf);
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &chosen;
    // CF_INITTOLOGFONTSTRUCT makes the chooser open on the font in chosen.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (!ChooseFont(&cf)) return false;
    *font = chosen;
    return true;
}

void OverlayDialogTakeFocusedField(HWND dialog) {
    HWND ok = GetDlgItem(dialog, IDOK);
    if (ok && GetFocus() != ok) SetFocus(ok);
}
