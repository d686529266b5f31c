/*
 * Reads a series of HDF files as the slices of a volume: the size, the common value range, each
 * slice's bytes and the descriptive data. Each public function runs its helper in a child process,
 * so a crash of the library on a damaged file does not take the program down. The helper's results
 * are written to an answer that the parent reads back in the same order. A file with no readable
 * data set is tried as an 8-bit raster image.
 */
#include "formats/hdf_stack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hdf.h"

#include "core/str_dup.h"
#include "formats/hdf_datasets.h"
#include "formats/hdf_info_tag.h"
#include "formats/library_child.h"
#include "formats/owned_file.h"
#include "formats/value_mapping.h"
#include "scene/seq_files.h"
#include "scene/volume_list.h"

namespace {

const char *const Caption = "HDF Error";

// The library copies labels of up to 255 characters.
const int kLabelBytes = 256;

bool IsByteType(int32 t) { return t == HDF_NT_UCHAR8 || t == HDF_NT_UINT8; }

// The first data set of the file: 1 and its rank, dimensions and masked
// number type (-1 when the type cannot be read); 0 when it has none.
int FirstSet(const char *path, intn *rank, int32 dims[3], int32 *numberType) {
    // The library walks a file's sets one by one, so without the restart a second look at the same
    // file would give its next set. A set of more than three dimensions does not fit dims and
    // counts as none.
    DFSDrestart();
    *rank = 0;
    dims[0] = dims[1] = dims[2] = 0;
    if (DFSDgetdims(path, rank, dims, 3) == FAIL) return 0;
    // The type belongs to the set whose dimensions were just read, so this call has to come
    // second. An unreadable type still returns 1, leaving the caller to judge the -1.
    int32 nt = 0;
    *numberType = DFSDgetNT(&nt) == FAIL ? -1 : (nt & 0xFFF);
    return 1;
}

// The size of the file's first 8-bit raster image; false when it has none.
bool RasterSize(const char *path, int32 *width, int32 *height) {
    intn hasPalette = 0;
    DFR8restart();
    return DFR8getdims(path, width, height, &hasPalette) != FAIL;
}

// An unknown size counts as 0, so that a set of any positive size appears too large for the file.
uint64_t FileBytes(const char *path) {
    OwnedFile f(std::fopen(path, "rb"));
    const int64_t size = FileSize(f.get());
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

// Taking the array by reference makes sizeof its full 32 bytes; longer texts are cut to 31
// characters and a zero.
void CopyUnit(char (&field)[32], const char *text) {
    std::snprintf(field, sizeof field, "%s", text);
}

int SizeInChild(const char *path, int *width, int *height) {
    intn rank;
    int32 dims[3], nt;
    if (!FirstSet(path, &rank, dims, &nt)) {
        int32 w = 0, h = 0;
        if (!RasterSize(path, &w, &h) || w <= 0 || h <= 0) return 0;
        // A raster image may be run-length encoded: two bytes for up to 127
        // pixels at best.
        const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
        // The ratio 127 / 2 is rounded up to 64, which errs towards accepting: 640 x 480 is 307200
        // pixels and needs a file of at least 4800 bytes. It keeps a damaged header from causing a
        // huge allocation.
        if (pixels / 64 > FileBytes(path)) return 0;
        *width = w;
        *height = h;
        return 1;
    }
    if (rank != 2 || !(IsByteType(nt) || nt == HDF_NT_FLOAT32)) return 0;
    // The set's values must fit the file before a volume of such slices is
    // allocated.
    const uint64_t bytes = static_cast<uint64_t>(dims[0]) * static_cast<uint64_t>(dims[1]) *
                           (nt == HDF_NT_FLOAT32 ? 4 : 1);
    // A negative dimension wraps in the unsigned product above but is refused here. For positive
    // ones the product fits 64 bits even when multiplied by 4; 512 x 512 floats need 1048576
    // bytes.
    if (dims[0] <= 0 || dims[1] <= 0 || bytes > FileBytes(path)) return 0;
    *height = dims[0];
    *width = dims[1];
    return 1;
}

void RangeInChild(const char *path, int first, int last, float *min, float *max) {
    *min = *max = 0.0f;
    intn rank;
    int32 dims[3], nt;
    // The file at path decides for the series: unless it holds a 2-D float set, the range stays 0
    // to 0.
    if (!FirstSet(path, &rank, dims, &nt) || rank != 2 || nt != HDF_NT_FLOAT32) return;
    // The first range found seeds both limits, so the initial zeros do not widen it: 2 to 5 and 3
    // to 9 give 2 to 9, not 0 to 9.
    bool seen = false;
    for (int i = first; i <= last; ++i) {
        const std::string name = SeqFileName(path, i);
        float hi = 0.0f, lo = 0.0f;
        // FirstSet makes the file's set current, which DFSDgetrange relies on. A file without a
        // set or a stored range is passed over.
        if (!FirstSet(name.c_str(), &rank, dims, &nt) || DFSDgetrange(&hi, &lo) == FAIL) continue;
        if (!seen || lo < *min) *min = lo;
        if (!seen || hi > *max) *max = hi;
        seen = true;
    }
}

int ReadSliceInChild(unsigned char *buffer, const char *path, float min, float max, int width,
                     int height) {
    if (width <= 0 || height <= 0) return 0;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    intn rank;
    int32 dims[3], nt;
    if (!FirstSet(path, &rank, dims, &nt)) {
        int32 rw = 0, rh = 0;
        // The buffer was sized by the caller for width x height, so an image of another size must
        // be refused before anything is copied.
        if (!RasterSize(path, &rw, &rh) || rw != width || rh != height) return 0;
        std::vector<uint8> image(w * h);
        uint8 palette[768];
        if (DFR8getimage(path, image.data(), rw, rh, palette) == FAIL) return 0;
        // The image's first row is the top; a slice's row 0 is the bottom.
        for (size_t y = 0; y < h; ++y)
            std::copy(image.begin() + static_cast<long>((h - 1 - y) * w),
                      image.begin() + static_cast<long>((h - y) * w), buffer + y * w);
        return 1;
    }
    // Dimensions come slowest first, so the first is the number of rows.
    if (rank != 2 || dims[0] != height || dims[1] != width) return 0;
    // Bytes go straight into the slice with no flip: row 0 of a data set is already the bottom
    // row, unlike that of a raster image.
    if (IsByteType(nt)) return DFSDgetdata(path, 2, dims, buffer) == FAIL ? 0 : 1;
    if (nt != HDF_NT_FLOAT32) return 0;
    // Equal limits mean that no usable common range was given, as when HdfStackRange left 0 and 0.
    // The slice is then scaled by its own file's range.
    if (min == max) {
        float hi = 0.0f, lo = 0.0f;
        if (DFSDgetrange(&hi, &lo) == FAIL) {
            LibraryMessage("Dataset has bad range", Caption);
            return 0;
        }
        min = lo;
        max = hi;
    }
    std::vector<float32> values(w * h);
    if (DFSDgetdata(path, 2, dims, values.data()) == FAIL) return 0;
    const ValueMapping m = ValueMappingMake(min, max);
    for (size_t i = 0; i < values.size(); ++i) buffer[i] = ValueMapFloat(m, values[i]);
    return 1;
}

void InfoInChild(Volume *v, const char *path, float min, float max) {
    // These defaults stand for a raster image, for an unreadable number type and for a byte set
    // without a valid info element.
    v->DataMin = 0.0f;
    v->DataMax = 255.0f;
    intn rank;
    int32 dims[3], nt;
    if (!FirstSet(path, &rank, dims, &nt)) {
        v->AxisUnit[0][0] = v->AxisUnit[1][0] = v->DataUnit[0] = '\0';
        return;
    }
    if (nt < 0) {
        LibraryMessage("Can't determine number type of file", Caption);
        return;
    }
    // Taken while the set just examined is still the library's latest; it links both the info
    // element and the description to that set.
    const uint16 ref = DFSDlastref();
    if (nt == HDF_NT_FLOAT32) {
        v->DataMin = min;
        v->DataMax = max;
    } else {
        // For bytes the caller's min and max are ignored. The info element holds the range that
        // the bytes stand for, and just the answer 1 means that tag was filled.
        HdfInfoTag tag{};
        if (HdfReadInfoTag(path, ref, &tag) == 1) {
            v->DataMin = tag.DataMin;
            v->DataMax = tag.DataMax;
        }
    }
    // Dimension 2 is X, 1 is Y of a 2-D set.
    for (int axis = 0; axis < 2; ++axis) {
        char label[kLabelBytes] = "", unit[kLabelBytes] = "", format[kLabelBytes] = "";
        v->AxisUnit[axis][0] = '\0';
        if (DFSDgetdimstrs(2 - axis, label, unit, format) != FAIL) {
            // Ends the text even if the library filled the buffer to its last byte.
            unit[kLabelBytes - 1] = '\0';
            CopyUnit(v->AxisUnit[axis], unit);
        }
    }
    char label[kLabelBytes] = "", unit[kLabelBytes] = "", format[kLabelBytes] = "",
         coords[kLabelBytes] = "";
    v->DataUnit[0] = '\0';
    if (DFSDgetdatastrs(label, unit, format, coords) != FAIL) {
        unit[kLabelBytes - 1] = '\0';
        CopyUnit(v->DataUnit, unit);
    }
    const int32 length = DFANgetdesclen(path, DFTAG_SDG, ref);
    if (length > 0) {
        // The extra byte leaves room for the terminating zero, and the same length + 1 is passed
        // as the limit.
        std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
        if (DFANgetdesc(path, DFTAG_SDG, ref, text.data(), length + 1) != FAIL) {
            text[static_cast<size_t>(length)] = '\0';
            std::free(v->Comment);
            v->Comment = StrDup(text.data());
        }
    }
}

// Runs one of the helpers above in a child; false when the child died or
// was stopped. A damaged member of a series is told by the stack reader's
// own message, which names it, so nothing is shown here.
bool RunInChild(const std::function<std::string()> &work, LibraryChildAnswer *answer) {
    // Messages raised inside the child are carried in the answer and shown here by the parent.
    if (LibraryChildRun(work, answer) != LibraryChildAnswered) return false;
    LibraryMessagesShow(answer->Messages);
    return true;
}

}  // namespace

int HdfStackSize(const char *path, int *width, int *height) {
    const std::string name = path ? path : "";
    LibraryChildAnswer answer;
    if (!RunInChild(
            [&name] {
                int w = 0, h = 0;
                AnswerWriter out;
                out.Int(SizeInChild(name.c_str(), &w, &h));
                out.Int(w);
                out.Int(h);
                return out.Bytes;
            },
            &answer))
        return 0;
    AnswerReader in{answer.Bytes};
    // The declarators are evaluated from left to right, so the values come out in the order the
    // child wrote them.
    const int64_t ok = in.Int(), w = in.Int(), h = in.Int();
    // Nothing is stored until the answer has proved complete, so a failure leaves *width and
    // *height alone.
    if (!in.Ok || ok != 1) return 0;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return 1;
}

void HdfStackRange(const char *path, int first, int last, float *min, float *max) {
    *min = *max = 0.0f;
    const std::string name = path ? path : "";
    LibraryChildAnswer answer;
    if (!RunInChild(
            [&name, first, last] {
                float lo = 0.0f, hi = 0.0f;
                RangeInChild(name.c_str(), first, last, &lo, &hi);
                AnswerWriter out;
                out.Float(lo);
                out.Float(hi);
                return out.Bytes;
            },
            &answer))
        return;
    AnswerReader in{answer.Bytes};
    const float lo = in.Float(), hi = in.Float();
    // The range then stays 0 to 0, which makes ReadSliceInChild fall back on each file's own
    // range.
    if (!in.Ok) return;
    *min = lo;
    *max = hi;
}

int HdfStackReadSlice(unsigned char *buffer, const char *path, float min, float max, int width,
                      int height) {
    if (!buffer || width <= 0 || height <= 0) return 0;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    const std::string name = path ? path : "";
    LibraryChildAnswer answer;
    if (!RunInChild(
            [&] {
                // The slice is filled in the block obtained here and reaches the parent as
                // answer.Voxels, apart from the small answer. A null block is answered with 0.
                unsigned char *slice = LibraryChildVoxels(bytes);
                AnswerWriter out;
                out.Int(slice ? ReadSliceInChild(slice, name.c_str(), min, max, width, height) : 0);
                return out.Bytes;
            },
            &answer))
        return 0;
    AnswerReader in{answer.Bytes};
    const int64_t ok = in.Int();
    // The byte count must match exactly, because the copy fills the caller's whole buffer.
    const bool read = in.Ok && ok == 1 && answer.Voxels && answer.VoxelBytes == bytes;
    if (read) std::memcpy(buffer, answer.Voxels, bytes);
    return read ? 1 : 0;
}

void HdfStackInfo(Volume *v, const char *path, float min, float max) {
    const std::string name = path ? path : "";
    LibraryChildAnswer answer;
    if (!RunInChild(
            [&name, v, min, max] {
                // The child's copy of the record: only what the helper sets
                // goes back.
                Volume copy = *v;
                // The plain copy shares the original's pointer. Clearing it keeps InfoInChild from
                // freeing that text, and makes a non-null pointer afterwards mean that the file
                // has a description.
                copy.Comment = nullptr;
                InfoInChild(&copy, name.c_str(), min, max);
                AnswerWriter out;
                out.Float(copy.DataMin);
                out.Float(copy.DataMax);
                for (const char *unit : {copy.AxisUnit[0], copy.AxisUnit[1], copy.DataUnit})
                    out.Text(unit);
                // The flag tells an empty description from none at all, which the text alone could
                // not.
                out.Int(copy.Comment ? 1 : 0);
                out.Text(copy.Comment ? copy.Comment : "");
                return out.Bytes;
            },
            &answer))
        return;
    AnswerReader in{answer.Bytes};
    const float lo = in.Float(), hi = in.Float();
    std::string units[3];
    for (std::string &unit : units) unit = in.Text();
    const bool hasComment = in.Int() == 1;
    const std::string comment = in.Text();
    // All fields are decoded before the first is stored, so an incomplete answer leaves the volume
    // as it was.
    if (!in.Ok) return;
    v->DataMin = lo;
    v->DataMax = hi;
    CopyUnit(v->AxisUnit[0], units[0].c_str());
    CopyUnit(v->AxisUnit[1], units[1].c_str());
    CopyUnit(v->DataUnit, units[2].c_str());
    // A file without a description leaves the volume's existing comment in place.
    if (hasComment) {
        std::free(v->Comment);
        v->Comment = StrDup(comment.c_str());
    }
}
