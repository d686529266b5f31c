// The Volume Info dialog (template DLG_VOLUME_INFO) for an import template
// file: the dimensions it describes and their product in megavoxels.
#ifndef TESMAR_FORMATS_IMPORT_TEMPLATE_INFO_H
#define TESMAR_FORMATS_IMPORT_TEMPLATE_INFO_H

#include "platform/dialogs.h"

// The creation parameter is the ".imp" file's path. A template that does not
// describe valid dimensions leaves the fields empty. OK ends the dialog with
// 1, Cancel (Escape, the close box) with 0.
INT_PTR TemplateInfoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
