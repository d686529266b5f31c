// The Open and Save dialogs: a folder's files filtered by patterns, its
// subfolders, the file types of the filter, the folders above, and the
// checks a name passes before it is accepted.
#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/dialog_record.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/resources.h"

namespace {

// Reset at the start of each run, so after a cancelled dialog it is 0 and callers can tell
// cancelling from failure.
DWORD g_lastError = 0;

// The working record of one dialog run. It lives on RunFileDialog's stack and reaches the dialog
// procedure through the creation parameter; this holds because the call is modal and returns after
// the dialog has ended. descriptions and patterns run in parallel, and type indexes both.
struct FileDialog {
    OPENFILENAME *ofn;
    bool save;
    std::string folder;
    std::vector<std::string> descriptions;
    std::vector<std::vector<std::string>> patterns;  // per file type
    int type = 0;                                    // 0-based
    // While not empty these replace the chosen type's patterns; picking a type or entering a
    // folder by name clears them.
    std::vector<std::string> typedPatterns;          // a pattern typed as the name
    std::string initialName;
    UINT selChangeMessage = 0;
    UINT nameOkMessage = 0;
    // Set when the path did not fit the program's buffer, so the run reports failure.
    bool failed = false;
};

// Links each open dialog window to its record for the messages that follow WM_INITDIALOG.
std::map<HWND, FileDialog *> g_dialogs;

// stat follows symbolic links, so a link to a folder counts as one. A path that cannot be examined
// counts as no folder.
bool IsFolder(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// Resolves links, "." and "..", and makes a relative path absolute. A path that cannot be resolved
// comes back unchanged. realpath allocates the buffer, so it must be freed here.
std::string Canonical(const std::string &p) {
    char *real = realpath(p.c_str(), nullptr);
    if (!real) return p;
    std::string r = real;
    free(real);
    return r;
}

std::string Join(const std::string &folder, const std::string &name) {
    // The root already ends in a slash; without the special case the result would start with two.
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Works on the text alone: "/usr/share" gives "/usr", "/usr" gives "/", and a bare name gives ".".
// Applied repeatedly it ends at "/" or ".", on which the loop in FillLists depends.
std::string FolderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool HasWildcard(const std::string &s) { return s.find_first_of("*?") != std::string::npos; }

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// "*.hdf;*.HDF" and "*.cmp *.CMP" both give two patterns.
std::vector<std::string> SplitPatterns(const std::string &text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == ';' || c == ' ' || c == '\t') {
            // Separators in a row, or at either end, give no empty patterns.
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Walks the filter's pairs of nul-ended strings, a description followed by its patterns, until an
// empty string ends the list. "Text\0*.txt\0All\0*.*\0\0" gives two types. The + 1 steps over each
// nul. A null filter gives no types, and then every file that is not hidden is listed.
void ParseFilter(FileDialog *d) {
    const char *p = d->ofn->lpstrFilter;
    while (p && *p) {
        std::string description = p;
        p += description.size() + 1;
        std::string patterns = p;
        d->descriptions.push_back(description);
        d->patterns.push_back(SplitPatterns(patterns));
        // A description without patterns ends the list: nothing follows it.
        if (patterns.empty()) break;
        p += patterns.size() + 1;
    }
}

bool Matches(const std::vector<std::string> &patterns, const std::string &name) {
    if (patterns.empty()) return true;
    for (const std::string &pat : patterns) {
        // "*.*" names every file, those without an extension too.
        const char *p = pat == "*.*" ? "*" : pat.c_str();
        // Case is ignored, and a leading dot must be matched by a dot in the pattern.
        if (fnmatch(p, name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
    }
    return false;
}

bool CaseLess(const std::string &a, const std::string &b) {
    int c = strcasecmp(a.c_str(), b.c_str());
    // Names that differ only in case are ordered by their bytes, so the order is definite and does
    // not depend on how the folder was read.
    return c != 0 ? c < 0 : a < b;
}

const std::vector<std::string> &ActivePatterns(const FileDialog *d) {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::vector<std::string> none;
    if (!d->typedPatterns.empty()) return d->typedPatterns;
    if (d->type >= 0 && d->type < (int)d->patterns.size()) return d->patterns[(size_t)d->type];
    return none;
}

// Rebuilds the file list, the folder list and the places from d->folder and the active patterns.
// It runs after each change of either. A folder that cannot be read gives an empty file list but
// still offers the way up.
void FillLists(HWND dlg, FileDialog *d) {
    std::vector<std::string> files, folders;
    if (DIR *dir = opendir(d->folder.c_str())) {
        while (dirent *e = readdir(dir)) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || name[0] == '.') continue;
            // Folders are listed whatever the patterns say, so a filter does not block the way to
            // other folders.
            if (IsFolder(Join(d->folder, name)))
                folders.push_back(name);
            else if (Matches(ActivePatterns(d), name))
                files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end(), CaseLess);
    std::sort(folders.begin(), folders.end(), CaseLess);
    // Added after sorting so that it stays on top; the root has nothing above it.
    if (d->folder != "/") folders.insert(folders.begin(), "..");

    SendDlgItemMessage(dlg, CDLG_FILE_LIST, LB_RESETCONTENT, 0, 0);
    for (const std::string &f : files)
        SendDlgItemMessage(dlg, CDLG_FILE_LIST, LB_ADDSTRING, 0, (LPARAM)f.c_str());
    SendDlgItemMessage(dlg, CDLG_FOLDER_LIST, LB_RESETCONTENT, 0, 0);
    for (const std::string &f : folders)
        SendDlgItemMessage(dlg, CDLG_FOLDER_LIST, LB_ADDSTRING, 0, (LPARAM)f.c_str());
    SetDlgItemText(dlg, CDLG_FOLDER_TEXT, d->folder.c_str());

    // The folders above this one, then the home folder.
    std::vector<std::string> places;
    for (std::string p = d->folder;; p = FolderOf(p)) {
        // Inserting at the front turns the upward walk into top-down order: "/usr/share" gives
        // "/", "/usr", "/usr/share".
        places.insert(places.begin(), p);
        if (p == "/" || p == ".") break;
    }
    const char *home = getenv("HOME");
    if (home && home[0] == '/' && std::find(places.begin(), places.end(), home) == places.end())
        places.push_back(home);
    SendDlgItemMessage(dlg, CDLG_PLACES, CB_RESETCONTENT, 0, 0);
    for (const std::string &p : places)
        SendDlgItemMessage(dlg, CDLG_PLACES, CB_ADDSTRING, 0, (LPARAM)p.c_str());
    // The search succeeds because the walk began with d->folder. Its index is used as the combo's
    // row, so the combo must keep its rows in the order they were added.
    auto at = std::find(places.begin(), places.end(), d->folder);
    SendDlgItemMessage(dlg, CDLG_PLACES, CB_SETCURSEL, (WPARAM)(at - places.begin()), 0);
}

void ChangeFolder(HWND dlg, FileDialog *d, const std::string &to) {
    if (!IsFolder(to)) return;
    // Resolving here turns "/usr/share/.." into "/usr"; otherwise each step up would lengthen the
    // path, and the places would list folders that are not really above.
    d->folder = Canonical(to);
    FillLists(dlg, d);
}

// Answers 0, meaning not handled, when the program asked for no hook or gave none. Any other
// answer makes the callers skip their own handling.
UINT_PTR CallHook(HWND dlg, FileDialog *d, UINT msg, WPARAM wp, LPARAM lp) {
    OPENFILENAME *ofn = d->ofn;
    if (!(ofn->Flags & OFN_ENABLEHOOK) || !ofn->lpfnHook) return 0;
    return ofn->lpfnHook(dlg, msg, wp, lp);
}

std::string ItemText(HWND dlg, int id) {
    int n = GetWindowTextLength(GetDlgItem(dlg, id));
    // One extra byte makes room for the nul, and the string is then cut to the text actually
    // received.
    std::string s((size_t)(n > 0 ? n : 0) + 1, '\0');
    GetDlgItemText(dlg, id, &s[0], (int)s.size());
    s.resize(strlen(s.c_str()));
    return s;
}

std::string ListText(HWND dlg, int id, int index) {
    LRESULT n = SendDlgItemMessage(dlg, id, LB_GETTEXTLEN, (WPARAM)index, 0);
    // A row that does not exist gives a negative length and so an empty string.
    if (n < 0) return "";
    std::string s((size_t)n + 1, '\0');
    SendDlgItemMessage(dlg, id, LB_GETTEXT, (WPARAM)index, (LPARAM)&s[0]);
    s.resize(strlen(s.c_str()));
    return s;
}

// The pointer returned belongs to buf, so buf must outlive its use. Longer captions are cut to 255
// characters.
const char *Caption(HWND dlg, std::string *buf) {
    buf->assign(256, '\0');
    GetWindowText(dlg, &(*buf)[0], (int)buf->size());
    buf->resize(strlen(buf->c_str()));
    return buf->c_str();
}

void Warn(HWND dlg, const std::string &text) {
    std::string caption;
    MessageBox(dlg, text.c_str(), Caption(dlg, &caption), MB_OK | MB_ICONWARNING);
}

// Stores the accepted path; false when the program's buffer is too small.
bool FillResult(HWND dlg, FileDialog *d, const std::string &path) {
    OPENFILENAME *ofn = d->ofn;
    // The nul needs room too, and the offsets stored below are 16-bit, hence the second bound.
    // Nothing in the program's structure has changed when this answers false.
    if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile || path.size() > 0xFFFF) return false;
    memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    size_t nameAt = path.rfind('/') + 1;
    ofn->nFileOffset = (WORD)nameAt;
    size_t dot = path.rfind('.');
    // The dot must come after the name's first character, so a dot in a folder name or at the
    // start of the name marks no extension. "/tmp/a.txt" has its name at 5 and its extension at 7;
    // "/tmp/.x" gets 0.
    ofn->nFileExtension = dot != std::string::npos && dot > nameAt ? (WORD)(dot + 1) : 0;
    // The structure counts types from 1.
    ofn->nFilterIndex = (DWORD)d->type + 1;
    if (IsDlgButtonChecked(dlg, CDLG_READ_ONLY) == BST_CHECKED)
        ofn->Flags |= OFN_READONLY;
    else
        ofn->Flags &= ~OFN_READONLY;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        std::string title = path.substr(nameAt);
        // A title too long for its buffer is cut, unlike the full path, where too little room is a
        // failure.
        size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return true;
}

// Decides what the typed text means, in this order: a pattern refilters the list, a folder is
// entered, and anything else is a file name to check. The dialog stays open on each return except
// the one for a buffer that is too small.
void TryAccept(HWND dlg, FileDialog *d) {
    OPENFILENAME *ofn = d->ofn;
    std::string text = Trim(ItemText(dlg, CDLG_FILE_NAME));
    if (text.empty()) {
        // With no name typed, the selected file is taken; with no selection either, nothing
        // happens.
        LRESULT sel = SendDlgItemMessage(dlg, CDLG_FILE_LIST, LB_GETCURSEL, 0, 0);
        if (sel < 0) return;
        text = ListText(dlg, CDLG_FILE_LIST, (int)sel);
    }
    if (HasWildcard(text)) {
        d->typedPatterns = SplitPatterns(text);
        FillLists(dlg, d);
        return;
    }
    std::string path = text[0] == '/' ? text : Join(d->folder, text);
    if (IsFolder(path)) {
        SetDlgItemText(dlg, CDLG_FILE_NAME, "");
        // The pattern typed earlier gives way to the chosen type's patterns before the new folder
        // is listed.
        d->typedPatterns.clear();
        ChangeFolder(dlg, d, path);
        return;
    }
    if (!IsFolder(FolderOf(path))) {
        Warn(dlg, path + "\nThe folder does not exist.\nCheck the name and try again.");
        return;
    }
    std::string name = path.substr(path.rfind('/') + 1);
    // The default extension is added to names without a dot: "report" with "txt" becomes
    // "report.txt". When opening, an existing file without an extension keeps its name.
    if (ofn->lpstrDefExt && ofn->lpstrDefExt[0] && name.find('.') == std::string::npos &&
        (d->save || !Exists(path)))
        path += std::string(".") + ofn->lpstrDefExt;
    // Tested after the extension was added, so the checks below concern the final name.
    bool exists = Exists(path);
    if (!d->save && (ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
        Warn(dlg, path + "\nThe file does not exist.\nCheck the name and try again.");
        return;
    }
    // Filled before the hook is called, because the hook is handed the structure and reads the
    // candidate name from it.
    if (!FillResult(dlg, d, path)) {
        g_lastError = FNERR_BUFFERTOOSMALL;
        d->failed = true;
        EndDialog(dlg, 0);
        return;
    }
    // The program's check comes before the question, so a name it refuses
    // is never offered for replacing.
    if (CallHook(dlg, d, d->nameOkMessage, 0, (LPARAM)ofn)) return;
    if (d->save && (ofn->Flags & OFN_OVERWRITEPROMPT) && exists) {
        std::string caption;
        std::string q = path + " already exists.\nDo you want to replace it?";
        if (MessageBox(dlg, q.c_str(), Caption(dlg, &caption), MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
    }
    // Without this flag the whole process moves to the chosen folder, which changes what relative
    // paths mean elsewhere in the program.
    if (!(ofn->Flags & OFN_NOCHANGEDIR)) {
        if (chdir(FolderOf(path).c_str()) != 0) {
            // The name stands; only the current folder stays where it was.
        }
    }
    EndDialog(dlg, IDOK);
}

void InitDialog(HWND dlg, FileDialog *d) {
    OPENFILENAME *ofn = d->ofn;
    if (ofn->lpstrTitle)
        SetWindowText(dlg, ofn->lpstrTitle);
    else
        SetWindowText(dlg, d->save ? "Save As" : "Open");
    if (ofn->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dlg, CDLG_READ_ONLY), SW_HIDE);
    CheckDlgButton(dlg, CDLG_READ_ONLY, (ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    for (const std::string &desc : d->descriptions)
        SendDlgItemMessage(dlg, CDLG_FILE_TYPES, CB_ADDSTRING, 0, (LPARAM)desc.c_str());
    // Works because the types were added in the order of descriptions, so type is also the combo's
    // row.
    SendDlgItemMessage(dlg, CDLG_FILE_TYPES, CB_SETCURSEL, (WPARAM)d->type, 0);
    SetDlgItemText(dlg, CDLG_FILE_NAME, d->initialName.c_str());
    FillLists(dlg, d);
}

INT_PTR FileDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    FileDialog *d = DialogRecordFor(g_dialogs, dlg, msg, lp);
    if (!d) return FALSE;
    if (msg == WM_INITDIALOG) {
        // The controls are filled before the hook sees WM_INITDIALOG, so it can read or change
        // them.
        InitDialog(dlg, d);
        if (d->ofn->Flags & OFN_ENABLEHOOK)
            return CallHook(dlg, d, WM_INITDIALOG, wp, (LPARAM)d->ofn) ? TRUE : FALSE;
        return TRUE;
    }
    // The hook sees each later message first, and a nonzero answer keeps the dialog from acting on
    // it.
    if (CallHook(dlg, d, msg, wp, lp)) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wp), code = HIWORD(wp);
    switch (id) {
    case IDOK: TryAccept(dlg, d); return TRUE;
    case IDCANCEL: EndDialog(dlg, 0); return TRUE;
    case CDLG_FILE_LIST:
        if (code == LBN_SELCHANGE) {
            LRESULT sel = SendDlgItemMessage(dlg, CDLG_FILE_LIST, LB_GETCURSEL, 0, 0);
            if (sel >= 0)
                SetDlgItemText(dlg, CDLG_FILE_NAME,
                               ListText(dlg, CDLG_FILE_LIST, (int)sel).c_str());
            // Sent after the name box was updated, so the hook finds the new name there.
            CallHook(dlg, d, d->selChangeMessage, CDLG_FILE_LIST, MAKELPARAM(sel, CD_LBSELCHANGE));
        } else if (code == LBN_DBLCLK) {
            TryAccept(dlg, d);
        }
        return TRUE;
    case CDLG_FOLDER_LIST:
        if (code == LBN_DBLCLK) {
            LRESULT sel = SendDlgItemMessage(dlg, CDLG_FOLDER_LIST, LB_GETCURSEL, 0, 0);
            if (sel >= 0)
                ChangeFolder(dlg, d, Join(d->folder, ListText(dlg, CDLG_FOLDER_LIST, (int)sel)));
        }
        return TRUE;
    case CDLG_FILE_TYPES:
        if (code == CBN_SELCHANGE) {
            LRESULT sel = SendDlgItemMessage(dlg, CDLG_FILE_TYPES, CB_GETCURSEL, 0, 0);
            if (sel >= 0) {
                d->type = (int)sel;
                // Choosing a type cancels a pattern typed as the name, which would otherwise still
                // take precedence.
                d->typedPatterns.clear();
                FillLists(dlg, d);
            }
            CallHook(dlg, d, d->selChangeMessage, CDLG_FILE_TYPES, MAKELPARAM(sel, CD_LBSELCHANGE));
        }
        return TRUE;
    case CDLG_PLACES:
        if (code == CBN_SELCHANGE) {
            LRESULT sel = SendDlgItemMessage(dlg, CDLG_PLACES, CB_GETCURSEL, 0, 0);
            // No selection and a failed length query both end up as a negative n, and the folder
            // stays unchanged.
            LRESULT n = sel >= 0
                            ? SendDlgItemMessage(dlg, CDLG_PLACES, CB_GETLBTEXTLEN, (WPARAM)sel, 0)
                            : -1;
            if (n >= 0) {
                std::string place((size_t)n + 1, '\0');
                SendDlgItemMessage(dlg, CDLG_PLACES, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)&place[0]);
                place.resize(strlen(place.c_str()));
                ChangeFolder(dlg, d, place);
            }
        }
        return TRUE;
    default: return FALSE;
    }
}

std::string CurrentFolder() {
    // With a null buffer getcwd allocates one of the needed size. On failure it gives null, the
    // root is used instead, and free accepts the null.
    char *cwd = getcwd(nullptr, 0);
    std::string r = cwd ? cwd : "/";
    free(cwd);
    return r;
}

// Checks the structure, finds the template, prepares the record and runs the dialog. FALSE with an
// error of 0 means the user cancelled; the failures set g_lastError before returning.
BOOL RunFileDialog(OPENFILENAME *ofn, bool save) {
    g_lastError = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
        g_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    const DialogTemplate *tpl;
    HINSTANCE instance = nullptr;
    if (ofn->Flags & OFN_ENABLETEMPLATE) {
        if (!ofn->lpTemplateName) {
            g_lastError = CDERR_NOTEMPLATE;
            return FALSE;
        }
        instance = ofn->hInstance;
        tpl = ResourceFindDialog(instance, ofn->lpTemplateName);
    } else {
        tpl = ResourceFindDialog(nullptr, CDLG_FILE_DIALOG_TEMPLATE);
    }
    if (!tpl) {
        g_lastError = CDERR_FINDRESFAILURE;
        return FALSE;
    }

    FileDialog d;
    d.ofn = ofn;
    d.save = save;
    ParseFilter(&d);
    // The index counts from 1; zero or a number beyond the list leaves the first type chosen.
    if (ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= d.descriptions.size())
        d.type = (int)ofn->nFilterIndex - 1;
    d.folder = ofn->lpstrInitialDir && IsFolder(ofn->lpstrInitialDir) ? ofn->lpstrInitialDir
                                                                      : CurrentFolder();
    if (ofn->lpstrFile && ofn->nMaxFile > 0) {
        // The length is bounded by the buffer size, so a buffer without a nul is not read past its
        // end.
        std::string initial(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
        if (HasWildcard(initial)) {
            d.typedPatterns = SplitPatterns(initial);
        } else if (initial.find('/') != std::string::npos && IsFolder(FolderOf(initial))) {
            // A folder in the initial name wins over the initial folder set above. If that folder
            // does not exist, the whole text stays in the name box.
            d.folder = FolderOf(initial);
            d.initialName = initial.substr(initial.rfind('/') + 1);
        } else {
            d.initialName = initial;
        }
    }
    // A relative start folder becomes absolute here, so the places can lead up to the root.
    d.folder = Canonical(d.folder);
    // The hook recognises these two events by registered message numbers, which are looked up by
    // name at run time.
    d.selChangeMessage = RegisterWindowMessage(LBSELCHSTRING);
    d.nameOkMessage = RegisterWindowMessage(FILEOKSTRING);

    INT_PTR r = DialogBoxIndirectParam(instance, tpl, ofn->hwndOwner, FileDialogProc, (LPARAM)&d);
    if (r == -1) {
        g_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // IDOK alone counts as acceptance; closing with 0, by cancelling or by a buffer that is too
    // small, gives FALSE.
    return r == IDOK && !d.failed ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME *ofn) { return RunFileDialog(ofn, false); }

BOOL GetSaveFileName(OPENFILENAME *ofn) { return RunFileDialog(ofn, true); }

DWORD CommDlgExtendedError() { return g_lastError; }
