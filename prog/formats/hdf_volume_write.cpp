#include "formats/hdf_volume_write.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hdf.h"

#include "core/error_box.h"
#include "formats/hdf_errors.h"
#include "formats/hdf_info_tag.h"
#include "scene/volume_list.h"

namespace {

const char *const Caption = "HDF Error";

int SaveBytes(const Volume *) { return 1; }

HdfSaveChooser SaveChooser = SaveBytes;

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

// The library keeps the settings of the next set between calls: every way
// out leaves them cleared for whoever writes next.
struct ClearGuard {
    ClearGuard() { DFSDclear(); }
    ~ClearGuard() { DFSDclear(); }
    ClearGuard(const ClearGuard &) = delete;
    ClearGuard &operator=(const ClearGuard &) = delete;
};

// The unit fields may fill all 32 bytes without a terminating zero.
void SetStrings(const Volume *v) {
    for (int axis = 0; axis < 3; ++axis) {
        std::string unit(v->AxisUnit[axis], strnlen(v->AxisUnit[axis], sizeof v->AxisUnit[axis]));
        DFSDsetdimstrs(3 - axis, "", unit.c_str(), "");
    }
    std::string unit(v->DataUnit, strnlen(v->DataUnit, sizeof v->DataUnit));
    DFSDsetdatastrs("", unit.c_str(), "", "");
}

// Scale of dimension 3 - axis: n coordinates from AxisMin to AxisMax.
void SetScales(const Volume *v) {
    const int32_t n[3] = {v->Nx, v->Ny, v->Nz};
    for (int axis = 0; axis < 3; ++axis) {
        std::unique_ptr<float, FreeDeleter> scale(
            static_cast<float *>(std::malloc(sizeof(float) * static_cast<size_t>(n[axis]))));
        if (!scale) continue;
        const float min = v->AxisMin[axis];
        const float step =
            n[axis] > 1 ? (v->AxisMax[axis] - min) / static_cast<float>(n[axis] - 1) : 0.0f;
        for (int32_t i = 0; i < n[axis]; ++i) scale.get()[i] = min + static_cast<float>(i) * step;
        DFSDsetdimscale(3 - axis, n[axis], scale.get());
    }
}

// 0 written, else non-zero after its message.
int WriteFloatLayers(const Volume *v, const char *path) {
    const int64_t layer = VolumeVoxelCount(v->Nx, v->Ny, 1);
    std::unique_ptr<float, FreeDeleter> buffer(
        static_cast<float *>(std::malloc(sizeof(float) * static_cast<size_t>(layer))));
    if (!buffer) {
        ErrorBox("Couldn't allocate memory to convert data to floats.", "Error");
        return 1;
    }
    // A slice write that fails to create its file leaves the library's
    // slice state open, and every later data-set call of the session fails;
    // so find out first whether the file can be made at all.
    if (std::FILE *probe = std::fopen(path, "wb")) {
        std::fclose(probe);
        std::remove(path);
    } else {
        ErrorBox("Error writing to specified HDF file.", Caption);
        return 1;
    }
    if (DFSDstartslice(path) != 0) {
        ErrorBox("Error writing to specified HDF file.", Caption);
        return 1;
    }
    // The step of one byte, in single precision as stored files expect.
    const float step = (v->DataMax - v->DataMin) * 0.003921569f;
    int32 window[3] = {1, v->Ny, v->Nx};
    bool failed = false;
    for (int32_t k = 0; k < v->Nz && !failed; ++k) {
        const unsigned char *in = v->Voxels + layer * k;
        for (int64_t i = 0; i < layer; ++i)
            buffer.get()[i] = v->DataMin + static_cast<float>(in[i]) * step;
        failed = DFSDputslice(window, buffer.get(), window) != 0;
    }
    if (DFSDendslice() != 0 || failed) {
        ErrorBox(
            "An error occurred while writing the HDF file.  The data written may not be complete.",
            Caption);
        return 1;
    }
    return 0;
}

}  // namespace

int HdfPutComment(const char *path, const char *comment) {
    if (!comment || !*comment) return 0;
    std::vector<char> text(comment, comment + std::strlen(comment) + 1);
    if (DFANputdesc(path, DFTAG_SDG, DFSDlastref(), text.data(),
                    static_cast<int32>(text.size() - 1)) == FAIL) {
        HdfReportError(HdfLibraryError());
        return 1;
    }
    return 0;
}

int HdfWriteVolume(const Volume *v, const char *path, int asBytes) {
    if (!v || !path || !v->Voxels || VolumeVoxelCount(v->Nx, v->Ny, v->Nz) == 0) {
        ErrorBox("Error writing HDF file to disk", Caption);
        return 1;
    }
    std::remove(path);
    ClearGuard clear;
    DFSDsetNT(asBytes ? DFNT_UINT8 : DFNT_FLOAT32);
    int32 dims[3] = {v->Nz, v->Ny, v->Nx};
    DFSDsetdims(3, dims);
    if (asBytes) {
        uint8 max = 255, min = 0;
        DFSDsetrange(&max, &min);
    } else {
        float max = v->DataMax, min = v->DataMin;
        DFSDsetrange(&max, &min);
    }
    SetStrings(v);
    if (asBytes) {
        if (DFSDputdata(path, 3, dims, v->Voxels) != 0) {
            ErrorBox("Error writing HDF file to disk", Caption);
            return 1;
        }
    } else {
        SetScales(v);
        if (WriteFloatLayers(v, path) != 0) return 1;
    }
    if (HdfPutComment(path, v->Comment) != 0) return 1;
    return HdfPutInfoTag(v, path);
}

void HdfSetSaveChooser(HdfSaveChooser chooser) { SaveChooser = chooser ? chooser : SaveBytes; }

void HdfSaveVolume(const Volume *v, const char *path) {
    const int choice = SaveChooser(v);
    if (choice == 1 || choice == 2) HdfWriteVolume(v, path, choice == 1);
}
