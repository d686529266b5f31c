/*
 * Runs the dialog in which the user picks one dataset, variable or component of an HDF, netCDF or
 * AVS field file. On WM_INITDIALOG each format's procedure turns its entries into DatasetRow
 * values and hands them to DatasetDialogStart; later messages go to the shared
 * DatasetDialogMessage. The entries come from the file named by the creation parameter, or from a
 * pointer that a chooser sets just while its modal dialog runs. A dialog ends with the entry's
 * number counted from 1, or 0 for no choice.
 */
#include "formats/dataset_dialogs.h"

#include <cstdio>
#include <memory>
#include <string>

#include "netcdf.h"

#include "core/error_box.h"
#include "dlgdefs.h"
#include "formats/avs_field.h"
#include "formats/avs_field_header.h"
#include "formats/hdf_volume_read.h"
#include "formats/netcdf_read.h"
#include "formats/owned_file.h"
#include "formats/read_out_of_memory.h"
#include "globals.h"
#include "keyword.h"
#include "platform/controls.h"
#include "platform/resources.h"
#include "scene/keyword_table.h"

namespace {

// What the dialog shows for one entry; Problem, when set, is shown in a
// box (with ProblemCaption) when the entry is selected.
struct DatasetRow {
    std::string Label;
    // Kept as text because HDF rows get theirs ready-made from HdfDatasetSizeText, while SizeRow
    // formats numbers.
    std::string Width, Height, Depth, MegaVoxels, Type;
    // Both point to string literals, so a row can be moved or dropped without freeing them.
    const char *Problem = nullptr;
    const char *ProblemCaption = nullptr;
};

// Owned by the dialog through DWLP_USER from creation to its end.
struct DatasetDialogState {
    std::vector<DatasetRow> Rows;
};

// Multiplied as doubles, so large sizes do not overflow. 256 by 256 by 128 is 8388608 voxels and
// shows as "8.38861".
std::string MegaVoxelText(double width, double height, double depth) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", width * height * depth * 0.000001);
    return text;
}

// Makes a row without a Problem, for the formats whose entries have nothing to report. type must
// not be null, as it is copied into a string.
DatasetRow SizeRow(std::string label, long long width, long long height, long long depth,
                   const char *type) {
    DatasetRow r;
    r.Label = std::move(label);
    r.Width = std::to_string(width);
    r.Height = std::to_string(height);
    r.Depth = std::to_string(depth);
    r.MegaVoxels = MegaVoxelText(static_cast<double>(width), static_cast<double>(height),
                                 static_cast<double>(depth));
    r.Type = type;
    return r;
}

// Null until DatasetDialogStart has stored the state, and again after DatasetDialogEnd; callers
// must allow for both.
DatasetDialogState *StateOf(HWND dialog) {
    return reinterpret_cast<DatasetDialogState *>(GetWindowLongPtr(dialog, DWLP_USER));
}

void ShowRow(HWND dialog, int index, bool report) {
    DatasetDialogState *s = StateOf(dialog);
    // The list answers -1 when nothing is selected, and an empty list has no entry 0; either way
    // the fields stay as they are.
    if (!s || index < 0 || static_cast<size_t>(index) >= s->Rows.size()) return;
    const DatasetRow &r = s->Rows[static_cast<size_t>(index)];
    SetDlgItemText(dialog, IDC_DATASET_WIDTH, r.Width.c_str());
    SetDlgItemText(dialog, IDC_DATASET_HEIGHT, r.Height.c_str());
    SetDlgItemText(dialog, IDC_DATASET_DEPTH, r.Depth.c_str());
    SetDlgItemText(dialog, IDC_DATASET_MEGAVOXELS, r.MegaVoxels.c_str());
    SetDlgItemText(dialog, IDC_DATASET_TYPE, r.Type.c_str());
    // Comes last, so the fields already show the entry while the box is up.
    if (report && r.Problem) ErrorBox(r.Problem, r.ProblemCaption);
}

