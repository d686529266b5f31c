/*
 * Moves a view's red, green and blue tables to and from an HDF palette of 768 interleaved bytes. A
 * byte read in and written out again keeps its value: 200 becomes about 0.7843, which times 255.5
 * is 200.39 and truncates to 200.
 */
#include "formats/hdf_palette.h"

#include <cmath>

#include "hdf.h"

#include "core/error_box.h"
#include "formats/hdf_errors.h"

namespace {

const int kEntries = 256;

// trunc(value x 255.5), so that 1.0 gives 255 and 0.5 gives 127. Values
// outside 0..1 and NaN are limited first: the cast must stay defined.
uint8 PaletteByte(float value) {
    // Written as a negated comparison because NaN fails every comparison and so lands here too.
    if (!(value > 0.0f)) return 0;
    // Without this limit 1.01 would give 258, which does not fit a byte.
    if (value >= 1.0f) return 255;
    return static_cast<uint8>(value * 255.5f);
}

}  // namespace

int HdfReadPalette(View *view, const char *path) {
    if (!view || !path || !view->RedTable || !view->GreenTable || !view->BlueTable) return 0;
    uint8 palette[3 * kEntries];
    // The restart makes the library deliver the first palette instead of the one after the last
    // read. On failure the view's tables are still unchanged.
    if (DFPrestart() != 0 || DFPgetpal(path, palette) < 0) {
        HdfReportError(HdfLibraryError(path));
        return 0;
    }
    for (int i = 0; i < kEntries; ++i) {
        view->RedTable[i] = static_cast<float>(palette[3 * i]) * 0.003921569f;
        view->GreenTable[i] = static_cast<float>(palette[3 * i + 1]) * 0.003921569f;
        view->BlueTable[i] = static_cast<float>(palette[3 * i + 2]) * 0.003921569f;
    }
    return 1;
}

int HdfWritePalette(const View *view, const char *path) {
    if (!view || !path || !view->RedTable || !view->GreenTable || !view->BlueTable) return 0;
    uint8 palette[3 * kEntries];
    for (int i = 0; i < kEntries; ++i) {
        palette[3 * i] = PaletteByte(view->RedTable[i]);
        palette[3 * i + 1] = PaletteByte(view->GreenTable[i]);
        palette[3 * i + 2] = PaletteByte(view->BlueTable[i]);
    }
    // Mode "w" starts a new file, replacing an older one at this path.
    if (DFPputpal(path, palette, 0, "w") != 0) {
        ErrorBox("An error occurred writing the HDF palette.", nullptr);
        return 0;
    }
    return 1;
}
