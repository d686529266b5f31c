// Small helpers for the items of a dialog, addressed by their ids.
#ifndef TESMAR_SCENE_DIALOG_FIELDS_H
#define TESMAR_SCENE_DIALOG_FIELDS_H

#include "platform/win_types.h"

void DlgHideItem(HWND dialog, int id);
void DlgShowItem(HWND dialog, int id);
void DlgDisableItem(HWND dialog, int id);
void DlgEnableItem(HWND dialog, int id);

// The item's text becomes value printed with format, cut at 63 characters.
void DlgSetItemFloat(HWND dialog, int id, float value, const char *format);

#endif