// Takes the rows over, fills the list and shows entry 0. The first entry's
// problem is told at once only when reportFirst is set.
void DatasetDialogStart(HWND dialog, std::vector<DatasetRow> rows, bool reportFirst) {
    DatasetDialogState *s = new DatasetDialogState;
    s->Rows = std::move(rows);
    // Must come before ShowRow, which finds the rows through this pointer.
    SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
    // ShowRow and the dialog's result both take the list's index as the row's index, so the list
    // box must keep the order of adding and not sort.
    for (const DatasetRow &r : s->Rows)
        SendDlgItemMessage(dialog, IDC_DATASET_LIST, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(r.Label.c_str()));
    SendDlgItemMessage(dialog, IDC_DATASET_LIST, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the first entry has to be shown by hand.
    ShowRow(dialog, 0, reportFirst);
}

void DatasetDialogEnd(HWND dialog, INT_PTR result) {
    delete StateOf(dialog);
    // Cleared before the dialog goes, so that the WM_DESTROY that follows finds null and does not
    // delete the rows a second time.
    SetWindowLongPtr(dialog, DWLP_USER, 0);
    EndDialog(dialog, result);
}

// The handling every dataset dialog shares once its rows are in place.
INT_PTR DatasetDialogMessage(HWND dialog, UINT msg, WPARAM wParam) {
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            LRESULT sel = SendDlgItemMessage(dialog, IDC_DATASET_LIST, LB_GETCURSEL, 0, 0);
            // Entry 0 ends the dialog with 1 and entry 4 with 5, which leaves 0 for Cancel. OK
            // with nothing selected counts as Cancel.
            DatasetDialogEnd(dialog, sel < 0 ? 0 : static_cast<INT_PTR>(sel) + 1);
            return TRUE;
        }
        case IDCANCEL: DatasetDialogEnd(dialog, 0); return TRUE;
        case IDC_DATASET_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                ShowRow(dialog,
                        static_cast<int>(
                            SendDlgItemMessage(dialog, IDC_DATASET_LIST, LB_GETCURSEL, 0, 0)),
                        true);
            return TRUE;
        default: return FALSE;
        }
    case WM_DESTROY:
        // A dialog destroyed without OK or Cancel still frees its rows.
        delete StateOf(dialog);
        SetWindowLongPtr(dialog, DWLP_USER, 0);
        // FALSE leaves the message to the dialog's default handling.
        return FALSE;
    default: return FALSE;
    }
}

// HDF ------------------------------------------------------------------

// The sets HdfChooseDataset hands to a dialog it runs for a reader, which
// has read them already.
const std::vector<HdfDatasetEntry> *kChooserSets = nullptr;

// The first problem found is kept: an entry with NumberType -1 and Rank 1 reports the number type.
// Its row is listed all the same, and OK still returns its number.
std::vector<DatasetRow> HdfRows(const std::vector<HdfDatasetEntry> &sets) {
    std::vector<DatasetRow> rows;
    for (const HdfDatasetEntry &e : sets) {
        DatasetRow r;
        r.Label = e.Label;
        const HdfSizeText t = HdfDatasetSizeText(e);
        r.Width = t.Width;
        r.Height = t.Height;
        r.Depth = t.Depth;
        r.MegaVoxels = t.MegaVoxels;
        r.ProblemCaption = "HDF Error";
        if (e.NumberType < 0)
            r.Problem = "Can't determine number type of file";
        else
            r.Type = HdfNumberTypeText(e.NumberType);
        // Two dimensions are enough to pass; 0 or 1 is refused.
        if (!r.Problem && e.Rank < 2) r.Problem = "Dataset is not 3D";
        // Looks at the first three dimensions at most, and stops at the first that is not
        // positive.
        for (int i = 0; i < e.Rank && i < 3 && !r.Problem; ++i)
            if (e.Dims[i] <= 0) r.Problem = "Dataset has bad dimensions";
        rows.push_back(std::move(r));
    }
    return rows;
}

// netCDF ---------------------------------------------------------------

const char *NcTypeText(int type) {
    switch (type) {
    case NC_BYTE:
    case NC_CHAR: return "byte";
    case NC_SHORT: return "short";
    case NC_LONG: return "long";
    case NC_FLOAT: return "float";
    case NC_DOUBLE: return "double";
    default: return "unknown";
    }
}

// The variables NcChooseVariable hands to a dialog it runs for a reader,
// which has listed them already.
const std::vector<NcVolumeEntry> *kChooserEntries = nullptr;

void NcEntryRows(const std::vector<NcVolumeEntry> &entries, std::vector<DatasetRow> *rows) {
    for (const NcVolumeEntry &e : entries)
        rows->push_back(SizeRow(e.Name, e.Nx, e.Ny, e.Nz, NcTypeText(e.Type)));
}

// 0 after the message when the file is damaged or has too few dimensions.
int NcRows(const char *path, std::vector<DatasetRow> *rows) {
    // The chooser's list wins even though NcChooseVariable passes a path too. It also skips the
    // check for three dimensions below.
    if (kChooserEntries) {
        NcEntryRows(*kChooserEntries, rows);
        return 1;
    }
    NcSurvey survey;
    if (!path || !NcSurveyRead(path, &survey)) return 0;
    if (survey.Dimensions < 3) {
        ErrorBox("netCDF file must have at least 3 dimensions", "netCDF Read");
        return 0;
    }
    NcEntryRows(survey.Entries, rows);
    return 1;
}

// AVS field ------------------------------------------------------------

// The header FieldChooseComponent hands to a dialog made without a path.
const FieldHeader *kChooserHeader = nullptr;

const char *FieldTypeText(int dataType) {
    switch (dataType) {
    case KwByte: return "byte";
    case KwShort: return "short";
    case KwLong: return "long";
    case KwFloat: return "float";
    case KwDouble: return "double";
    default: return "unknown";
    }
}

// All components share the field's size and type, so the rows differ in their labels alone. A
// component without a label is named by its index, such as "variable 2".
std::vector<DatasetRow> FieldRows(const FieldHeader &h) {
    std::vector<DatasetRow> rows;
    // The second bound keeps the index inside the fixed limit when Veclen is larger.
    for (int i = 0; i < h.Veclen && i < FIELD_MAX_COMPONENTS; ++i) {
        std::string label = h.Labels[i] ? h.Labels[i] : "variable " + std::to_string(i);
        rows.push_back(
            SizeRow(std::move(label), h.Dim1, h.Dim2, h.Dim3, FieldTypeText(h.DataType)));
    }
    return rows;
}

