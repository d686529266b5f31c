#include "formats/hdf_info_tag.h"

#include <cstring>

#include "hdf.h"

#include "formats/hdf_errors.h"

namespace {

// Includes its terminating zero: 28 bytes.
const char kSignature[] = "Haldrune Tesmar version 1.0";
static_assert(sizeof kSignature == 28, "the signature fills the first 28 bytes");

void PutU32(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t GetU32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void PutFloat(unsigned char *p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32(p, u);
}

float GetFloat(const unsigned char *p) {
    const uint32_t u = GetU32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Closes the file on every way out.
struct HdfFile {
    int32 Id;
    HdfFile(const char *path, intn access) : Id(Hopen(path, access, 0)) {}
    ~HdfFile() {
        if (Id != FAIL) Hclose(Id);
    }
    HdfFile(const HdfFile &) = delete;
    HdfFile &operator=(const HdfFile &) = delete;
};

}  // namespace

void HdfInfoTagEncode(const Volume *v, unsigned char out[HDF_INFO_TAG_LENGTH]) {
    std::memset(out, 0, HDF_INFO_TAG_LENGTH);
    std::memcpy(out, kSignature, sizeof kSignature);
    PutU32(out + 28, HDF_INFO_TAG_VERSION);
    PutFloat(out + 32, v->DataMin);
    PutFloat(out + 36, v->DataMax);
    for (int i = 0; i < 3; ++i) {
        PutFloat(out + 40 + 4 * i, v->AxisMin[i]);
        PutFloat(out + 52 + 4 * i, v->AxisMax[i]);
        PutFloat(out + 64 + 4 * i, v->Zoom[i]);
    }
}

int HdfInfoTagDecode(const unsigned char *bytes, int32_t length, HdfInfoTag *tag) {
    if (!bytes || length != HDF_INFO_TAG_LENGTH) return 0;
    if (static_cast<int32_t>(GetU32(bytes + 28)) != HDF_INFO_TAG_VERSION) return 0;
    tag->Version = HDF_INFO_TAG_VERSION;
    tag->DataMin = GetFloat(bytes + 32);
    tag->DataMax = GetFloat(bytes + 36);
    for (int i = 0; i < 3; ++i) {
        tag->AxisMin[i] = GetFloat(bytes + 40 + 4 * i);
        tag->AxisMax[i] = GetFloat(bytes + 52 + 4 * i);
        tag->Zoom[i] = GetFloat(bytes + 64 + 4 * i);
    }
    return 1;
}

int HdfPutInfoTag(const Volume *v, const char *path) {
    const uint16 ref = DFSDlastref();
    unsigned char record[HDF_INFO_TAG_LENGTH];
    HdfInfoTagEncode(v, record);
    HdfFile file(path, DFACC_RDWR);
    if (file.Id == FAIL ||
        Hputelement(file.Id, HDF_INFO_TAG, ref, record, HDF_INFO_TAG_LENGTH) == FAIL) {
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
    if (Hinquire(access, nullptr, nullptr, nullptr, &length, nullptr, nullptr, nullptr, nullptr) !=
            FAIL &&
        length == HDF_INFO_TAG_LENGTH) {
        unsigned char record[HDF_INFO_TAG_LENGTH];
        if (Hread(access, HDF_INFO_TAG_LENGTH, record) == HDF_INFO_TAG_LENGTH)
            found = HdfInfoTagDecode(record, length, tag);
    }
    Hendaccess(access);
    return found;
}
