#include "formats/small_volume.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/error_box.h"
#include "formats/owned_file.h"
#include "platform/le_bytes.h"
#include "scene/volume_list.h"

namespace {

bool ReadByteDim(std::FILE *f, int *dim) {
    unsigned char b;
    if (std::fread(&b, 1, 1, f) != 1) return false;
    *dim = b;
    return true;
}

bool ReadWordDim(std::FILE *f, int *dim) {
    uint32_t word;
    if (!LeReadU16(f, &word)) return false;
    *dim = static_cast<int>(word);
    return true;
}

// The steps both readers share once the header's reader is chosen.
Volume *SmallVolumeRead(const char *path, bool (*readDim)(std::FILE *, int *)) {
    if (!path) return nullptr;
    OwnedFile f(std::fopen(path, "rb"));
    if (!f) return nullptr;
    int nx, ny, nz;
    if (!readDim(f.get(), &nx) || !readDim(f.get(), &ny) || !readDim(f.get(), &nz)) return nullptr;
    Volume *v = VolumeCreate(nx, ny, nz, path);
    if (!v) return nullptr;
    size_t count = static_cast<size_t>(VolumeVoxelCount(nx, ny, nz));
    if (std::fread(v->Voxels, 1, count, f.get()) != count) {
        VolumeClose(v);
        return nullptr;
    }
    return v;
}

}  // namespace

Volume *AvsVolumeRead(const char *path) { return SmallVolumeRead(path, ReadByteDim); }

Volume *VolVolumeRead(const char *path) { return SmallVolumeRead(path, ReadWordDim); }

int RawVolumeWrite(const Volume *v, const char *path) {
    int64_t count = v && v->Voxels ? VolumeVoxelCount(v->Nx, v->Ny, v->Nz) : 0;
    if (count == 0) {
        ErrorBox("Error Writing File", "Write Raw");
        return 0;
    }
    std::FILE *f = path ? std::fopen(path, "wb") : nullptr;
    if (!f) {
        ErrorBox("Error Opening File", "Write Raw");
        return 0;
    }
    bool written =
        std::fwrite(v->Voxels, 1, static_cast<size_t>(count), f) == static_cast<size_t>(count);
    // A full disk often shows only when the buffer is flushed at close.
    if (std::fclose(f) != 0) written = false;
    if (!written) {
        ErrorBox("Error Writing File", "Write Raw");
        return 0;
    }
    return 1;
}
