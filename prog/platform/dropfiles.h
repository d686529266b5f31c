// Files dropped on the program's windows. A window that accepts files
// (DragAcceptFiles) gets WM_DROPFILES posted with a drop handle in wParam;
// it reads the names with DragQueryFile and releases the drop with
// DragFinish. A drop over a window that does not accept files goes to its
// nearest accepting ancestor, else to the main window when that accepts
// them (a backend that tells no drop position reports the top-left corner);
// a disabled window (its top level is, while a modal dialog runs) takes none.
#ifndef TESMAR_PLATFORM_DROPFILES_H
#define TESMAR_PLATFORM_DROPFILES_H

#include <string>
#include <vector>

#include "platform/user.h"

typedef struct HDROP__ *HDROP;

// Sets or clears WS_EX_ACCEPTFILES on the window.
void DragAcceptFiles(HWND hwnd, BOOL accept);

// index 0xFFFFFFFF: the number of files. out null: the length of name
// `index` (without the nul). Otherwise copies the name, cut to size - 1
// characters and nul-ended, and answers the characters copied. 0 for a
// released or unknown drop or an index out of range.
UINT DragQueryFile(HDROP drop, UINT index, char *out, UINT size);
// The drop point in the receiving window's client coordinates; TRUE when it
// lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT *out);
// Releases the drop; its handle finds nothing afterwards.
void DragFinish(HDROP drop);

// The window manager's drop hook (installed by the first DragAcceptFiles):
// posts WM_DROPFILES to the window that takes the drop.
void DropFilesDeliver(HWND target, POINT screenPt, const std::vector<std::string> &paths);

// Tests: the number of drops not yet released.
int DropFilesPending();

#endif
