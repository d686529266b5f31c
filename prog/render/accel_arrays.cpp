/*
 * Reduces a volume to the lowest and highest voxel of each 4 x 4 x 4 block, then turns those pairs
 * into a bit mask of blocks that the view's current settings can show. The pairs depend on the
 * voxels alone and live in the volume; the mask and skip table depend on opacity, render modes and
 * surface levels, and live in the view. The pairs must exist before the mask is built. A view's
 * mask memory is reused from call to call, so DiscardCachesOfOtherVolume has to run before a
 * rebuild when the view has been given another volume.
 */
#include "render/accel_arrays.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "core/busy.h"
#include "core/error_box.h"
#include "render/fixed_point.h"
#include "render/render_entry.h"
#include "render/render_workers.h"
#include "surfaces.h"
#include "view.h"
#include "volume.h"

namespace {

// What each view's VoxelMask was built for. The mask's size follows the
// volume's dimensions, and the record does not say which volume it served.
struct MaskShape {
    // Compared with the view's present pointer, to notice a mask that was freed or replaced
    // elsewhere.
    const uint32_t *Mask;
    const Volume *ForVolume;
    // Kept besides the volume pointer because the same Volume may have been given new dimensions,
    // which changes the mask's size.
    int32_t Nx, Ny, Nz;
};

std::unordered_map<const View *, MaskShape> &MaskShapes() {
    static std::unordered_map<const View *, MaskShape> shapes;
    return shapes;
}

void FoldBlock(const Volume *v, int bx, int by, int bz, unsigned char *out) {
    const unsigned char *voxels = v->Voxels;
    // Offsets are 64-bit, since the voxel count of a large volume can exceed 32 bits.
    int64_t nx = v->Nx, slice = static_cast<int64_t>(v->Nx) * v->Ny;
    int x0 = 4 * bx, y0 = 4 * by, z0 = 4 * bz;
    // The block's first voxel is inside the volume because the grid rounds up: bx is at most (Nx +
    // 3) / 4 - 1, so 4 * bx is at most Nx - 1.
    unsigned char lo = voxels[x0 + nx * y0 + slice * z0], hi = lo;
    // One voxel of margin before the block and two after, so that a cell or
    // gradient reaching over the block's edge is covered by its pair.
    int zEnd = std::min(z0 + 5, v->Nz), yEnd = std::min(y0 + 5, v->Ny),
        xEnd = std::min(x0 + 5, v->Nx);
    // The end is exclusive, so block 1 reads voxels 3 to 8 on each axis: its own 4 to 7 and one
    // neighbour on either side, cut off at the volume's edges.
    for (int z = std::max(z0 - 1, 0); z < zEnd; z++) {
        for (int y = std::max(y0 - 1, 0); y < yEnd; y++) {
            const unsigned char *row = voxels + nx * y + slice * z;
            for (int x = std::max(x0 - 1, 0); x < xEnd; x++) {
                lo = std::min(lo, row[x]);
                hi = std::max(hi, row[x]);
            }
        }
    }
    out[0] = lo;
    out[1] = hi;
}

}  // namespace

namespace {

void MarkCoarseMask(const Volume *volume, const uint32_t *mask, uint32_t *coarse) {
    BlockGrid blocks = BlockGridOf(volume), grid = CoarseGridOf(volume);
    // The coarse words are cleared here, not by the caller, which clears only the fine words in
    // front of them.
    std::fill(coarse, coarse + CoarseMaskWords(volume), 0u);
    int64_t b = 0;
    for (int bz = 0; bz < blocks.Z; bz++)
        for (int by = 0; by < blocks.Y; by++) {
            // Four blocks per axis share one coarse bit: block (5, 2, 9) falls into coarse block
            // (1, 0, 2). The running index b counts x fastest, the same order in which the pairs
            // and mask bits are laid out.
            int64_t rowBase = (static_cast<int64_t>(bz >> 2) * grid.Y + (by >> 2)) * grid.X;
            for (int bx = 0; bx < blocks.X; bx++, b++) {
                if (!((mask[b >> 5] >> (b & 31)) & 1u)) continue;
                int64_t k = rowBase + (bx >> 2);
                coarse[k >> 5] |= 1u << (k & 31);
            }
        }
}

}  // namespace

