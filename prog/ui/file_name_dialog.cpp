/*
 * Starts an OPENFILENAME from zeroes and fills in what the program's file dialogs share, so that
 * whatever a caller does not set stays null or zero.
 */
#include "ui/file_name_dialog.h"

#include <cstring>

#include "globals.h"

OPENFILENAME FileNameRequest(HWND owner, FileFilterKind filter, DWORD filterIndex,
                             const char *initialDir, const char *title, char *path,
                             DWORD pathSize) {
    OPENFILENAME ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = AppInstance;
    ofn.lpstrFilter = FileFilters[filter];
    ofn.nFilterIndex = filterIndex;
    // The dialog reads this buffer as a preset name, so it must hold a string before the call.
    if (pathSize > 0) path[0] = '\0';
    ofn.lpstrFile = path;
    ofn.nMaxFile = pathSize;
    ofn.lpstrInitialDir = initialDir;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_HIDEREADONLY;
    return ofn;
}
