#include "ui/save_image_dialog.h"

#include <cstring>

#include "dlgdefs.h"
#include "formats/file_kinds.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "scene/remembered_dirs.h"
#include "ui/file_name_dialog.h"

int SaveFlags = kSaveEightBit;
int ImageFilterIndex = 1;

namespace {

// The running dialog's filter list, the messages its hook answers, and the
// boxes as they stood when a name was accepted (SaveFlags only takes them
// when the dialog ends with OK).
const char *g_filter = nullptr;
UINT g_fileNameOk = 0;
UINT g_typeChanged = 0;
int g_acceptedFlags = 0;

// The patterns of the filter's entry at position (from 0), or null.
const char *FilterPatterns(int position) {
    if (position < 0) return nullptr;
    const char *p = g_filter;
    for (int i = 0; p && *p; i++) {
        const char *patterns = p + std::strlen(p) + 1;
        if (i == position) return patterns;
        if (!*patterns) return nullptr;
        p = patterns + std::strlen(patterns) + 1;
    }
    return nullptr;
}

// The file kinds' image writers say which flags a type forces: a forced box
// shows that value and cannot be changed, any other shows SaveFlags. A type
// of no image kind ("All Files") forces nothing; the name decides later.
void BoxSet(HWND dialog, int id, int forced, int saved) {
    CheckDlgButton(dialog, id, (forced < 0 ? saved : forced) ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, id), forced < 0);
}

void BoxesForType(HWND dialog, int position) {
    FileKindWriter writer = {nullptr, -1, -1};
    const char *patterns = FilterPatterns(position);
    const FileKindRow *row = patterns ? FileKindRowOfName(patterns) : nullptr;
    if (row && row->Writer.Write) writer = row->Writer;
    BoxSet(dialog, IDC_SAVE_COMPRESS, writer.ForceCompress, SaveFlags & kSaveCompress);
    BoxSet(dialog, IDC_SAVE_EIGHT_BIT, writer.ForceEightBit, SaveFlags & kSaveEightBit);
}

int CheckedFlags(HWND dialog) {
    return (IsDlgButtonChecked(dialog, IDC_SAVE_COMPRESS) == BST_CHECKED ? kSaveCompress : 0) |
           (IsDlgButtonChecked(dialog, IDC_SAVE_EIGHT_BIT) == BST_CHECKED ? kSaveEightBit : 0);
}

// The extension is what image export picks the writer by, so a name is
// taken exactly when the file-kind registry has an image writer for it.
bool ImageNameAccepted(const char *path) {
    const FileKindRow *row = FileKindRowOfName(path);
    return row && row->Writer.Write;
}

}  // namespace

UINT_PTR SaveImageDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        g_filter = reinterpret_cast<const OPENFILENAME *>(lParam)->lpstrFilter;
        g_fileNameOk = RegisterWindowMessage(FILEOKSTRING);
        g_typeChanged = RegisterWindowMessage(LBSELCHSTRING);
        BoxesForType(dialog, (int)SendDlgItemMessage(dialog, CDLG_FILE_TYPES, CB_GETCURSEL, 0, 0));
        return 1;
    }
    if (g_typeChanged && msg == g_typeChanged) {
        if (wParam != CDLG_FILE_TYPES || HIWORD(lParam) != CD_LBSELCHANGE) return 0;
        BoxesForType(dialog, (short)LOWORD(lParam));
        return 1;
    }
    if (g_fileNameOk && msg == g_fileNameOk) {
        const OPENFILENAME *ofn = reinterpret_cast<const OPENFILENAME *>(lParam);
        if (!ImageNameAccepted(ofn->lpstrFile)) {
            char title[128] = "";
            GetWindowText(dialog, title, sizeof title);
            MessageBox(dialog, "The file extension of the specified name is not valid.", title,
                       MB_OK | MB_ICONWARNING);
            return 1;
        }
        g_acceptedFlags = CheckedFlags(dialog);
        return 0;
    }
    return 0;
}

bool SaveImageNameAsk(HWND owner, const char *title, bool askOverwrite, char *path,
                      DWORD pathSize) {
    OPENFILENAME ofn = FileNameRequest(owner, FilterImage, (DWORD)ImageFilterIndex, ImageDirGet(),
                                       title, path, pathSize);
    ofn.Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | (askOverwrite ? OFN_OVERWRITEPROMPT : 0);
    ofn.lpfnHook = SaveImageDialogHook;
    ofn.lpTemplateName = MAKEINTRESOURCE(DLG_SAVE_IMAGE);
    g_acceptedFlags = SaveFlags;
    BOOL chosen = GetSaveFileName(&ofn);
    g_filter = nullptr;
    if (!chosen) return false;
    if (ofn.nFilterIndex != 0) ImageFilterIndex = (int)ofn.nFilterIndex;
    SaveFlags = g_acceptedFlags;
    return true;
}
