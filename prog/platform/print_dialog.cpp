// The print dialog: where the document goes (a PDF file, or a printer of
// the system's print service when it has one) and the page's orientation;
// it answers a printer DC for that setup.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/dialog_record.h"
#include "platform/message_box.h"
#include "platform/print_spool.h"
#include "platform/printer.h"
#include "platform/resources.h"

namespace {

// Shared by PrintDlg and the dialog procedure. It lives on PrintDlg's stack, which is enough
// because the dialog is modal.
struct PrintDialog {
    PRINTDLG *pd;
    std::vector<std::string> printers;  // empty: only a file can be chosen
    std::string defaultFile;
    PrinterSetup setup;  // the choice, filled on OK
};

std::map<HWND, PrintDialog *> g_dialogs;

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The buffer has one byte more than the reported length, for the terminator. The string is then
// cut at the first NUL, so no padding stays in it.
std::string ItemText(HWND dlg, int id) {
    int n = GetWindowTextLength(GetDlgItem(dlg, id));
    std::string s((size_t)(n > 0 ? n : 0) + 1, '\0');
    GetDlgItemText(dlg, id, &s[0], (int)s.size());
    s.resize(strlen(s.c_str()));
    return s;
}

std::string CurrentFolder() {
    // With a null buffer getcwd allocates the result itself, so it has to be freed; freeing null
    // after a failure does nothing.
    char *cwd = getcwd(nullptr, 0);
    std::string r = cwd ? cwd : "/";
    free(cwd);
    return r;
}

// "/a/b.pdf" gives "/a", "/b.pdf" gives "/", and "b.pdf" gives ".".
std::string FolderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string DefaultFile() {
    const char *home = getenv("HOME");
    // HOME counts only when it is an absolute path; otherwise the current folder is used.
    std::string folder = home && home[0] == '/' ? home : CurrentFolder();
    return folder == "/" ? "/print.pdf" : folder + "/print.pdf";
}

bool ToPrinter(HWND dlg) { return IsDlgButtonChecked(dlg, CDLG_PRINT_TO_PRINTER) == BST_CHECKED; }

// Leaves enabled only the control that belongs to the chosen destination, so it must run again
// after each change of the radio buttons.
void EnableDestination(HWND dlg, PrintDialog *d) {
    bool printer = ToPrinter(dlg);
    EnableWindow(GetDlgItem(dlg, CDLG_PRINT_FILE_NAME), !printer);
    EnableWindow(GetDlgItem(dlg, CDLG_PRINT_PRINTERS), printer && !d->printers.empty());
}

void Warn(HWND dlg, const std::string &text) {
    MessageBox(dlg, text.c_str(), "Print", MB_OK | MB_ICONWARNING);
}

// The file to write, checked as a Save dialog would; empty when the user
// must correct it first.
std::string CheckedFile(HWND dlg) {
    std::string text = Trim(ItemText(dlg, CDLG_PRINT_FILE_NAME));
    if (text.empty()) {
        Warn(dlg, "Enter the name of the PDF file to print to.");
        return "";
    }
    // A relative name is taken from the current folder, so the checks below and the path handed on
    // refer to the same absolute place.
    std::string path = text[0] == '/' ? text : CurrentFolder() + "/" + text;
    struct stat st;
    // The folder has to exist already; nothing here creates it.
    if (stat(FolderOf(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Warn(dlg, path + "\nThe folder does not exist.\nCheck the name and try again.");
        return "";
    }
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            Warn(dlg, path + "\nThis is a folder.\nEnter the name of a file.");
            return "";
        }
        std::string q = path + " already exists.\nDo you want to replace it?";
        // Any answer but Yes counts as a refusal and gives the empty string, which keeps the
        // dialog open.
        if (MessageBox(dlg, q.c_str(), "Print", MB_YESNO | MB_ICONWARNING) != IDYES) return "";
    }
    return path;
}

void TryAccept(HWND dlg, PrintDialog *d) {
    // Filled locally and copied to the record only once everything has passed, so a refused
    // attempt leaves d->setup as it was.
    PrinterSetup setup;
    if (ToPrinter(dlg)) {
        LRESULT sel = SendDlgItemMessage(dlg, CDLG_PRINT_PRINTERS, CB_GETCURSEL, 0, 0);
        // With nothing selected the answer is CB_ERR, which is negative. The position indexes
        // printers directly, so the list must keep the order in which InitDialog added the names.
        if (sel < 0 || sel >= (LRESULT)d->printers.size()) {
            Warn(dlg, "Choose a printer.");
            return;
        }
        setup.printer = d->printers[(size_t)sel];
    } else {
        // Only one of printer and outputPath is ever filled, and that tells the two destinations
        // apart.
        setup.outputPath = CheckedFile(dlg);
        if (setup.outputPath.empty()) return;
    }
    setup.landscape = IsDlgButtonChecked(dlg, CDLG_PRINT_LANDSCAPE) == BST_CHECKED;
    d->setup = setup;
    EndDialog(dlg, IDOK);
}

void InitDialog(HWND dlg, PrintDialog *d) {
    SetDlgItemText(dlg, CDLG_PRINT_FILE_NAME, d->defaultFile.c_str());
    for (const std::string &p : d->printers)
        SendDlgItemMessage(dlg, CDLG_PRINT_PRINTERS, CB_ADDSTRING, 0, (LPARAM)p.c_str());
    bool printer = !d->printers.empty();
    // Position 0 is the default printer when there is one, because PrintSpoolPrinters puts it
    // first.
    if (printer) SendDlgItemMessage(dlg, CDLG_PRINT_PRINTERS, CB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dlg, CDLG_PRINT_TO_PRINTER), printer);
    // With a printer at hand the default destination is the default printer.
    CheckRadioButton(dlg, CDLG_PRINT_TO_FILE, CDLG_PRINT_TO_PRINTER,
                     printer ? CDLG_PRINT_TO_PRINTER : CDLG_PRINT_TO_FILE);
    CheckRadioButton(dlg, CDLG_PRINT_PORTRAIT, CDLG_PRINT_LANDSCAPE, CDLG_PRINT_PORTRAIT);
    // Reads the radio buttons, so it has to follow the calls that set them.
    EnableDestination(dlg, d);
}

