#include "ui/open_dispatch.h"

#include <string>

#include "dlgdefs.h"
#include "file_kind.h"
#include "formats/compressed_volume.h"
#include "formats/compressed_volume_info.h"
#include "formats/small_volume.h"
#include "formats/small_volume_info.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "scene/error_box.h"
#include "scene/file_kind_name.h"
#include "scene/volume_list.h"
#include "ui/frame_window.h"
#include "ui/settings.h"
#include "volume.h"

namespace {

// The file list's entry that is selected, as a path in the dialog's folder;
// "" without a selection.
std::string SelectedPath(HWND dialog) {
    HWND list = GetDlgItem(dialog, CDLG_FILE_LIST);
    LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) return "";
    LRESULT len = SendMessage(list, LB_GETTEXTLEN, (WPARAM)sel, 0);
    if (len <= 0 || len > 4096) return "";
    std::string name((size_t)len + 1, '\0');
    SendMessage(list, LB_GETTEXT, (WPARAM)sel, (LPARAM)&name[0]);
    name.resize((size_t)len);
    char folder[1024] = "";
    GetDlgItemText(dialog, CDLG_FOLDER_TEXT, folder, sizeof folder);
    if (!folder[0]) return name;
    std::string dir = folder;
    return dir == "/" ? "/" + name : dir + "/" + name;
}

void InfoDialog(HWND owner, int templateId, DLGPROC proc, const char *name) {
    if (DialogBoxParam(AppInstance, MAKEINTRESOURCE(templateId), owner, proc, (LPARAM)name) == -1)
        ErrorBox("Could not create dialog box", "Open Volume Info");
}

}  // namespace

Volume *OpenReadVolume(HWND, const char *path) {
    switch (FileKindFromName(path)) {
    case FileKindAvs: return AvsVolumeRead(path);
    case FileKindVol: return VolVolumeRead(path);
    case FileKindVxl: return VxlRead(path);
    default:
        // The readers of the other kinds are connected as they come; until
        // then the file is refused plainly instead of being misread.
        ErrorBox("Tesmar cannot open this kind of file yet.", "Open");
        return nullptr;
    }
}

int OpenVolumeFile(HWND frame, const char *path) {
    if (!path || !path[0]) return 0;
    Volume *volume = OpenReadVolume(frame, path);
    if (!volume) return 0;
    CurrentVolume = PendingVolume = volume;
    VolumeHistogram(volume);
    SendMessage(frame, WM_COMMAND, MAKEWPARAM(IDM_NEW_VIEW, 0), 0);
    // A view window that could not be made leaves the volume loaded (New
    // View can still show it) but no longer pending: a later close of the
    // volume must not leave PendingVolume pointing at freed memory.
    if (PendingVolume == volume) PendingVolume = nullptr;
    return MruAdd(frame, path);
}

void VolumeInfoShow(HWND owner, const char *name) {
    switch (FileKindFromName(name)) {
    case FileKindAvs: InfoDialog(owner, DLG_VOLUME_INFO, AvsVolumeInfoDlgProc, name); return;
    case FileKindVxl: InfoDialog(owner, DLG_VOLUME_INFO, VxlInfoDlgProc, name); return;
    default:
        ErrorBox("The program cannot display information for this file type.", "Volume Info");
        return;
    }
}

UINT_PTR OpenDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        EnableWindow(GetDlgItem(dialog, IDC_OPEN_INFO), FALSE);
        return 1;
    }
    if (ListSelChangeMessage && msg == ListSelChangeMessage) {
        if (GetDlgCtrlID((HWND)wParam) == CDLG_FILE_LIST && HIWORD(lParam) == CD_LBSELCHANGE)
            EnableWindow(GetDlgItem(dialog, IDC_OPEN_INFO),
                         SendMessage((HWND)wParam, LB_GETCURSEL, 0, 0) >= 0);
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_OPEN_INFO && HIWORD(wParam) == BN_CLICKED) {
        std::string path = SelectedPath(dialog);
        if (!path.empty()) VolumeInfoShow(dialog, path.c_str());
        return 1;
    }
    return 0;
}
