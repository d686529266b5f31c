/*
 * Reads one 3-D data set in two stages. HdfReadVolume surveys the file and settles which set to
 * take, then ReadInChild runs in a child, makes the library calls and returns an answer led by 1
 * or 0. The voxels don't travel in that answer: they go into the memory LibraryChildVoxels gives.
 * The DFSD calls work on the library's current set, so the skip and DFSDgetdims must come before
 * the queries for type, range, units, scales and slices.
 */
#include "formats/hdf_volume_read.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "hdf.h"

#include "core/busy.h"
#include "core/str_dup.h"
#include "formats/hdf_info_tag.h"
#include "formats/library_child.h"
#include "formats/value_mapping.h"
#include "formats/volume_answer.h"
#include "scene/paths.h"
#include "scene/volume_list.h"

namespace {

const char *const Caption = "HDF Error";

int FirstSet(const char *, const std::vector<HdfDatasetEntry> &) { return 1; }

// Never null, since HdfSetDatasetChooser puts FirstSet in place of a null; HdfReadVolume calls it
// unchecked.
HdfDatasetChooser Chooser = FirstSet;

// The library copies labels of up to 255 characters.
const int kLabelBytes = 256;

// The buffers here come from malloc, so a unique_ptr must release them with free, not delete.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

// Taking the field as an array reference keeps sizeof at 32; longer text is cut to 31 characters
// and always terminated.
void CopyUnit(char (&field)[32], const char *text) {
    std::snprintf(field, sizeof field, "%s", text);
}

// Axis units (dimension 3 is X) and the data unit, where the file has them.
void ReadUnits(Volume *v) {
    // The library counts dimensions from 1 with the slowest first, so axis 0 asks for dimension 3
    // and axis 2 for dimension 1.
    for (int axis = 0; axis < 3; ++axis) {
        char label[kLabelBytes] = "", unit[kLabelBytes] = "", format[kLabelBytes] = "";
        if (DFSDgetdimstrs(3 - axis, label, unit, format) != FAIL) {
            // Terminated by hand, so that CopyUnit can't run past a label that fills the buffer.
            unit[kLabelBytes - 1] = '\0';
            CopyUnit(v->AxisUnit[axis], unit);
        }
    }
    char label[kLabelBytes] = "", unit[kLabelBytes] = "", format[kLabelBytes] = "",
         coords[kLabelBytes] = "";
    if (DFSDgetdatastrs(label, unit, format, coords) != FAIL) {
        unit[kLabelBytes - 1] = '\0';
        CopyUnit(v->DataUnit, unit);
    }
}

// The first and last scale value of each axis, where the file has scales.
void ReadScales(Volume *v) {
    const int32_t n[3] = {v->Nx, v->Ny, v->Nz};
    for (int axis = 0; axis < 3; ++axis) {
        std::unique_ptr<float, FreeDeleter> scale(
            static_cast<float *>(std::malloc(sizeof(float) * static_cast<size_t>(n[axis]))));
        // Scales are optional: without memory, or without a scale in the file, the axis keeps the
        // coordinates set before the call.
        if (!scale) continue;
        if (DFSDgetdimscale(3 - axis, n[axis], scale.get()) != FAIL) {
            v->AxisMin[axis] = scale.get()[0];
            // n is at least 1, because ReadInChild has refused smaller dimensions; with n equal to
            // 1 both ends take the same value.
            v->AxisMax[axis] = scale.get()[n[axis] - 1];
        }
    }
}

void ApplyGeometry(Volume *v, const HdfInfoTag &tag) {
    for (int i = 0; i < 3; ++i) {
        v->AxisMin[i] = tag.AxisMin[i];
        v->AxisMax[i] = tag.AxisMax[i];
        v->Zoom[i] = tag.Zoom[i];
    }
}

// The description of the data set under the scientific or the numeric data
// group tag; none when neither has one.
char *ReadComment(const char *path, uint16 ref) {
    // Whichever tag yields a positive length stays in tag, so that DFANgetdesc below reads the
    // same description that was measured.
    uint16 tag = DFTAG_SDG;
    int32 length = DFANgetdesclen(path, tag, ref);
    if (length <= 0) {
        tag = DFTAG_NDG;
        length = DFANgetdesclen(path, tag, ref);
    }
    if (length <= 0) return nullptr;
    std::unique_ptr<char, FreeDeleter> text(
        static_cast<char *>(std::malloc(static_cast<size_t>(length) + 1)));
    if (!text) return nullptr;
    if (DFANgetdesc(path, tag, ref, text.get(), length + 1) == FAIL) return nullptr;
    text.get()[length] = '\0';
    return StrDup(text.get());
}

// Reads every layer into voxels; floats through one layer of buffer.
// False after the message.
bool ReadLayers(const char *path, const Volume *v, int32 numberType, unsigned char *voxels) {
    // DataMin and DataMax must be final before this runs, because the float mapping is made from
    // them once for all layers.
    const int64_t layer = VolumeVoxelCount(v->Nx, v->Ny, 1);
    std::unique_ptr<float, FreeDeleter> buffer(
        static_cast<float *>(std::malloc(sizeof(float) * static_cast<size_t>(layer))));
    if (!buffer) {
        LibraryMessage("Couldn't malloc tmp space", "Error");
        return false;
    }
    const ValueMapping m = ValueMappingMake(v->DataMin, v->DataMax);
    for (int32 k = 0; k < v->Nz; ++k) {
        // Slice starts count from 1: layer k = 0 starts at {1, 1, 1}, and the size covers one
        // whole X-Y plane. The size is passed twice, as the window to read and as the shape of the
        // target array.
        int32 start[3] = {k + 1, 1, 1};
        int32 size[3] = {1, v->Ny, v->Nx};
        unsigned char *out = voxels + layer * k;
        // Bytes land directly in their final place; floats stop in buffer and are mapped to bytes
        // after the read.
        void *target = numberType == HDF_NT_FLOAT32 ? static_cast<void *>(buffer.get())
                                                    : static_cast<void *>(out);
        if (DFSDgetslice(path, start, size, target, size) == FAIL) {
            LibraryMessage("Couldn't read data", "Error");
            return false;
        }
        if (numberType == HDF_NT_FLOAT32)
            for (int64_t i = 0; i < layer; ++i) out[i] = ValueMapFloat(m, buffer.get()[i]);
        LibraryChildProgress(ProgressFraction(k, v->Nz));
    }
    return true;
}

// The library's part of the read, run in a child: the chosen set's record
// and voxels, as an answer led by 1, or a lone 0 after the messages.
std::string ReadInChild(const char *path, int chosen) {
    AnswerWriter failed;
    failed.Int(0);
    intn rank = 0;
    int32 dims[3] = {0, 0, 0};
    // Skipping chosen - 1 sets makes the chosen one next, and DFSDgetdims then moves onto it; set
    // 1 skips none.
    if (!HdfDatasetSkip(path, chosen - 1) || DFSDgetdims(path, &rank, dims, 3) == FAIL) {
        LibraryMessage("Can't read dataset dimensions", Caption);
        return failed.Bytes;
    }
    int32 numberType = 0;
    if (DFSDgetNT(&numberType) == FAIL) {
        LibraryMessage("Can't determine number type of file", Caption);
        return failed.Bytes;
    }
    // Only the low 12 bits are compared, so higher flag bits don't hide a known type: 0x4005
    // becomes 5.
    numberType &= 0xFFF;
    if (numberType != HDF_NT_UCHAR8 && numberType != HDF_NT_FLOAT32 && numberType != HDF_NT_UINT8) {
        char text[64];
        std::snprintf(text, sizeof text, "Unable to read number type #%d",
                      static_cast<int>(numberType));
        LibraryMessage(text, Caption);
        return failed.Bytes;
    }
    if (rank != 3) {
        LibraryMessage("Dataset is not 3D", Caption);
        return failed.Bytes;
    }
    if (dims[0] <= 0 || dims[1] <= 0 || dims[2] <= 0) {
        LibraryMessage("Dataset has bad dimensions", Caption);
        return failed.Bytes;
    }
    // Taken while the chosen set is the library's latest; the info tag and the comment are both
    // looked up by this reference.
    const uint16 ref = DFSDlastref();

    VolumePtr v(VolumeAlloc());
    if (!v) return failed.Bytes;
    // The file lists the slowest dimension first: dims {20, 64, 128} give Nx 128, Ny 64 and Nz 20.
    v->Nx = dims[2];
    v->Ny = dims[1];
    v->Nz = dims[0];
    const int64_t count = VolumeVoxelCount(v->Nx, v->Ny, v->Nz);
    if (count == 0) {
        LibraryMessage("Couldn't malloc volume", "Error");
        return failed.Bytes;
    }
    // Default coordinates are the voxel indices, so an axis of 64 runs from 0 to 63. The info tag
    // or the scales may replace them below.
    for (int i = 0; i < 3; ++i) {
        const int32_t n = i == 0 ? v->Nx : i == 1 ? v->Ny : v->Nz;
        v->AxisMin[i] = 0.0f;
        v->AxisMax[i] = static_cast<float>(n - 1);
        v->Zoom[i] = 1.0f;
    }

    HdfInfoTag tag{};
    if (numberType == HDF_NT_FLOAT32) {
        float max = 0.0f, min = 0.0f;
        // The library takes the maximum first, then the minimum.
        if (DFSDgetrange(&max, &min) == FAIL) {
            LibraryMessage("Dataset has bad range", Caption);
            return failed.Bytes;
        }
        v->DataMin = min;
        v->DataMax = max;
        // A result of 1 takes the geometry from the tag and a negative one falls back to the
        // file's scales; any other keeps the defaults. The tag's data range isn't used for floats,
        // whose range comes from the set itself.
        const int found = HdfReadInfoTag(path, ref, &tag);
        if (found == 1)
            ApplyGeometry(v.get(), tag);
        else if (found < 0)
            ReadScales(v.get());
    } else {
        // Stored bytes are copied unchanged, so this range only tells which values 0 and 255 stand
        // for; a tag may give another one.
        v->DataMin = 0.0f;
        v->DataMax = 255.0f;
        if (HdfReadInfoTag(path, ref, &tag) == 1) {
            v->DataMin = tag.DataMin;
            v->DataMax = tag.DataMax;
            ApplyGeometry(v.get(), tag);
        }
    }
    ReadUnits(v.get());

    // The voxels go straight into the memory the parent maps.
    unsigned char *voxels = LibraryChildVoxels(static_cast<size_t>(count));
    if (!voxels) {
        LibraryMessage("Couldn't malloc volume", "Error");
        return failed.Bytes;
    }
    if (!ReadLayers(path, v.get(), numberType, voxels)) return failed.Bytes;

    v->Comment = ReadComment(path, ref);
    v->Path = StrDup(path);
    v->Name = VolumeNameOf(path);
    AnswerWriter out;
    out.Int(1);
    // Packed while v is still alive: the VolumePtr releases the volume on return, and only the
    // bytes of the answer go back.
    VolumeAnswerPut(out, *v);
    return out.Bytes;
}

}  // namespace

void HdfSetDatasetChooser(HdfDatasetChooser chooser) { Chooser = chooser ? chooser : FirstSet; }

Volume *HdfReadVolume(const char *path) {
    if (!path) return nullptr;
    BusyImportScope busy;
    HdfSurvey survey;
    if (!HdfSurveyRead(path, &survey)) return nullptr;
    int chosen = 1;
    if (survey.Count >= 2) {
        chosen = Chooser(path, survey.Sets);
        // Cancel, which is 0, falls outside 1..Count and so ends here without a message.
        if (chosen < 1 || chosen > survey.Count) return nullptr;
    }
    const std::string name = path;
    // The lambda borrows name, which must therefore live until this call returns.
    return VolumeReadInChild([&name, chosen] { return ReadInChild(name.c_str(), chosen); },
                             HdfDamagedMessage);
}