BlockGrid BlockGridOf(const Volume *volume) {
    BlockGrid grid;
    // Rounds up so that a partial block at the edge still counts: 10 voxels need 3 blocks.
    grid.X = (volume->Nx + 3) / 4;
    grid.Y = (volume->Ny + 3) / 4;
    grid.Z = (volume->Nz + 3) / 4;
    grid.Count = static_cast<int64_t>(grid.X) * grid.Y * grid.Z;
    return grid;
}

// One bit per block, rounded up to whole words, so 33 blocks take 2 words.
int64_t VoxelMaskWords(const Volume *volume) { return (BlockGridOf(volume).Count + 31) / 32; }

BlockGrid CoarseGridOf(const Volume *volume) {
    BlockGrid blocks = BlockGridOf(volume), grid;
    grid.X = (blocks.X + 3) / 4;
    grid.Y = (blocks.Y + 3) / 4;
    grid.Z = (blocks.Z + 3) / 4;
    grid.Count = static_cast<int64_t>(grid.X) * grid.Y * grid.Z;
    return grid;
}

int64_t CoarseMaskWords(const Volume *volume) { return (CoarseGridOf(volume).Count + 31) / 32; }

int BuildMinMaxArray(View *view) {
    Volume *volume = view->Volume;
    BusyBeginPreprocess();
    // An array left from before is reported and freed, not reused.
    if (volume->MinMax) {
        ErrorBox("Non Null MinMax array", "Info");
        std::free(volume->MinMax);
        volume->MinMax = nullptr;
    }
    BlockGrid grid = BlockGridOf(volume);
    int64_t bytes = grid.Count * 2;
    unsigned char *minMax =
        bytes > 0 && bytes <= INT32_MAX
            ? static_cast<unsigned char *>(std::malloc(static_cast<size_t>(bytes)))
            : nullptr;
    if (!minMax) {
        char text[96];
        std::snprintf(text, sizeof text, "Couldn't allocat Min/Max array of %lld.",
                      static_cast<long long>(bytes));
        ErrorBox(text, "Error");
        BusyEndPreprocess();
        return 1;
    }
    // Block layers go to the render's workers; the calling thread alone
    // polls, with the share of layers folded, as it would between layers.
    int threads = std::min(RenderThreadsResolved(RenderThreadsOfThisRender()), grid.Z);
    int64_t layerPairs = static_cast<int64_t>(grid.X) * grid.Y * 2;
    PassWatch watch;
    watch.Poll = [&grid](int64_t layersDone) {
        float layer = static_cast<float>(std::max<int64_t>(layersDone - 1, 0));
        // Scaled so that the first finished layer reports 0 and the last one 1: with 5 layers, 3
        // done gives 2 / 4 = 0.5. A single layer reports 0, which avoids dividing by zero.
        return RenderCalls.Poll(grid.Z > 1 ? layer / static_cast<float>(grid.Z - 1) : 0.0f);
    };
    watch.Show = [] {};
    watch.Publish = [](int) {};  // nothing of the array is shown while it is built
    int64_t layersDone = 0;
    bool finished = RunPass(
        threads, grid.Z,
        [&](int, int bz, PassGate &gate) {
            // Each layer has its own stretch of the array, so workers write without sharing a
            // byte.
            unsigned char *out = minMax + layerPairs * bz;
            for (int by = 0; by < grid.Y; by++)
                for (int bx = 0; bx < grid.X; bx++, out += 2) FoldBlock(volume, bx, by, bz, out);
            gate.RowDone(1);
        },
        watch, &layersDone);
    if (!finished) {
        // A partly filled array would make visible blocks look empty, so a stopped pass throws
        // everything away.
        std::free(minMax);
        volume->MinMax = nullptr;
        BusyEndPreprocess();
        return 1;
    }
    // Stored in the volume only once complete, so a MinMax that is not null can be used as it is.
    volume->MinMax = minMax;
    BusyEndPreprocess();
    return 0;
}

