/*
 * Edits the caller's ImportTemplate in place through a modal dialog. WM_INITDIALOG keeps the
 * template's pointer in DWLP_USER and fills the controls from it; later commands fetch it from
 * there. Survey, Preview, Save and OK read the controls back with ImportDlgReadFields, so edits
 * can reach the template before OK, and Cancel does not undo them. The data type travels as a list
 * index, which ImportTypeEntry and ImportEntryType translate in both directions.
 */
#include "formats/import_dialog.h"
#include "formats/read_out_of_memory.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dlgdefs.h"
#include "formats/image_stack.h"
#include "formats/import_preview_dialog.h"
#include "formats/import_template_file.h"
#include "formats/raw_import.h"
#include "globals.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "platform/user.h"
#include "scene/dialog_fields.h"
#include "scene/remembered_dirs.h"

namespace {

const char *const Caption = "Import Data";
// The position in this list is the entry number that ImportTypeEntry, ImportEntryType and
// EnableSwapForEntry work with. A change of order or length must be made in those three and in
// kTypeEntryCount as well.
const char *const TypeNames[] = {"Signed Byte",    "Unsigned Byte", "Signed Short",
                                 "Unsigned Short", "Signed Long",   "Unsigned Long",
                                 "Float",          "Double",        "ASCII"};
const int kTypeEntryCount = 9;
const char *templateFilter = "";

// Null until WM_INITDIALOG has stored the pointer, so ImportDlgProc tests the result before it
// acts on a command.
ImportTemplate *TemplateOf(HWND dialog) {
    return reinterpret_cast<ImportTemplate *>(GetWindowLongPtr(dialog, DWLP_USER));
}

// At most 63 characters of the item, as the fields were always read.
void FieldText(HWND dialog, int id, char (&text)[64]) {
    // An item that gives no text leaves an empty string, which then fails to scan as a number.
    text[0] = '\0';
    GetDlgItemText(dialog, id, text, sizeof text);
}

// The leading decimal integer of the text, as "%d" would scan it, but a
// number beyond [low, high] does not scan (it would wrap or be undefined).
bool ScanInteger(const char *text, long long low, long long high, long long *out) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    // Steps over one sign at most, so "-" and "+-5" fail the digit test. Text after the number is
    // ignored: "12 rows" reads as 12.
    const char *digits = text + (*text == '+' || *text == '-');
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    // strtoll sets errno on overflow but does not clear it on success; a stale ERANGE would refuse
    // a good number.
    errno = 0;
    char *end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (errno == ERANGE || value < low || value > high) return false;
    *out = value;
    return true;
}

