#include "formats/netcdf_read.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <netcdf.h>

#include "core/busy.h"
#include "core/error_box.h"
#include "core/str_dup.h"
#include "formats/value_mapping.h"
#include "scene/paths.h"
#include "scene/volume_list.h"

namespace {

const char *const Caption = "netCDF Read";

int FirstEntry(const char *, const std::vector<NcVolumeEntry> &) { return 1; }

NcVariableChooser Chooser = FirstEntry;

// Closes the file on every way out.
struct NcFile {
    int Id;
    explicit NcFile(const char *path) : Id(ncopen(path, NC_NOWRITE)) {}
    ~NcFile() {
        if (Id != -1) ncclose(Id);
    }
    NcFile(const NcFile &) = delete;
    NcFile &operator=(const NcFile &) = delete;
};

// One value of a layer as the conversion and the range survey see it: the
// integer types with the signedness the attributes give.
double LayerValue(const unsigned char *p, int type, int isSigned) {
    switch (type) {
    case NC_BYTE:
    case NC_CHAR: return isSigned ? static_cast<double>(static_cast<signed char>(p[0])) : p[0];
    case NC_SHORT: {
        uint16_t u;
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

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct LayerRead {
    int Ncid, VarId, Type, Size;
    long Nx, Ny;
    std::vector<unsigned char> Buffer;

    bool Read(long z) {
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
    if (ncid == -1 || ncinquire(ncid, &ndims, &nvars, &natts, &unlimited) == -1) return entries;
    for (int var = 0; var < nvars && entries.size() < NC_VOLUME_MAX_VARS; ++var) {
        char name[NC_MAX_NAME + 1] = "";
        nc_type type;
        int n = 0, attrs = 0;
        int dims[NC_MAX_VAR_DIMS];
        if (ncvarinq(ncid, var, name, &type, &n, dims, &attrs) == -1 || n != 3) continue;
        long size[3] = {0, 0, 0};
        bool ok = true;
        for (int i = 0; i < 3; ++i)
            ok = ok && dims[i] >= 0 && dims[i] < NC_VOLUME_MAX_DIMS &&
                 ncdiminq(ncid, dims[i], nullptr, &size[i]) != -1;
        if (!ok) continue;
        entries.push_back({var, name, static_cast<int>(type), size[2], size[1], size[0]});
    }
    return entries;
}

Volume *NcReadVolume(const char *path) {
    // A failing library call must print nothing and never end the program.
    ncopts = 0;
    if (!path) return nullptr;
    NcAttrs attrs;
    NcAttrsInit(&attrs);
    NcFile file(path);
    int ndims = 0, nvars = 0, globalAttrs = 0, unlimited = -1;
    if (file.Id == -1 || ncinquire(file.Id, &ndims, &nvars, &globalAttrs, &unlimited) == -1)
        ndims = 0;
    if (ndims < 3) {
        ErrorBox("netCDF file must have at least 3 dimensions", Caption);
        return nullptr;
    }
    std::vector<NcVolumeEntry> entries = NcCollectVolumes(file.Id);
    if (entries.empty()) {
        ErrorBox("No volumes found in file", Caption);
        return nullptr;
    }
    size_t chosen = 0;
    if (entries.size() > 1) {
        int choice = Chooser(path, entries);
        if (choice < 1) return nullptr;
        if (static_cast<size_t>(choice) > entries.size()) {
            ErrorBox("Bad Dimension", Caption);
            return nullptr;
        }
        chosen = static_cast<size_t>(choice - 1);
    }
    const NcVolumeEntry &e = entries[chosen];
    int nx = 0, ny = 0, nz = 0;
    if (e.Nx < 1 || e.Ny < 1 || e.Nz < 1 || !ValueToInt32(static_cast<double>(e.Nx), &nx) ||
        !ValueToInt32(static_cast<double>(e.Ny), &ny) ||
        !ValueToInt32(static_cast<double>(e.Nz), &nz)) {
        ErrorBox("Bad Dimension", Caption);
        return nullptr;
    }
    int size = NcTypeSize(e.Type);
    if (size == 0) return nullptr;
    int varAttrs = 0;
    {
        char name[NC_MAX_NAME + 1];
        nc_type type;
        int n;
        int dims[NC_MAX_VAR_DIMS];
        if (ncvarinq(file.Id, e.VarId, name, &type, &n, dims, &varAttrs) == -1) varAttrs = 0;
    }
    NcReadAttributes(&attrs, file.Id, -1, globalAttrs);
    NcReadAttributes(&attrs, file.Id, e.VarId, varAttrs);

    Volume *v = VolumeCreate(nx, ny, nz, path);
    if (!v) return nullptr;
    long long layerValues = VolumeVoxelCount(nx, ny, 1);
    LayerRead layer{file.Id, e.VarId, e.Type, size, e.Nx, e.Ny, {}};
    layer.Buffer.resize(static_cast<size_t>(layerValues * size));

    bool scan = !attrs.ValidMinSet || !attrs.ValidMaxSet;
    long long steps = scan ? 2LL * nz : nz, step = 0;
    int rc = 1;  // 1 read, 0 failed, 2 stopped
    BusyBeginImport();
    if (scan) {
        ValueRange range;
        ValueRangeInit(&range);
        for (int z = 0; z < nz && rc == 1; ++z) {
            if (BusyPoll(ProgressFraction(step++, steps)) == BusyStop) {
                rc = 2;
            } else if (!layer.Read(z)) {
                rc = 0;
            } else {
                for (long long i = 0; i < layerValues; ++i)
                    ValueRangeAdd(&range, LayerValue(layer.Value(i), e.Type, attrs.Signed));
            }
        }
        if (!attrs.ValidMinSet) attrs.ValidMin = range.Min;
        if (!attrs.ValidMaxSet) attrs.ValidMax = range.Max;
        attrs.ValidMinSet = attrs.ValidMaxSet = 1;
    }
    v->DataMin = static_cast<float>(attrs.ValidMin);
    v->DataMax = static_cast<float>(attrs.ValidMax);
    ValueMapping m = ValueMappingMake(v->DataMin, v->DataMax);
    ValueMappingDouble md = ValueMappingDoubleMake(attrs.ValidMin, attrs.ValidMax);
    for (int z = 0; z < nz && rc == 1; ++z) {
        if (BusyPoll(ProgressFraction(step++, steps)) == BusyStop) {
            rc = 2;
            break;
        }
        if (!layer.Read(z)) {
            rc = 0;
            break;
        }
        unsigned char *out = v->Voxels + layerValues * z;
        for (long long i = 0; i < layerValues; ++i) {
            double d = LayerValue(layer.Value(i), e.Type, attrs.Signed);
            if (e.Type == NC_BYTE || e.Type == NC_CHAR)
                out[i] = static_cast<unsigned char>(attrs.Signed ? d + 128 : d);
            else if (e.Type == NC_DOUBLE)
                out[i] = ValueMapDouble(md, d);
            else
                out[i] = ValueMapFloat(m, static_cast<float>(d));
        }
    }
    BusyEndImport();
    if (rc != 1) {
        VolumeClose(v);
        if (rc == 0) ErrorBox(("Could not read variable " + e.Name).c_str(), Caption);
        return nullptr;
    }
    if (entries.size() > 1) {
        std::string name = PathFileName(path) + "(" + e.Name + ")";
        for (char &c : name) c = AsciiLower(c);
        if (char *copy = StrDup(name.c_str())) {
            std::free(v->Name);
            v->Name = copy;
        }
    }
    return v;
}
