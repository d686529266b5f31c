/*
 * Fills a dialog with the program version and facts about the system and display, and saves those
 * rows as text. SupportInit gathers the facts once, when the dialog opens, and puts them in its
 * controls. Saving reads the controls back instead of querying the system again, so SupportInit
 * must run first for the file to hold the facts.
 */
#include "ui/support_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error_box.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/commdlg.h"
#include "platform/gdi.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "ui/dialog_run.h"

namespace {

// Each word carries its own leading space, so it can be appended without a separator.
struct CapWord {
    DWORD Bit;
    const char *Word;
};
const CapWord kCapWords[] = {
    {RC_BITBLT, " BITBLT"},         {RC_DI_BITMAP, " DI_BITMAP"},   {RC_PALETTE, " PALETTE"},
    {RC_STRETCHBLT, " STRETCHBLT"}, {RC_STRETCHDIB, " STRETCHDIB"}, {RC_BITMAP64, " BITMAP64"},
};

// Paired by index with kRowValues; a new row needs an entry in both and a higher bound in
// SupportWriteFile's loop.
const int kRowLabels[] = {IDC_SUPPORT_VERSION_LABEL, IDC_SUPPORT_OS_LABEL,
                          IDC_SUPPORT_VIDEO_MODE_LABEL, IDC_SUPPORT_VIDEO_CAPS_LABEL};
const int kRowValues[] = {IDC_SUPPORT_VERSION, IDC_SUPPORT_OS, IDC_SUPPORT_VIDEO_MODE,
                          IDC_SUPPORT_VIDEO_CAPS};

}  // namespace

std::string SupportVersionLine() { return "1.0.0.0 (May 18 1994)"; }

std::string SupportVideoCapsText(const SystemFacts &facts) {
    char text[128];
    // The casts match %08x; three eight-digit numbers make 51 characters, well inside the buffer.
    snprintf(text, sizeof text, "[ver 0x%08x][text 0x%08x]\r\n[cap 0x%08x]",
             (unsigned)facts.driverVersion, (unsigned)facts.textCaps, (unsigned)facts.rasterCaps);
    std::string out = text;
    // Words follow table order: RC_PALETTE and RC_BITBLT together append " BITBLT PALETTE".
    for (const CapWord &c : kCapWords)
        if (facts.rasterCaps & c.Bit) out += c.Word;
    return out;
}

void SupportInit(HWND dialog) {
    SystemFacts facts;
    SystemFactsGet(&facts);
    SetDlgItemText(dialog, IDC_SUPPORT_VERSION, SupportVersionLine().c_str());
    SetDlgItemText(dialog, IDC_SUPPORT_OS, SystemFactsOsLine(facts).c_str());
    SetDlgItemText(dialog, IDC_SUPPORT_VIDEO_MODE, SystemFactsVideoLine(facts).c_str());
    SetDlgItemText(dialog, IDC_SUPPORT_VIDEO_CAPS, SupportVideoCapsText(facts).c_str());
}

int SupportWriteFile(HWND dialog, const char *path) {
    FILE *f = fopen(path, "w");
    if (!f) {
        MessageBox(dialog, "Unable to create configuration save file.", nullptr,
                   MB_OK | MB_ICONERROR);
        return 0;
    }
    fprintf(f, "Haldrune Tesmar\n");
    fprintf(f, "%s %s\n\n", "1.00", "May 18 1994");
    fprintf(f, "Technical Support Configuration Information\n");
    fprintf(f, "%s\n\n", std::string(79, '=').c_str());
    for (int i = 0; i < 4; i++) {
        // Longer texts are cut to 63 and 511 characters.
        char label[64] = "", value[512] = "";
        GetDlgItemText(dialog, kRowLabels[i], label, sizeof label);
        GetDlgItemText(dialog, kRowValues[i], value, sizeof value);
        fprintf(f, "%s\n%s\n\n", label, value);
    }
    // Output is buffered, so a full disk may show only at the flush; ferror also catches failures
    // of the earlier fprintf calls.
    bool ok = fflush(f) == 0 && !ferror(f);
    // The file is closed even after a failed flush, and a failing close counts as a failed write.
    if (fclose(f) != 0) ok = false;
    if (!ok) {
        MessageBox(dialog, "Unable to create configuration save file.", nullptr,
                   MB_OK | MB_ICONERROR);
        return 0;
    }
    return 1;
}

int SupportSave(HWND dialog) {
    // The literal's implicit terminator supplies the second null that ends the filter list.
    static const char kFilter[] = "Text File (*.txt)\0*.txt\0";
    char path[260] = "";
    OPENFILENAME ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    const char *home = getenv("HOME");
    ofn.lpstrInitialDir = home && home[0] ? home : "/";
    ofn.lpstrTitle = "Save";
    // Browsing to another folder leaves the process's current directory as it was.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Cancel returns 0 without a message.
    if (!GetSaveFileName(&ofn)) return 0;
    return SupportWriteFile(dialog, path);
}

INT_PTR SupportDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: SupportInit(dialog); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: EndDialog(dialog, 1); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        // Saving leaves the dialog open, whatever its result.
        case IDC_SUPPORT_SAVE: SupportSave(dialog); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

void SupportDialogShow(HWND owner) {
    DialogRun(owner, DLG_SUPPORT_INFO, SupportDlgProc, 0, "Technical Support Information");
}