// The leading number as "%f" scans it; an infinity or NaN would make the
// mapping of every voxel meaningless, so it does not count as a number.
bool ScanFloat(const char *text, float *out) {
    float value = 0.0f;
    if (std::sscanf(text, "%f", &value) != 1 || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// The field is stored only on success, so a refused text leaves the template's earlier value. With
// low 0, "-1" is refused; "3000000000" is refused for every field, being above INT32_MAX.
bool ReadIntegerField(HWND dialog, int id, long long low, int32_t *field) {
    char text[64];
    FieldText(dialog, id, text);
    long long value = 0;
    if (!ScanInteger(text, low, INT32_MAX, &value)) return false;
    *field = static_cast<int32_t>(value);
    return true;
}

bool ReadFloatField(HWND dialog, int id, float *field) {
    char text[64];
    FieldText(dialog, id, text);
    return ScanFloat(text, field);
}

// Zero or a negative number shows as an empty edit. An empty edit does not scan, so a dimension
// not yet known must be typed in before OK succeeds.
void ShowInteger(HWND dialog, int id, int32_t value) {
    if (value > 0)
        SetDlgItemInt(dialog, id, static_cast<UINT>(value), FALSE);
    else
        SetDlgItemText(dialog, id, "");
}

// Swapping means nothing for single bytes and for text.
void EnableSwapForEntry(HWND dialog, LRESULT entry) {
    // Entries 2 to 7 are the types of more than one byte. No selection (CB_ERR) leaves the box
    // enabled. Disabling does not clear the tick, so it is still there when the user returns to a
    // wider type.
    bool swappable = entry == CB_ERR || (entry >= 2 && entry <= 7);
    EnableWindow(GetDlgItem(dialog, IDC_IMPORT_SWAP), swappable ? TRUE : FALSE);
}

// Selecting the whole text lets the next keystroke replace the old number.
void FocusWhole(HWND dialog, int id) {
    HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
}

// The edit the user is sent back to: Layers, unless it is fixed by the
// number of files of a stack.
int FirstDimensionEdit(const ImportTemplate *t) {
    return t->WholeVolume ? IDC_IMPORT_LAYERS : IDC_IMPORT_ROWS;
}

void FillDialog(HWND dialog, const ImportTemplate *t) {
    ShowInteger(dialog, IDC_IMPORT_COLUMNS, t->Nx);
    ShowInteger(dialog, IDC_IMPORT_ROWS, t->Ny);
    ShowInteger(dialog, IDC_IMPORT_LAYERS, t->Nz);
    CheckDlgButton(dialog, IDC_IMPORT_SWAP, t->ByteSwap ? BST_CHECKED : BST_UNCHECKED);
    HWND list = GetDlgItem(dialog, IDC_IMPORT_TYPE);
    for (const char *name : TypeNames)
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The names must be in the list before this, since CB_SETCURSEL can only select an entry that
    // exists.
    int entry = ImportTypeEntry(t->Type, t->Signed);
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the swap box has to be set here for the first entry.
    EnableSwapForEntry(dialog, entry);
    DlgSetItemFloat(dialog, IDC_IMPORT_MIN, t->Min, "%g");
    DlgSetItemFloat(dialog, IDC_IMPORT_MAX, t->Max, "%g");
    char skip[32];
    std::snprintf(skip, sizeof skip, "%u", static_cast<unsigned>(t->Offset));
    SetDlgItemText(dialog, IDC_IMPORT_SKIP, skip);
    SetDlgItemText(dialog, IDC_IMPORT_FILENAME, t->Name ? t->Name : "");
    // In a stack, the layer count is the number of files and not the user's to change. The
    // disabled edit keeps its text, and ImportDlgReadFields still reads Nz from it.
    if (!t->WholeVolume) {
        DlgDisableItem(dialog, IDC_IMPORT_LAYERS);
        DlgDisableItem(dialog, IDC_IMPORT_SAVE);
    }
    FocusWhole(dialog, FirstDimensionEdit(t));
}

// The fields read into the template and the dimensions checked; on failure
// the user is told and sent back to the dimensions.
bool ReadAndCheck(HWND dialog, ImportTemplate *t) {
    // The order matters: ImportTemplateValid judges the template, so the edits have to be stored
    // in it first.
    if (ImportDlgReadFields(dialog, t) && ImportTemplateValid(t)) return true;
    MessageBox(dialog, "The dimensions entered are invalid.", Caption, MB_OK | MB_ICONWARNING);
    FocusWhole(dialog, FirstDimensionEdit(t));
    return false;
}

void Survey(HWND dialog, ImportTemplate *t) {
    if (!ReadAndCheck(dialog, t)) return;
    // Without this the range would stay as it was, looking surveyed.
    if (!ImportSurvey(t)) {
        MessageBox(dialog, "The file could not be opened, so its range could not be surveyed.",
                   Caption, MB_OK | MB_ICONWARNING);
        return;
    }
    // The edits must show the new range, because the next ImportDlgReadFields takes Min and Max
    // from them and would otherwise put the old range back.
    DlgSetItemFloat(dialog, IDC_IMPORT_MIN, t->Min, "%f");
    DlgSetItemFloat(dialog, IDC_IMPORT_MAX, t->Max, "%f");
    if (!t->WholeVolume)
        MessageBox(dialog,
                   "The survey function only scanned one slice of the volume.  If other slices "
                   "contain values "
                   "outside this range, you may need to adjust the minimum and maximum manually.",
                   Caption, MB_OK | MB_ICONINFORMATION);
}

void Preview(HWND dialog, ImportTemplate *t) {
    if (!ReadAndCheck(dialog, t)) return;
    // The preview works on the same template, not a copy. It is modal and disables this dialog, so
    // the fields cannot change while layers are being read.
    DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_PREVIEW_IMPORT), dialog,
                   DialogCatchingOutOfMemory<PreviewImportDlgProc>, reinterpret_cast<LPARAM>(t));
}

void SaveTemplate(HWND dialog, ImportTemplate *t) {
    // Serves both ways: the file dialog starts with this pattern as the name and overwrites it
    // with the chosen path.
    char path[512] = "*.IMP";
    OPENFILENAME ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.hInstance = AppInstance;
    ofn.lpstrFilter = templateFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrInitialDir = VolumeDirGet();
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    // A cancelled file dialog returns before the fields are read, so the template is untouched.
    if (!GetSaveFileName(&ofn)) return;
    // The result is not tested, so a description can be saved before its dimensions are valid.
    // From the first field that does not scan onwards, the template's earlier values are written.
    ImportDlgReadFields(dialog, t);
    // A description the user believes saved must not be lost unnoticed.
    if (ImportTemplateWrite(t, path) != 0)
        MessageBox(dialog, "The template file could not be written.", Caption,
                   MB_OK | MB_ICONWARNING);
}

}  // namespace

