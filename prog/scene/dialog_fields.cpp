/*
 * Looks an item up by its id on each call, then changes its window's visibility, enabled state or
 * text.
 */
#include "scene/dialog_fields.h"

#include <cstdio>

#include "platform/user.h"

void DlgHideItem(HWND dialog, int id) { ShowWindow(GetDlgItem(dialog, id), SW_HIDE); }

void DlgShowItem(HWND dialog, int id) { ShowWindow(GetDlgItem(dialog, id), SW_SHOW); }

void DlgDisableItem(HWND dialog, int id) { EnableWindow(GetDlgItem(dialog, id), FALSE); }

void DlgEnableItem(HWND dialog, int id) { EnableWindow(GetDlgItem(dialog, id), TRUE); }

void DlgSetItemFloat(HWND dialog, int id, float value, const char *format) {
    char text[64];
    // The format must consume exactly one double; snprintf terminates whatever fits.
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    SetWindowText(GetDlgItem(dialog, id), text);
}