INT_PTR PrintDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    PrintDialog *d = DialogRecordFor(g_dialogs, dlg, msg, lp);
    // Messages that arrive while the window has no record are left to the default handling.
    if (!d) return FALSE;
    if (msg == WM_INITDIALOG) {
        InitDialog(dlg, d);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wp)) {
    // TRUE says the command was handled, even when TryAccept refused it. The dialog ends only
    // through EndDialog.
    case IDOK: TryAccept(dlg, d); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case CDLG_PRINT_TO_FILE:
    case CDLG_PRINT_TO_PRINTER:
        if (HIWORD(wp) == BN_CLICKED) EnableDestination(dlg, d);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

BOOL PrintDlg(PRINTDLG *pd) {
    // The size field must match exactly, which catches a structure the caller did not set up.
    if (!pd || pd->lStructSize != sizeof(PRINTDLG)) return FALSE;
    const DialogTemplate *tpl = ResourceFindDialog(nullptr, CDLG_PRINT_DIALOG_TEMPLATE);
    if (!tpl) return FALSE;
    PrintDialog d;
    d.pd = pd;
    // A printer is offered only with `lp` to hand the job to, and only
    // the destinations the service names: the setup needs a name.
    if (PrintSpoolAvailable()) d.printers = PrintSpoolPrinters(nullptr);
    d.defaultFile = DefaultFile();
    // Returns only when the dialog has ended, with d.setup filled if the answer is IDOK.
    // Cancelling or failing to open leaves the caller's structure untouched.
    INT_PTR r = DialogBoxIndirectParam(nullptr, tpl, pd->hwndOwner, PrintDialogProc, (LPARAM)&d);
    if (r != IDOK) return FALSE;
    pd->nCopies = 1;
    // Cleared first, so a caller who did not ask for a DC finds null and not an old value.
    pd->hDC = nullptr;
    if (pd->Flags & PD_RETURNDC) {
        pd->hDC = PrinterDcCreate(d.setup);
        if (!pd->hDC) {
            MessageBox(pd->hwndOwner, "There is not enough memory for the printed page.", "Print",
                       MB_OK | MB_ICONERROR);
            return FALSE;
        }
    }
    return TRUE;
}