int ImportDescribeInDialog(ImportTemplate *t) {
    INT_PTR result =
        DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_IMPORT_DATA), FrameWindow,
                       DialogCatchingOutOfMemory<ImportDlgProc>, reinterpret_cast<LPARAM>(t));
    // Only 1 counts as OK. DialogBoxParam returns -1 when the dialog cannot be created, and that
    // is treated like Cancel.
    return result == 1;
}

void ImportDialogSetTemplateFilter(const char *filter) { templateFilter = filter ? filter : ""; }

// Signedness chooses between the two entries of an integer type: ImportShort with isSigned 0 gives
// 3. It is ignored for float, double and ASCII, and an unknown type shows as unsigned byte.
int ImportTypeEntry(int type, int isSigned) {
    switch (type) {
    case ImportByte: return isSigned ? 0 : 1;
    case ImportShort: return isSigned ? 2 : 3;
    case ImportLong: return isSigned ? 4 : 5;
    case ImportFloat: return 6;
    case ImportDouble: return 7;
    case ImportAscii: return 8;
    default: return 1;
    }
}

void ImportEntryType(int entry, ImportTemplate *t) {
    static const int32_t kTypes[kTypeEntryCount] = {ImportByte,  ImportByte,   ImportShort,
                                                    ImportShort, ImportLong,   ImportLong,
                                                    ImportFloat, ImportDouble, ImportAscii};
    // An entry outside the list leaves Type and Signed as they were.
    if (entry < 0 || entry >= kTypeEntryCount) return;
    t->Type = kTypes[entry];
    // Below 6, even entries are signed: 4 gives a signed long, 5 an unsigned one. Float, double
    // and ASCII are marked signed whatever their parity.
    t->Signed = entry >= 6 || entry % 2 == 0;
}

int ImportDlgReadFields(HWND dialog, ImportTemplate *t) {
    // Dimensions are accepted here over the whole int32_t range; whether they make sense is left
    // to ImportTemplateValid.
    if (!ReadIntegerField(dialog, IDC_IMPORT_COLUMNS, INT32_MIN, &t->Nx) ||
        !ReadIntegerField(dialog, IDC_IMPORT_ROWS, INT32_MIN, &t->Ny) ||
        !ReadIntegerField(dialog, IDC_IMPORT_LAYERS, INT32_MIN, &t->Nz) ||
        !ReadFloatField(dialog, IDC_IMPORT_MIN, &t->Min) ||
        !ReadFloatField(dialog, IDC_IMPORT_MAX, &t->Max) ||
        // A negative count of bytes to skip would seek before the file.
        !ReadIntegerField(dialog, IDC_IMPORT_SKIP, 0, &t->Offset))
        return 0;
    t->ByteSwap = IsDlgButtonChecked(dialog, IDC_IMPORT_SWAP) == BST_CHECKED;
    LRESULT entry = SendDlgItemMessage(dialog, IDC_IMPORT_TYPE, CB_GETCURSEL, 0, 0);
    // With nothing selected, the template keeps its type and signedness.
    if (entry != CB_ERR) ImportEntryType(static_cast<int>(entry), t);
    return 1;
}

INT_PTR ImportDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        ImportTemplate *t = reinterpret_cast<ImportTemplate *>(lParam);
        if (!t) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        FillDialog(dialog, t);
        // FALSE because FillDialog has already set the focus; TRUE would let the system move it to
        // the first control.
        return FALSE;
    }
    case WM_COMMAND: {
        ImportTemplate *t = TemplateOf(dialog);
        if (!t) return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            // When the check fails the dialog stays open, so the user can correct the entry.
            if (ReadAndCheck(dialog, t)) EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_IMPORT_TYPE:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                EnableSwapForEntry(dialog,
                                   SendDlgItemMessage(dialog, IDC_IMPORT_TYPE, CB_GETCURSEL, 0, 0));
            return TRUE;
        case IDC_IMPORT_SURVEY: Survey(dialog, t); return TRUE;
        case IDC_IMPORT_PREVIEW: Preview(dialog, t); return TRUE;
        case IDC_IMPORT_SAVE: SaveTemplate(dialog, t); return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}