// Frees the header on every return, a failed read included. Copying is deleted because two owners
// would each call FieldHeaderFree on the same contents.
struct HeaderOwner {
    FieldHeader H;
    HeaderOwner() { FieldHeaderInit(&H); }
    ~HeaderOwner() { FieldHeaderFree(&H); }
    HeaderOwner(const HeaderOwner &) = delete;
    HeaderOwner &operator=(const HeaderOwner &) = delete;
};

// The rows of the field file at path; 0 after the message when it cannot
// be opened or is no field file.
int FieldFileRows(const char *path, std::vector<DatasetRow> *rows) {
    OwnedFile f(std::fopen(path, "rb"));
    if (!f) {
        const std::string text = std::string("Could not open ") + path;
        ErrorBox(text.c_str(), "FieldRead");
        return 0;
    }
    KeywordTableInit();
    // The rows copy the labels into strings of their own, so they outlast this header.
    HeaderOwner owner;
    if (!FieldHeaderRead(&owner.H, f.get())) return 0;
    *rows = FieldRows(owner.H);
    return 1;
}

}  // namespace

INT_PTR HdfDatasetDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        const char *path = reinterpret_cast<const char *>(lParam);
        HdfSurvey survey;
        // Sets from a chooser are used without reading the file again. With neither sets nor a
        // path the dialog opens with an empty list.
        if (kChooserSets) {
            survey.Sets = *kChooserSets;
        } else if (path && !HdfSurveyRead(path, &survey)) {
            // Ends the dialog directly, as there is no state to free yet.
            EndDialog(dialog, 0);
            return TRUE;
        }
        // Only HDF asks for the first entry's problem at once; the other two formats make rows
        // without problems.
        DatasetDialogStart(dialog, HdfRows(survey.Sets), true);
        return TRUE;
    }
    return DatasetDialogMessage(dialog, msg, wParam);
}

INT_PTR NcDatasetDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        const char *path = reinterpret_cast<const char *>(lParam);
        std::vector<DatasetRow> rows;
        if (!NcRows(path, &rows)) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        DatasetDialogStart(dialog, std::move(rows), false);
        return TRUE;
    }
    return DatasetDialogMessage(dialog, msg, wParam);
}

INT_PTR FieldDatasetDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        const char *path = reinterpret_cast<const char *>(lParam);
        std::vector<DatasetRow> rows;
        // Here the path comes first and the chooser's header serves only without one, the reverse
        // of the other two dialogs.
        if (path) {
            if (!FieldFileRows(path, &rows)) {
                EndDialog(dialog, 0);
                return TRUE;
            }
        } else if (kChooserHeader) {
            rows = FieldRows(*kChooserHeader);
        }
        DatasetDialogStart(dialog, std::move(rows), false);
        return TRUE;
    }
    return DatasetDialogMessage(dialog, msg, wParam);
}

int HdfChooseDataset(const char *path, const std::vector<HdfDatasetEntry> &sets) {
    // A bare pointer is enough because DialogBoxParam returns only once the dialog has closed. It
    // is cleared afterwards, or a later dialog opened by path would show these sets instead of its
    // file.
    kChooserSets = &sets;
    INT_PTR r = DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_SELECT_DATASET), FrameWindow,
                               DialogCatchingOutOfMemory<HdfDatasetDlgProc>,
                               reinterpret_cast<LPARAM>(path));
    kChooserSets = nullptr;
    return r < 0 ? 0 : static_cast<int>(r);
}

int NcChooseVariable(const char *path, const std::vector<NcVolumeEntry> &entries) {
    kChooserEntries = &entries;
    INT_PTR r =
        DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_SELECT_DATASET), FrameWindow,
                       DialogCatchingOutOfMemory<NcDatasetDlgProc>, reinterpret_cast<LPARAM>(path));
    kChooserEntries = nullptr;
    return r < 0 ? 0 : static_cast<int>(r);
}

int FieldChooseComponent(const FieldHeader *header) {
    kChooserHeader = header;
    INT_PTR r = DialogBoxParam(AppInstance, MAKEINTRESOURCE(DLG_SELECT_DATASET), FrameWindow,
                               DialogCatchingOutOfMemory<FieldDatasetDlgProc>, 0);
    kChooserHeader = nullptr;
    // A dialog that fails to run gives -1 and so stays distinct from Cancel's 0; the other two
    // choosers return 0 for both.
    return r < 0 ? -1 : static_cast<int>(r);
}

// The readers reach these dialogs through the functions registered here, so this must run before a
// reader needs a choice made.
void DatasetDialogsInstall() {
    HdfSetDatasetChooser(HdfChooseDataset);
    NcSetVariableChooser(NcChooseVariable);
    FieldSetComponentChooser(FieldChooseComponent);
}
