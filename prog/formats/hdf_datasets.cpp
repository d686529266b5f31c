/*
 * Lists the data sets of an HDF file through the library's DFSD calls, which keep their place in
 * the file from one call to the next. HdfSurveyRead does the listing inside LibraryChildRun and
 * gets it back as a flat run of bytes, so the packing and unpacking must name the same fields in
 * the same order. HdfDatasetKinds boils that survey down to two bits, and the text functions word
 * one entry for display.
 */
#include "formats/hdf_datasets.h"

#include <cstdio>
#include <cstring>

#include "hdf.h"

#include "core/error_box.h"
#include "formats/library_child.h"

namespace {

// The library copies labels of up to 255 characters.
const int kLabelBytes = 256;

}  // namespace

int HdfDatasetCount(const char *path) {
    if (!path) return -1;
    // DFSDndatasets takes a non-const pointer, so it gets a writable copy, terminator included.
    std::vector<char> name(path, path + std::strlen(path) + 1);
    return static_cast<int>(DFSDndatasets(name.data()));
}

// Each DFSDgetdims call moves the library on one set, so after skip calls the next one describes
// set number skip, counted from 0.
int HdfDatasetSkip(const char *path, int skip) {
    DFSDrestart();
    for (int i = 0; i < skip; ++i) {
        intn rank = 0;
        int32 dims[3] = {0, 0, 0};
        if (DFSDgetdims(path, &rank, dims, 3) == FAIL) return 0;
    }
    return 1;
}

std::vector<HdfDatasetEntry> HdfListDatasets(const char *path) {
    std::vector<HdfDatasetEntry> list;
    const int n = HdfDatasetCount(path);
    DFSDrestart();
    // A count of -1 allows no pass, so a null path gives an empty list.
    for (int i = 0; i < n; ++i) {
        HdfDatasetEntry e{};
        intn rank = 0;
        int32 dims[3] = {0, 0, 0};
        // This call selects the set whose strings and number type are read below, so it must come
        // first.
        if (DFSDgetdims(path, &rank, dims, 3) == FAIL) break;
        e.Rank = rank;
        for (int d = 0; d < 3; ++d) e.Dims[d] = dims[d];
        char label[kLabelBytes] = "", unit[kLabelBytes] = "", format[kLabelBytes] = "",
             coords[kLabelBytes] = "";
        // A set without a label is named by its place, or the list would
        // show an empty line for it.
        if (DFSDgetdatastrs(label, unit, format, coords) != FAIL && label[0]) {
            label[kLabelBytes - 1] = '\0';
            e.Label = label;
        } else {
            char text[32];
            std::snprintf(text, sizeof text, "dataset #%d", i);
            e.Label = text;
        }
        int32 nt = 0;
        // The mask drops the flag bits above the low 12: 0x4005 becomes 5, a float.
        e.NumberType = DFSDgetNT(&nt) == FAIL ? -1 : (nt & 0xFFF);
        list.push_back(e);
    }
    return list;
}

std::string HdfNumberTypeText(int32_t numberType) {
    switch (numberType) {
    case 3:
    case 21: return "unsigned byte";
    case 5: return "float";
    case 4:
    case 20: return "byte";
    case 6: return "double";
    case 22:
    case 23:
    case 42:
    case 43: return "short";
    case 24:
    case 25: return "long";
    default: break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d, unknown", static_cast<int>(numberType));
    return text;
}

// Sizes are stored slowest axis first: rank 3 with Dims 10, 20, 30 gives width 30, height 20,
// depth 10 and 0.006 megavoxels. Ranks other than 2 and 3 show zero sizes and an empty depth.
HdfSizeText HdfDatasetSizeText(const HdfDatasetEntry &e) {
    HdfSizeText t;
    double width = 0, height = 0, depth = 1;
    if (e.Rank == 3) {
        width = e.Dims[2];
        height = e.Dims[1];
        depth = e.Dims[0];
        t.Depth = std::to_string(e.Dims[0]);
    } else if (e.Rank == 2) {
        width = e.Dims[1];
        height = e.Dims[0];
        t.Depth = "***";
    }
    t.Width = std::to_string(static_cast<long long>(width));
    t.Height = std::to_string(static_cast<long long>(height));
    char mega[32];
    // In double: three 32-bit sizes multiplied in int would overflow.
    std::snprintf(mega, sizeof mega, "%g", width * height * depth * 0.000001);
    t.MegaVoxels = mega;
    return t;
}

void HdfDamagedMessage() {
    ErrorBox("The file could not be read: it is damaged or not an HDF file.", "HDF Error");
}

bool HdfSurveyRead(const char *path, HdfSurvey *survey) {
    *survey = HdfSurvey();
    if (!path) return true;
    const std::string name = path;
    LibraryChildAnswer answer;
    const LibraryChildResult rc = LibraryChildRun(
        [&name] {
            AnswerWriter out;
            out.Int(HdfDatasetCount(name.c_str()));
            const std::vector<HdfDatasetEntry> sets = HdfListDatasets(name.c_str());
            // Sent apart from the count above, since the listing stops early at a set that cannot
            // be read.
            out.Int(static_cast<int64_t>(sets.size()));
            for (const HdfDatasetEntry &e : sets) {
                out.Text(e.Label);
                out.Int(e.Rank);
                for (int32_t d : e.Dims) out.Int(d);
                out.Int(e.NumberType);
            }
            return out.Bytes;
        },
        &answer);
    AnswerReader in{answer.Bytes};
    if (rc == LibraryChildAnswered) {
        survey->Count = static_cast<int>(in.Int());
        const int64_t n = in.Int();
        // Once in.Ok turns false the loop ends whatever n says; the entry just pushed goes with
        // the reset below.
        for (int64_t i = 0; in.Ok && i < n; ++i) {
            HdfDatasetEntry e{};
            e.Label = in.Text();
            e.Rank = static_cast<int>(in.Int());
            for (int32_t &d : e.Dims) d = static_cast<int32_t>(in.Int());
            e.NumberType = static_cast<int32_t>(in.Int());
            survey->Sets.push_back(e);
        }
        if (in.Ok) return true;
    }
    // A Stop ends the survey like Cancel, without a message.
    if (rc != LibraryChildStopped) HdfDamagedMessage();
    *survey = HdfSurvey();
    return false;
}

// Bit 0 stands for a usable 3-D set, bit 1 for a 2-D one, so a file with both gives 3.
int HdfDatasetKinds(const char *path) {
    HdfSurvey survey;
    if (!HdfSurveyRead(path, &survey)) return -1;
    int kinds = 0;
    for (const HdfDatasetEntry &e : survey.Sets) {
        if (e.Rank == 3 && e.Dims[0] > 0 && e.Dims[1] > 0 && e.Dims[2] > 0) kinds |= 1;
        if (e.Rank == 2 && e.Dims[0] > 0 && e.Dims[1] > 0) kinds |= 2;
    }
    return kinds;
}
