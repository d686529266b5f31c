#include "ui/open_dispatch.h"

#include <cstdlib>
#include <string>

#include "core/error_box.h"
#include "core/str_dup.h"
#include "dlgdefs.h"
#include "formats/dataset_dialogs.h"
#include "formats/file_kinds.h"
#include "formats/image_stack.h"
#include "formats/owned_file.h"
#include "formats/raw_import.h"
#include "formats/read_failure.h"
#include "formats/read_out_of_memory.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "scene/seq_files.h"
#include "scene/volume_list.h"
#include "ui/dialog_run.h"
#include "ui/frame_window.h"
#include "ui/settings.h"
#include "volume.h"

namespace {

const char kOpenCaption[] = "File Open";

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
    DialogRun(owner, templateId, proc, (LPARAM)name, "Open Volume Info");
}

Volume *ReadByKind(const char *path) {
    const FileKindRow *row = FileKindRowOfName(path);
    if (row && row->Read) return row->Read(path);
    // A kind without a reader of its own (.cdf and .gif among them) or an
    // unknown name: a numbered series is read as raw slices; a lone file is
    // described in the Import Data dialog.
    int first = 0, last = 0;
    SeqFileRange(path, &first, &last);
    if (first != last) return StackRead(path, FileKindUnknown);
    ImportTemplate t;
    ImportTemplateInit(&t);
    t.Name = StrDup(path);
    Volume *v = nullptr;
    if (ImportDescribe(&t)) v = ImportReadVolume(&t);
    std::free(t.Name);
    return v;
}

}  // namespace

Volume *OpenReadVolume(HWND, const char *path) {
    // The readers ask through these dialogs whenever a file holds several
    // volumes; tests of a reader alone install their own choosers.
    DatasetDialogsInstall();
    ReadFailureClear();
    // A file that cannot be opened is said so before any reader (or the
    // Import Data dialog) is asked to make sense of it.
    Volume *v = FileOpenToRead(path) ? ReadCatchingOutOfMemory(path, ReadByKind) : nullptr;
    // Readers with messages of their own leave no note, so the failure is
    // said once.
    const ReadFailure &failure = ReadFailureLast();
    if (!v && failure.Kind != ReadFailureNone)
        ErrorBox(ReadFailureText(failure).c_str(), kOpenCaption);
    return v;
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
    const FileKindRow *row = FileKindRowOfName(name);
    if (!row || !row->Info.Proc) {
        ErrorBox("The program cannot display information for this file type.", "Volume Info");
        return;
    }
    InfoDialog(row->Info.OwnedByFrame ? FrameWindow : owner, row->Info.Dialog, row->Info.Proc,
               name);
}

UINT_PTR OpenDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        EnableWindow(GetDlgItem(dialog, IDC_OPEN_INFO), FALSE);
        return 1;
    }
    if (ListSelChangeMessage && msg == ListSelChangeMessage) {
        if (wParam == CDLG_FILE_LIST && HIWORD(lParam) == CD_LBSELCHANGE)
            EnableWindow(GetDlgItem(dialog, IDC_OPEN_INFO),
                         SendDlgItemMessage(dialog, CDLG_FILE_LIST, LB_GETCURSEL, 0, 0) >= 0);
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_OPEN_INFO && HIWORD(wParam) == BN_CLICKED) {
        std::string path = SelectedPath(dialog);
        if (!path.empty()) VolumeInfoShow(dialog, path.c_str());
        return 1;
    }
    return 0;
}
