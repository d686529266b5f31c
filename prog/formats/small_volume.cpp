#include "formats/small_volume.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/error_box.h"
#include "formats/owned_file.h"
#include "formats/read_failure.h"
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

// The steps both readers share once the header's reader is chosen. The
// dimensions are checked against what a volume may hold and against the
// file's length before the voxels are allocated, so that a file that is no
// volume, or a short one, never asks for memory it would not fill.
Volume *SmallVolumeRead(const char *path, int headerBytes, bool (*readDim)(std::FILE *, int *)) {
    if (!path) return nullptr;
    OwnedFile f = FileOpenToRead(path);
    if (!f) return nullptr;
    int nx, ny, nz;
    if (!readDim(f.get(), &nx) || !readDim(f.get(), &ny) || !readDim(f.get(), &nz)) {
        ReadFailureNote({ReadFailureHeader, path});
        return nullptr;
    }
    int64_t count = VolumeVoxelCount(nx, ny, nz);
    if (count == 0) {
        ReadFailureNote({ReadFailureNotVolume, path, 0, nx, ny, nz});
        return nullptr;
    }
    int64_t size = FileSize(f.get());
    if (size >= 0 && size - headerBytes < count) {
        ReadFailureNote({ReadFailureShort, path, 0, nx, ny, nz, size - headerBytes});
        return nullptr;
    }
    Volume *v = VolumeCreate(nx, ny, nz, path);
    if (!v) return nullptr;
    size_t got = std::fread(v->Voxels, 1, static_cast<size_t>(count), f.get());
    if (got != static_cast<size_t>(count)) {
        VolumeClose(v);
        ReadFailureNote({ReadFailureShort, path, 0, nx, ny, nz, static_cast<int64_t>(got)});
        return nullptr;
    }
    return v;
}

}  // namespace

Volume *AvsVolumeRead(const char *path) { return SmallVolumeRead(path, 3, ReadByteDim); }

Volume *VolVolumeRead(const char *path) { return SmallVolumeRead(path, 6, ReadWordDim); }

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
