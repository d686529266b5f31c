// The program's Open and Save dialogs all start alike: owned by a window,
// one of the frame's filters, a remembered folder, a title of their own and
// no read-only box.
#ifndef TESMAR_UI_FILE_NAME_DIALOG_H
#define TESMAR_UI_FILE_NAME_DIALOG_H

#include "platform/commdlg.h"
#include "ui/frame_window.h"

// A request for GetOpenFileName or GetSaveFileName: the filter of that kind
// at filterIndex (from 1), starting in initialDir, the chosen name written
// to path (pathSize bytes, emptied here). Callers add their own flags, hook
// and default extension.
OPENFILENAME FileNameRequest(HWND owner, FileFilterKind filter, DWORD filterIndex,
                             const char *initialDir, const char *title, char *path, DWORD pathSize);

#endif
