/*
 * Reads a netCDF variable into a volume with the library running in child processes, so that a
 * crash on a bad file ends the child and not the program. A first child lists the candidate
 * variables, the parent settles which one to take, and a second child lists them again and reads
 * the entry at that index. The choice therefore relies on both lists having the same order. Voxels
 * go into shared memory, while everything else returns as a serialized answer whose fields must be
 * taken out in the order they were put in.
 */
#include "formats/netcdf_read.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <netcdf.h>

#include "core/busy.h"
#include "core/error_box.h"
#include "core/str_dup.h"
#include "formats/library_child.h"
#include "formats/owned_file.h"
#include "formats/value_mapping.h"
#include "formats/volume_answer.h"
#include "scene/paths.h"
#include "scene/volume_list.h"

namespace {

const char *const Caption = "netCDF Read";

int FirstEntry(const char *, const std::vector<NcVolumeEntry> &) { return 1; }

NcVariableChooser Chooser = FirstEntry;

// Closes the file on every way out.
struct NcFile {
    int Id;
    // ncopen gives -1 on failure, which the destructor tests so that only an opened file is
    // closed.
    explicit NcFile(const char *path) : Id(ncopen(path, NC_NOWRITE)) {}
    ~NcFile() {
        if (Id != -1) ncclose(Id);
    }
    // A copy would close the same id a second time.
    NcFile(const NcFile &) = delete;
    NcFile &operator=(const NcFile &) = delete;
};

// One value of a layer as the conversion and the range survey see it: the
// integer types with the signedness the attributes give.
double LayerValue(const unsigned char *p, int type, int isSigned) {
    // The same bits give different numbers by signedness: the byte 200 is -56 when signed and 200
    // when not. The floating types ignore the flag. Any type not named is read as an eight-byte
    // double, so the caller must have refused unknown types first, as ReadInChild does through
    // NcTypeSize.
    switch (type) {
    case NC_BYTE:
    case NC_CHAR: return isSigned ? static_cast<double>(static_cast<signed char>(p[0])) : p[0];
    case NC_SHORT: {
        uint16_t u;
        // Copying the bytes avoids reading a value through a pointer that may not be aligned for
        // its type.
        std::memcpy(&u, p, 2);
        return isSigned ? static_cast<double>(static_cast<int16_t>(u)) : u;
    }
    case NC_INT: {
        uint32_t u;
        std::memcpy(&u, p, 4);
        return isSigned ? static_cast<double>(static_cast<int32_t>(u)) : u;
    }
    case NC_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    default: {
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    }
}

// Holds one layer at a time: each Read overwrites the last, and Buffer must be sized for Nx * Ny
// values before the first one.
struct LayerRead {
    int Ncid, VarId, Type, Size;
    long Nx, Ny;
    std::vector<unsigned char> Buffer;

    bool Read(long z) {
        // netCDF orders dimensions slowest first, so this takes one index of the first dimension
        // and the whole of the other two, with x running fastest in Buffer.
        long start[3] = {z, 0, 0};
        long count[3] = {1, Ny, Nx};
        return ncvarget(Ncid, VarId, start, count, Buffer.data()) != -1;
    }
    const unsigned char *Value(long long i) const { return Buffer.data() + i * Size; }
};

}  // namespace

void NcSetVariableChooser(NcVariableChooser chooser) { Chooser = chooser ? chooser : FirstEntry; }

std::vector<NcVolumeEntry> NcCollectVolumes(int ncid) {
    std::vector<NcVolumeEntry> entries;
    int ndims = 0, nvars = 0, natts = 0, unlimited = -1;
    // A failed open (-1) gives an empty list, which NcSurveyRead relies on when it calls this
    // without checking the id.
    if (ncid == -1 || ncinquire(ncid, &ndims, &nvars, &natts, &unlimited) == -1) return entries;
    for (int var = 0; var < nvars && entries.size() < NC_VOLUME_MAX_VARS; ++var) {
        char name[NC_MAX_NAME + 1] = "";
        nc_type type;
        int n = 0, attrs = 0;
        // The number of dimensions is known only after the call, so there is room for the largest.
        int dims[NC_MAX_VAR_DIMS];
        if (ncvarinq(ncid, var, name, &type, &n, dims, &attrs) == -1 || n != 3) continue;
        long size[3] = {0, 0, 0};
        bool ok = true;
        for (int i = 0; i < 3; ++i)
            ok = ok && dims[i] >= 0 && dims[i] < NC_VOLUME_MAX_DIMS &&
                 ncdiminq(ncid, dims[i], nullptr, &size[i]) != -1;
        if (!ok) continue;
        // The sizes are turned round: a variable stored as 10 by 20 by 30 gets Nx 30, Ny 20 and Nz
        // 10.
        entries.push_back({var, name, static_cast<int>(type), size[2], size[1], size[0]});
    }
    return entries;
}

namespace {

// The library's part of the read, run in a child: the chosen entry's record
// and voxels, as an answer led by 1, or a lone 0 after the messages.
std::string ReadInChild(const char *path, size_t chosen, bool several) {
    AnswerWriter failed;
    failed.Int(0);
    // Clears the library's fatal and verbose options, so that an error comes back as -1 instead of
    // ending the process.
    ncopts = 0;
    NcAttrs attrs;
    NcAttrsInit(&attrs);
    NcFile file(path);
    int ndims = 0, nvars = 0, globalAttrs = 0, unlimited = -1;
    if (file.Id == -1 || ncinquire(file.Id, &ndims, &nvars, &globalAttrs, &unlimited) == -1)
        return failed.Bytes;
    const std::vector<NcVolumeEntry> entries = NcCollectVolumes(file.Id);
    // The list was made anew from the file, so the index is checked against it again.
    if (chosen >= entries.size()) return failed.Bytes;
    const NcVolumeEntry &e = entries[chosen];
    int nx = 0, ny = 0, nz = 0;
    // The file's sizes are long values; each must be at least 1 and fit an int, and their product
    // must be a valid voxel count, before any memory is sized by them.
    if (e.Nx < 1 || e.Ny < 1 || e.Nz < 1 || !ValueToInt32(static_cast<double>(e.Nx), &nx) ||
        !ValueToInt32(static_cast<double>(e.Ny), &ny) ||
        !ValueToInt32(static_cast<double>(e.Nz), &nz) || VolumeVoxelCount(nx, ny, nz) == 0) {
        LibraryMessage("Bad Dimension", Caption);
        return failed.Bytes;
    }
    const int size = NcTypeSize(e.Type);
    if (size == 0) return failed.Bytes;
    // The values of one variable lie in bytes of their own, so a file
    // shorter than them cannot hold them: a header that claims more layers
    // (or records) than the file has is refused before anything is read.
    const long long values = VolumeVoxelCount(nx, ny, nz);
    OwnedFile bytes(std::fopen(path, "rb"));
    const int64_t fileSize = FileSize(bytes.get());
    // Dividing the file size avoids multiplying a huge count: 1000 bytes hold at most 500 shorts.
    // An unknown size (-1) skips the test.
    if (fileSize >= 0 && values > fileSize / size) {
        LibraryMessage(("Could not read variable " + e.Name).c_str(), Caption);
        return failed.Bytes;
    }
    int varAttrs = 0;
    {
        char name[NC_MAX_NAME + 1];
        nc_type type;
        int n;
        int dims[NC_MAX_VAR_DIMS];
        if (ncvarinq(file.Id, e.VarId, name, &type, &n, dims, &varAttrs) == -1) varAttrs = 0;
    }
    // The global attributes come first so that the variable's own replace them, field by field: a
    // valid_min on the variable leaves a global maximum in force.
    NcReadAttributes(&attrs, file.Id, -1, globalAttrs);
    NcReadAttributes(&attrs, file.Id, e.VarId, varAttrs);

    VolumePtr v(VolumeAlloc());
    if (!v) return failed.Bytes;
    v->Nx = nx;
    v->Ny = ny;
    v->Nz = nz;
    // The axes count voxels from 0, so 64 voxels run from 0 to 63.
    v->AxisMax[0] = static_cast<float>(nx - 1);
    v->AxisMax[1] = static_cast<float>(ny - 1);
    v->AxisMax[2] = static_cast<float>(nz - 1);
    v->AxisMin[0] = v->AxisMin[1] = v->AxisMin[2] = 0.0f;
    // The voxels go straight into the memory the parent maps.
    unsigned char *voxels = LibraryChildVoxels(static_cast<size_t>(values));
    if (!voxels) return failed.Bytes;
    long long layerValues = VolumeVoxelCount(nx, ny, 1);
    LayerRead layer{file.Id, e.VarId, e.Type, size, e.Nx, e.Ny, {}};
    layer.Buffer.resize(static_cast<size_t>(layerValues * size));

    // One missing end is enough to need a pass over all the data. The layers are then read twice
    // and the progress counts both passes: 10 layers make 20 steps, and the conversion starts at
    // step 10.
    bool scan = !attrs.ValidMinSet || !attrs.ValidMaxSet;
    long long steps = scan ? 2LL * nz : nz, step = 0;
    if (scan) {
        ValueRange range;
        ValueRangeInit(&range);
        for (int z = 0; z < nz; ++z) {
            LibraryChildProgress(ProgressFraction(step++, steps));
            if (!layer.Read(z)) {
                LibraryMessage(("Could not read variable " + e.Name).c_str(), Caption);
                return failed.Bytes;
            }
            for (long long i = 0; i < layerValues; ++i)
                ValueRangeAdd(&range, LayerValue(layer.Value(i), e.Type, attrs.Signed));
        }
        // Only an end that no attribute gave is taken from the data.
        if (!attrs.ValidMinSet) attrs.ValidMin = range.Min;
        if (!attrs.ValidMaxSet) attrs.ValidMax = range.Max;
        attrs.ValidMinSet = attrs.ValidMaxSet = 1;
    }
    v->DataMin = static_cast<float>(attrs.ValidMin);
    v->DataMax = static_cast<float>(attrs.ValidMax);
    ValueMapping m = ValueMappingMake(v->DataMin, v->DataMax);
    // Doubles are mapped with the unrounded range, the other mapped types with the float range
    // stored in the volume.
    ValueMappingDouble md = ValueMappingDoubleMake(attrs.ValidMin, attrs.ValidMax);
    for (int z = 0; z < nz; ++z) {
        LibraryChildProgress(ProgressFraction(step++, steps));
        if (!layer.Read(z)) {
            LibraryMessage(("Could not read variable " + e.Name).c_str(), Caption);
            return failed.Bytes;
        }
        unsigned char *out = voxels + layerValues * z;
        for (long long i = 0; i < layerValues; ++i) {
            double d = LayerValue(layer.Value(i), e.Type, attrs.Signed);
            // One-byte values skip the mapping and keep their steps: signed -128..127 is shifted
            // to 0..255, unsigned stays as it is. The valid range then affects only DataMin and
            // DataMax, not the voxels.
            if (e.Type == NC_BYTE || e.Type == NC_CHAR)
                out[i] = static_cast<unsigned char>(attrs.Signed ? d + 128 : d);
            else if (e.Type == NC_DOUBLE)
                out[i] = ValueMapDouble(md, d);
            else
                out[i] = ValueMapFloat(m, static_cast<float>(d));
        }
    }
    v->Path = StrDup(path);
    // The variable's name is handed over only when the file offers several volumes.
    v->Name = VolumeNameOf(path, several ? e.Name.c_str() : nullptr);
    AnswerWriter out;
    out.Int(1);
    VolumeAnswerPut(out, *v);
    return out.Bytes;
}

}  // namespace

void NcDamagedMessage() {
    ErrorBox("The file could not be read: it is damaged or not a netCDF file.", Caption);
}

bool NcSurveyRead(const char *path, NcSurvey *survey) {
    *survey = NcSurvey();
    const std::string name = path ? path : "";
    LibraryChildAnswer answer;
    const LibraryChildResult rc = LibraryChildRun(
        [&name] {
            ncopts = 0;
            AnswerWriter out;
            NcFile file(name.c_str());
            int ndims = 0, nvars = 0, natts = 0, unlimited = -1;
            // A file that cannot be opened still makes a complete answer, with 0 dimensions and no
            // entries. NcReadVolume then reports too few dimensions rather than damage.
            if (file.Id == -1 || ncinquire(file.Id, &ndims, &nvars, &natts, &unlimited) == -1)
                ndims = 0;
            out.Int(ndims);
            const std::vector<NcVolumeEntry> entries = NcCollectVolumes(file.Id);
            out.Int(static_cast<int64_t>(entries.size()));
            for (const NcVolumeEntry &e : entries) {
                out.Int(e.VarId);
                out.Text(e.Name);
                out.Int(e.Type);
                out.Int(e.Nx);
                out.Int(e.Ny);
                out.Int(e.Nz);
            }
            return out.Bytes;
        },
        &answer);
    if (rc == LibraryChildAnswered) {
        AnswerReader in{answer.Bytes};
        survey->Dimensions = static_cast<int>(in.Int());
        const int64_t n = in.Int();
        // The count comes from the answer itself, so Ok is tested on each round and an answer cut
        // short ends the loop.
        for (int64_t i = 0; in.Ok && i < n; ++i) {
            NcVolumeEntry e;
            e.VarId = static_cast<int>(in.Int());
            e.Name = in.Text();
            e.Type = static_cast<int>(in.Int());
            e.Nx = static_cast<long>(in.Int());
            e.Ny = static_cast<long>(in.Int());
            e.Nz = static_cast<long>(in.Int());
            survey->Entries.push_back(e);
        }
        if (in.Ok) return true;
    }
    // A stop stays silent; a child that gave no answer, or one that could not be read to its end,
    // is reported as damage.
    if (rc != LibraryChildStopped) NcDamagedMessage();
    *survey = NcSurvey();
    return false;
}

Volume *NcReadVolume(const char *path) {
    if (!path) return nullptr;
    NcSurvey survey;
    if (!NcSurveyRead(path, &survey)) return nullptr;
    if (survey.Dimensions < 3) {
        ErrorBox("netCDF file must have at least 3 dimensions", Caption);
        return nullptr;
    }
    const std::vector<NcVolumeEntry> &entries = survey.Entries;
    if (entries.empty()) {
        ErrorBox("No volumes found in file", Caption);
        return nullptr;
    }
    size_t chosen = 0;
    if (entries.size() > 1) {
        int choice = Chooser(path, entries);
        if (choice < 1) return nullptr;
        // The chooser can be replaced, so its answer is checked before it becomes an index: with 3
        // entries, 4 is refused and 3 becomes index 2.
        if (static_cast<size_t>(choice) > entries.size()) {
            ErrorBox("Bad Dimension", Caption);
            return nullptr;
        }
        chosen = static_cast<size_t>(choice - 1);
    }
    const std::string name = path;
    const bool several = entries.size() > 1;
    BusyImportScope busy;
    return VolumeReadInChild(
        [&name, chosen, several] { return ReadInChild(name.c_str(), chosen, several); },
        NcDamagedMessage);
}