// Needs volume->MinMax to be built already, as the pairs are read without a check. Table and mask
// are refilled on each call, even when their memory is reused.
int BuildEmptyArrayAndMask(View *view) {
    Volume *volume = view->Volume;
    if (!view->EmptyArray) {
        view->EmptyArray = static_cast<int32_t *>(std::malloc(256 * sizeof(int32_t)));
        if (!view->EmptyArray) {
            ErrorBox("Couldn't alloc Empty array.", "Error");
            return -1;
        }
    }
    int32_t *empty = view->EmptyArray;
    // Each run of transparent values points at the value that ends it.
    int32_t visible = 256;
    for (int v = 255; v >= 0; v--) {
        if (view->AlphaTable[v] > 0.0f) visible = v;
        // Holds the lowest visible value at or above v, or 256 if there is none. If only 100 to
        // 120 are visible, empty[50] is 100, empty[110] is 110 and empty[121] is 256.
        empty[v] = visible;
    }
    int64_t words = VoxelMaskWords(volume);
    int64_t coarseWords = CoarseMaskWords(volume);
    if (!view->VoxelMask) {
        view->VoxelMask = static_cast<uint32_t *>(
            std::malloc(static_cast<size_t>(std::max<int64_t>(words + coarseWords, 1)) * 4));
        if (!view->VoxelMask) {
            ErrorBox("Couldn't alloc Voxel Mask array.", "Error");
            return -1;
        }
        MaskShapes()[view] = {view->VoxelMask, volume, volume->Nx, volume->Ny, volume->Nz};
    }
    uint32_t *mask = view->VoxelMask;
    std::fill(mask, mask + words, 0u);
    bool volumeMode = (view->RenderModes & VolumeMode) != 0;
    bool isoMode = (view->RenderModes & IsosurfaceMode) != 0;
    const unsigned char *pairs = volume->MinMax;
    int64_t blocks = BlockGridOf(volume).Count;
    const IsosurfaceLevel *levels = view->Isosurfaces;
    int levelCount = isoMode ? view->IsosurfaceCount : 0;
    // Runs of whole mask words, so that no two workers write one word.
    constexpr int64_t kWordsPerItem = 256;
    // A run covers 256 * 32 = 8192 blocks; 1000 words make 4 runs, the last one shorter.
    int items = static_cast<int>((words + kWordsPerItem - 1) / kWordsPerItem);
    auto markRun = [&](int, int item, PassGate &) {
        int64_t first = item * kWordsPerItem * 32;
        int64_t end = std::min(blocks, first + kWordsPerItem * 32);
        const unsigned char *pair = pairs + 2 * first;
        for (int64_t b = first; b < end; b++, pair += 2) {
            int lo = pair[0], hi = pair[1];
            // True exactly when some visible value lies between lo and hi. With 100 to 120
            // visible, a block of 50 to 90 fails as 90 < 100, while 50 to 105 passes. An entry of
            // 256 is above any byte, so it never passes.
            bool set = volumeMode && hi >= empty[lo];
            for (int i = 0; !set && i < levelCount; i++) {
                int level = FloatToInt32Sat(static_cast<double>(levels[i].Value) * 255.999);
                // A surface can pass through the block only if its level lies within the block's
                // range, both ends included.
                set = lo <= level && level <= hi;
            }
            if (set) mask[b >> 5] |= 1u << (b & 31);
        }
    };
    PassWatch watch;
    watch.Poll = [](int64_t) { return BusyContinue; };  // too short to poll
    watch.Show = [] {};
    watch.Publish = [](int) {};
    int64_t runs = 0;
    int threads = std::min(RenderThreadsResolved(RenderThreadsOfThisRender()), items);
    RunPass(threads, items, markRun, watch, &runs);
    // Must follow the pass, since it reads the finished fine bits.
    MarkCoarseMask(volume, mask, mask + words);
    return 0;
}

void DiscardCachesOfOtherVolume(View *view) {
    auto &shapes = MaskShapes();
    auto found = shapes.find(view);
    const Volume *volume = view->Volume;
    // A mask without a record counts as a mismatch too, because nothing then vouches for its size.
    bool matches = found != shapes.end() && found->second.Mask == view->VoxelMask &&
                   found->second.ForVolume == volume && found->second.Nx == volume->Nx &&
                   found->second.Ny == volume->Ny && found->second.Nz == volume->Nz;
    if (view->VoxelMask && !matches) {
        std::free(view->VoxelMask);
        view->VoxelMask = nullptr;
        std::free(view->EmptyArray);
        view->EmptyArray = nullptr;
    }
    // Drops the record once the mask is gone, whether freed just above or elsewhere, so that it
    // cannot match a later mask that happens to get the same address.
    if (!view->VoxelMask && found != shapes.end()) shapes.erase(found);
}
