// The render's copy of the voxels with zeroed guard bytes before and after.
// A cell at the crop box's far face has corners one voxel beyond it, and the
// gradient at such a corner reads one voxel further; at the volume's edge
// those reads would leave the buffer. In the copy they read 0.
#ifndef TESMAR_RENDER_GUARDED_VOXELS_H
#define TESMAR_RENDER_GUARDED_VOXELS_H

#include <cstdint>

struct Volume;

class GuardedVoxels {
public:
    explicit GuardedVoxels(const Volume *volume);
    ~GuardedVoxels();
    GuardedVoxels(const GuardedVoxels &) = delete;
    GuardedVoxels &operator=(const GuardedVoxels &) = delete;

    // Voxel 0. When the copy cannot be made this is the volume's own buffer.
    const uint8_t *Start() const { return Voxels; }
    // Bytes readable before voxel 0 and after the last voxel.
    int64_t Guard() const { return GuardLength; }

    static int64_t GuardBytes(int32_t nx, int32_t ny);

private:
    uint8_t *Block;
    const uint8_t *Voxels;
    int64_t GuardLength;
};

#endif
