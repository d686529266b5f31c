// What the Axes and Annotations dialogs share: the font chooser on one of
// their fonts, and taking the field being typed in before OK reads them.
#ifndef TESMAR_UI_OVERLAY_DIALOG_COMMON_H
#define TESMAR_UI_OVERLAY_DIALOG_COMMON_H

#include "platform/gdi.h"
#include "platform/user.h"

// The platform's font chooser (screen fonts) starting from *font; *font
// changes only when the user confirms. Answers whether it did.
bool OverlayFontChoose(HWND owner, LOGFONT *font);

// When the focus is in another control than OK (Enter pressed in a field),
// moves it to OK, so that the field hears it lose the focus and its text
// is taken first.
void OverlayDialogTakeFocusedField(HWND dialog);

#endif
