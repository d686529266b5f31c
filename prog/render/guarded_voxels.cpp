#include "render/guarded_voxels.h"

#include <cstdlib>
#include <cstring>

#include "volume.h"

int64_t GuardedVoxels::GuardBytes(int32_t nx, int32_t ny) {
    // Three voxels of reach on every axis: a cell corner one beyond the crop
    // box, its far neighbour, and that neighbour's gradient.
    return 3 * (static_cast<int64_t>(nx) * ny + nx + 1);
}

GuardedVoxels::GuardedVoxels(const Volume *volume)
    : Block(nullptr), Voxels(volume->Voxels), GuardLength(0) {
    int64_t count = static_cast<int64_t>(volume->Nx) * volume->Ny * volume->Nz;
    int64_t guard = GuardBytes(volume->Nx, volume->Ny);
    Block = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(count + 2 * guard), 1));
    if (!Block) return;
    std::memcpy(Block + guard, volume->Voxels, static_cast<size_t>(count));
    Voxels = Block + guard;
    GuardLength = guard;
}

GuardedVoxels::~GuardedVoxels() { std::free(Block); }
