#include "ui/color_edit_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/error_box.h"
#include "file_kind.h"
#include "formats/file_kinds.h"
#include "formats/hdf_palette.h"
#include "scene/color_map_file.h"
#include "view.h"

namespace {

const char *const kBadExtension =
    "The specified filename does not have a valid extension for a color table.";
const char *const kLoadCaption = "Load Color Table";
const char *const kSaveCaption = "Save Color Table";

// The four tables in file order, 256 floats each.
struct TableSet {
    float Values[4][ViewTableSize];
};

float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

bool IsColormapKind(int kind) { return kind == FileKindCmp || kind == FileKindTvw; }

// Read into a scratch set, so that a short block or a failed open leaves
// the view's tables as they were.
bool LoadColormap(View *view, const char *path) {
    TableSet scratch;
    float *tables[4] = {scratch.Values[0], scratch.Values[1], scratch.Values[2], scratch.Values[3]};
    int complete = ColormapTablesRead(path, tables);
    if (complete == kColormapNoFile) {
        ErrorBox("An error occurred while reading the color table.", kLoadCaption);
        return false;
    }
    if (complete < ViewTableSize) return false;  // the reader has said so
    float *live[4] = {view->AlphaTable, view->RedTable, view->GreenTable, view->BlueTable};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < ViewTableSize; ++k) live[c][k] = Clamp01(tables[c][k]);
    for (int k = 0; k < ViewTableSize; ++k) live[0][k] = std::sqrt(live[0][k]);
    return true;
}

}  // namespace

bool ColorEditLoadFile(View *view, const char *path) {
    int kind = FileKindFromName(path);
    bool changed = false;
    if (kind == FileKindHdf)
        changed = HdfReadPalette(view, path) != 0;  // shows its own failure
    else if (IsColormapKind(kind))
        changed = LoadColormap(view, path);
    else
        ErrorBox(kBadExtension, kLoadCaption);
    if (changed) {
        std::free(view->EmptyArray);
        view->EmptyArray = nullptr;
    }
    return changed;
}

bool ColorEditSaveFile(const View *view, const char *path) {
    int kind = FileKindFromName(path);
    if (kind == FileKindHdf) return HdfWritePalette(view, path) != 0;
    if (!IsColormapKind(kind)) {
        ErrorBox(kBadExtension, kSaveCaption);
        return false;
    }
    // Squared into a copy: squaring the live table and rooting it back would
    // lose every opacity below about 1e-19.
    float squared[ViewTableSize];
    for (int k = 0; k < ViewTableSize; ++k) squared[k] = view->AlphaTable[k] * view->AlphaTable[k];
    const float *tables[4] = {squared, view->RedTable, view->GreenTable, view->BlueTable};
    if (ColormapTablesWrite(path, view, tables) != 0) {
        ErrorBox("An error occurred while writing the color table.", kSaveCaption);
        return false;
    }
    return true;
}
