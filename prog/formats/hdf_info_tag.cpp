/*
 * Packs a volume's data range, axis limits and zoom into a fixed 76-byte record, and stores or
 * fetches it as an element of an HDF file. Encoding writes at fixed offsets while decoding reads
 * the same fields in sequence, so the two must change together. Tag and reference number together
 * tie a record to its data set.
 */
#include "formats/hdf_info_tag.h"

#include <cstring>

#include "hdf.h"

#include "formats/hdf_errors.h"
#include "platform/le_bytes.h"

namespace {

// Includes its terminating zero: 28 bytes.
const char kSignature[] = "Haldrune Tesmar version 1.0";
// The version is stored at offset 28, so a signature of another length would overlap it or leave a
// gap.
static_assert(sizeof kSignature == 28, "the signature fills the first 28 bytes");

// Closes the file on every way out.
struct HdfFile {
    int32 Id;
    HdfFile(const char *path, intn access) : Id(Hopen(path, access, 0)) {}
    ~HdfFile() {
        if (Id != FAIL) Hclose(Id);
    }
    // A copy would hold the same Id, and the file would be closed twice.
    HdfFile(const HdfFile &) = delete;
    HdfFile &operator=(const HdfFile &) = delete;
};

}  // namespace

void HdfInfoTagEncode(const Volume *v, unsigned char out[HDF_INFO_TAG_LENGTH]) {
    std::memset(out, 0, HDF_INFO_TAG_LENGTH);
    std::memcpy(out, kSignature, sizeof kSignature);
    LeStoreU32(out + 28, HDF_INFO_TAG_VERSION);
    LeStoreFloat(out + 32, v->DataMin);
    LeStoreFloat(out + 36, v->DataMax);
    // X, Y, Z follow one another in each group: Y (i = 1) goes to 44, 56 and 68, and the last zoom
    // ends at byte 76.
    for (int i = 0; i < 3; ++i) {
        LeStoreFloat(out + 40 + 4 * i, v->AxisMin[i]);
        LeStoreFloat(out + 52 + 4 * i, v->AxisMax[i]);
        LeStoreFloat(out + 64 + 4 * i, v->Zoom[i]);
    }
}

int HdfInfoTagDecode(const unsigned char *bytes, int32_t length, HdfInfoTag *tag) {
    if (!bytes || length != HDF_INFO_TAG_LENGTH) return 0;
    LeReader r = LeReaderOf(bytes, HDF_INFO_TAG_LENGTH);
    // The signature is passed over without being compared; length and version decide whether the
    // record is accepted.
    LeSkip(&r, sizeof kSignature);
    // Checked before the first assignment, so a refused record leaves *tag as it was.
    if (LeGetI32(&r) != HDF_INFO_TAG_VERSION) return 0;
    tag->Version = HDF_INFO_TAG_VERSION;
    tag->DataMin = LeGetFloat(&r);
    tag->DataMax = LeGetFloat(&r);
    for (float &axisMin : tag->AxisMin) axisMin = LeGetFloat(&r);
    for (float &axisMax : tag->AxisMax) axisMax = LeGetFloat(&r);
    for (float &zoom : tag->Zoom) zoom = LeGetFloat(&r);
    return 1;
}

int HdfPutInfoTag(const Volume *v, const char *path) {
    // Call this right after writing the data set: the reference is that of the library's latest
    // one, and is taken before the file is reopened.
    const uint16 ref = DFSDlastref();
    unsigned char record[HDF_INFO_TAG_LENGTH];
    HdfInfoTagEncode(v, record);
    HdfFile file(path, DFACC_RDWR);
    if (file.Id == FAIL ||
        Hputelement(file.Id, HDF_INFO_TAG, ref, record, HDF_INFO_TAG_LENGTH) == FAIL) {
        // The report comes before the destructor closes the file, while the error stack still
        // describes this failure.
        HdfReportError(HdfLibraryError());
        return 1;
    }
    return 0;
}

int HdfReadInfoTag(const char *path, uint16_t ref, HdfInfoTag *tag) {
    HdfFile file(path, DFACC_READ);
    if (file.Id == FAIL) return -1;
    const int32 access = Hstartread(file.Id, HDF_INFO_TAG, ref);
    if (access == FAIL) return -1;
    int32 length = 0;
    int found = 0;
    // The stored length is verified before reading, so the record fits the 76-byte buffer exactly.
    if (Hinquire(access, nullptr, nullptr, nullptr, &length, nullptr, nullptr, nullptr, nullptr) !=
            FAIL &&
        length == HDF_INFO_TAG_LENGTH) {
        unsigned char record[HDF_INFO_TAG_LENGTH];
        if (Hread(access, HDF_INFO_TAG_LENGTH, record) == HDF_INFO_TAG_LENGTH)
            found = HdfInfoTagDecode(record, length, tag);
    }
    // Must precede the destructor's Hclose, which refuses a file that still has open access
    // elements.
    Hendaccess(access);
    return found;
}
