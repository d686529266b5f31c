/*
 * Loads a ".vxl" volume whole, or reads just its dimensions. Both ways check the magic, which is
 * followed by the directory's offset, and gather the tags into a VxlDirectory. A full load then
 * reads the slice tables, holds every slice against the file's size, allocates the voxels, fills
 * them layer by layer and adds the comment. The file, the volume and the decoder each sit in an
 * owner, so an early return at any step frees what was made. The volume joins the list once no
 * step that can fail is left.
 */
#include "formats/compressed_volume.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/busy.h"
#include "core/error_box.h"
#include "core/str_dup.h"
#include "formats/lzw.h"
#include "formats/owned_file.h"
#include "platform/le_bytes.h"
#include "scene/paths.h"
#include "scene/volume_list.h"

namespace {

const char kCaption[] = "Error";
// Must stay in lower case: VxlReadMagic lowers each file byte before comparing, so a capital here
// would never match.
const char kMagic[] = "voxelbox";
const uint32_t kFloatTags = 0x8000;  // tags above it carry floats

enum VxlTag : uint32_t {
    TagEnd = 0,
    TagNx = 2,
    TagNy = 3,
    TagNz = 4,
    TagCompression = 6,
    TagSliceStarts = 8,
    TagSliceSizes = 9,
    TagCommentLength = 10,
    TagCommentOffset = 11,
    TagDataMin = 0x8004,
    TagDataMax = 0x8005,
};

// Compression numbers; a missing tag leaves kCompressionMissing.
const int64_t kCompressionRaw = 0;
const int64_t kCompressionLzw = 1;
// No stored value can equal this: 0xFFFFFFFF in the file becomes 4294967295 in 64 bits, not -1.
const int64_t kCompressionMissing = -1;

struct VxlDirectory {
    // 64 bits keep the products exact: a slice of 50000 by 50000 has 2500000000 voxels, more than
    // int32_t holds.
    int64_t Nx = 0, Ny = 0, Nz = 0;  // 0: tag missing
    int64_t Compression = kCompressionMissing;
    // Flags of their own, since an offset of 0 can also be what the file says.
    bool HasStarts = false, HasSizes = false;
    uint32_t StartsOffset = 0, SizesOffset = 0;
    uint32_t CommentLength = 0, CommentOffset = 0;
    bool HasDataMin = false, HasDataMax = false;
    float DataMin = 0.0f, DataMax = 0.0f;
};

// Reads from the current position, so the stream must stand at its start. Only the 8 letters of
// kMagic are compared, not its terminator.
bool VxlReadMagic(std::FILE *f, uint32_t *directoryOffset) {
    char magic[8];
    if (std::fread(magic, 1, 8, f) != 8) return false;
    for (int i = 0; i < 8; ++i)
        if (std::tolower(static_cast<unsigned char>(magic[i])) != kMagic[i]) return false;
    return LeReadU32(f, directoryOffset);
}

// Reads {tag, value} pairs until tag 0 or a short read; unknown tags are
// skipped with their values. Each pair consumes file bytes, so a directory
// always ends.
VxlDirectory VxlReadDirectory(std::FILE *f, uint32_t offset) {
    VxlDirectory d;
    // A failed seek returns the defaults, which callers see as a directory with every tag missing.
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return d;
    uint32_t tag, value;
    // The order of the tests matters: nothing is read after tag 0, and a last tag without its
    // value is dropped. When a tag is repeated, the later value wins.
    while (LeReadU32(f, &tag) && tag != TagEnd && LeReadU32(f, &value)) {
        if (tag > kFloatTags) {
            if (tag == TagDataMin) {
                // The bits are taken over, not converted: 0x3F800000 becomes 1.0.
                d.DataMin = BitsAs<float>(value);
                d.HasDataMin = true;
            } else if (tag == TagDataMax) {
                d.DataMax = BitsAs<float>(value);
                d.HasDataMax = true;
            }
            continue;
        }
        switch (tag) {
        // Dimensions are taken as signed, so 0xFFFFFFFF becomes -1 and VxlRead refuses it as a bad
        // dimension.
        case TagNx: d.Nx = BitsAs<int32_t>(value); break;
        case TagNy: d.Ny = BitsAs<int32_t>(value); break;
        case TagNz: d.Nz = BitsAs<int32_t>(value); break;
        case TagCompression: d.Compression = value; break;
        case TagSliceStarts:
            d.StartsOffset = value;
            d.HasStarts = true;
            break;
        case TagSliceSizes:
            d.SizesOffset = value;
            d.HasSizes = true;
            break;
        case TagCommentLength: d.CommentLength = value; break;
        case TagCommentOffset: d.CommentOffset = value; break;
        default: break;
        }
    }
    return d;
}

// One table of count 32-bit numbers at offset. The table must lie inside the
// file, which also bounds the memory asked for.
enum TableResult { TableRead, TableNoMemory, TableShort };

// Keeps lack of memory apart from a short file so that the caller can word each. After TableShort
// the table may be partly filled and must not be used.
TableResult VxlReadTable(std::FILE *f, int64_t fileSize, uint32_t offset, int64_t count,
                         std::vector<uint32_t> *table) {
    // Summed in 64 bits, so an offset near 4 GiB cannot wrap. With offset 100 and 50 entries the
    // file needs at least 300 bytes.
    if (static_cast<int64_t>(offset) + 4 * count > fileSize) return TableShort;
    try {
        table->resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc &) {
        return TableNoMemory;
    }
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return TableShort;
    for (uint32_t &entry : *table)
        if (!LeReadU32(f, &entry)) return TableShort;
    return TableRead;
}

// Lowers A to Z alone, whatever the locale: "HEAD" becomes "head" and other bytes stay as they
// are.
char *VolumeNameFromPath(const char *path) {
    std::string name = PathFileName(path);
    for (char &c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return StrDup(name.c_str());
}

// The messages for the codec's allocation numbers, as the reader words
// them for each stage ("open", "decompress").
std::string LzwStageMessage(int rc, const char *stage) {
    // Stage "open" with 1001 gives "Global Heap full in open"; a number without a case gives
    // "Unknown error in open".
    const char *what;
    switch (rc) {
    case 1000: what = "Local Heap full in "; break;
    case 1001: what = "Global Heap full in "; break;
    case 1002: what = "Lock Failed in "; break;
    case 1003: what = "Cant get ptr in "; break;
    default: what = "Unknown error in "; break;
    }
    return std::string(what) + stage;
}

// Closes the decoder on every way out of VxlRead. For a raw volume both pointers are still null
// then, so LzwDecodeClose has to accept nulls.
struct LzwDecoder {
    LzwDecodeTable *Table = nullptr;
    LzwCodeBuffer *Codes = nullptr;
    ~LzwDecoder() { LzwDecodeClose(Codes, Table); }
};

// The slices are read into layer after layer under the busy display.
// Returns false after its message, or silently on Stop.
bool VxlReadSlices(std::FILE *f, const VxlDirectory &d, const std::vector<uint32_t> &starts,
                   const std::vector<uint32_t> &sizes, LzwDecoder *lzw,
                   std::vector<unsigned char> *work, unsigned char *voxels) {
    const size_t sliceBytes = static_cast<size_t>(d.Nx * d.Ny);
    bool ok = true;
    // Failures below leave the loop by break, not return, so that BusyEndDecompress still runs.
    BusyBeginDecompress();
    for (int64_t k = 0; k < d.Nz && ok; ++k) {
        // With Nx 4 and Ny 3, layer 2 starts at byte 24.
        unsigned char *layer = voxels + static_cast<size_t>(k) * sliceBytes;
        const size_t i = static_cast<size_t>(k);
        // Each slice is sought by its own start, so slices may lie in the file in any order.
        if (std::fseek(f, static_cast<long>(starts[i]), SEEK_SET) != 0) {
            ErrorBox("Couldn't read slice", kCaption);
            ok = false;
            break;
        }
        if (d.Compression == kCompressionRaw) {
            if (std::fread(layer, 1, sliceBytes, f) != sliceBytes) {
                ErrorBox("Couldn't read slice", kCaption);
                ok = false;
                break;
            }
        } else {
            // Fits because VxlRead made work as large as the largest entry of sizes.
            if (std::fread(work->data(), 1, sizes[i], f) != sizes[i]) {
                ErrorBox("Couldn't read slice", kCaption);
                ok = false;
                break;
            }
            size_t written = 0;
            int rc = LzwDecode(work->data(), sizes[i], lzw->Codes, lzw->Table, sliceBytes, layer,
                               &written);
            // A slice that decodes short would leave part of its layer unset.
            if (rc == LZW_OK && written != sliceBytes) rc = LZW_BAD_DATA;
            if (rc != LZW_OK) {
                ErrorBox(LzwStageMessage(rc, "decompress").c_str(), kCaption);
                ok = false;
                break;
            }
        }
        // Five slices give 0, 0.25, 0.5, 0.75 and 1; a single slice gives 0 instead of dividing by
        // zero.
        float fraction = d.Nz > 1 ? static_cast<float>(k) / static_cast<float>(d.Nz - 1) : 0.0f;
        // Stop counts even after the last slice: the finished layers are then discarded with the
        // volume.
        if (BusyPoll(fraction) == BusyStop) ok = false;
    }
    BusyEndDecompress();
    return ok;
}

// The comment is a notice-level part of the file: a comment that cannot be
// read whole is dropped after its message and the volume still loads.
bool VxlReadComment(std::FILE *f, int64_t fileSize, const VxlDirectory &d, Volume *v) {
    if (d.CommentLength == 0) return true;
    if (static_cast<int64_t>(d.CommentOffset) + d.CommentLength > fileSize) {
        ErrorBox("Couldnt read comment", kCaption);
        return true;
    }
    // The extra byte is for the terminator, which the file does not store. A failed allocation or
    // seek returns false and costs the whole volume, unlike a comment that is out of range or
    // short.
    char *text = static_cast<char *>(std::malloc(static_cast<size_t>(d.CommentLength) + 1));
    if (!text) {
        ErrorBox("Couldnt malloc comment", kCaption);
        return false;
    }
    if (std::fseek(f, static_cast<long>(d.CommentOffset), SEEK_SET) != 0) {
        std::free(text);
        ErrorBox("fseek failed", kCaption);
        return false;
    }
    if (std::fread(text, 1, d.CommentLength, f) != d.CommentLength) {
        std::free(text);
        ErrorBox("Couldnt read comment", kCaption);
        return true;
    }
    text[d.CommentLength] = '\0';
    if (text[0] == '\0') {
        std::free(text);  // an empty text is stored as none
        return true;
    }
    // The volume takes the buffer over, so it is not freed here.
    v->Comment = text;
    return true;
}

}  // namespace

Volume *VxlRead(const char *path) {
    OwnedFile f(path ? std::fopen(path, "rb") : nullptr);
    if (!f) {
        ErrorBox("Could not open file", kCaption);
        return nullptr;
    }
    const int64_t fileSize = FileSize(f.get());
    uint32_t directoryOffset = 0;
    // VxlReadMagic does not seek, so this relies on FileSize leaving the stream at its start.
    if (fileSize < 0 || !VxlReadMagic(f.get(), &directoryOffset)) {
        ErrorBox("File isn't Tesmar", kCaption);
        return nullptr;
    }
    // VolumeAlloc reports its own failures.
    VolumePtr v(VolumeAlloc());
    if (!v) return nullptr;

    const VxlDirectory d = VxlReadDirectory(f.get(), directoryOffset);
    // The product of three positive numbers is not 0, so a count of 0 here means that the size was
    // refused. This comes before Nz sizes the tables and Nx * Ny the slices.
    if (d.Nx <= 0 || d.Ny <= 0 || d.Nz <= 0 || VolumeVoxelCount(d.Nx, d.Ny, d.Nz) == 0) {
        ErrorBox("Bad dimensions", kCaption);
        return nullptr;
    }
    if (!d.HasStarts) {
        ErrorBox("Couldn't find slice starts", kCaption);
        return nullptr;
    }
    std::vector<uint32_t> starts, sizes;
    switch (VxlReadTable(f.get(), fileSize, d.StartsOffset, d.Nz, &starts)) {
    case TableRead: break;
    case TableNoMemory: ErrorBox("Couldn't Malloc slice indicies", kCaption); return nullptr;
    case TableShort: ErrorBox("Couldn't find slice starts", kCaption); return nullptr;
    }
    // path is not null here: a null path leaves f empty and has returned above.
    v->Path = StrDup(path);
    v->Name = VolumeNameFromPath(path);
    // The sizes are read whenever the tag is there, so a damaged size table refuses a raw file
    // too.
    if (d.HasSizes) {
        switch (VxlReadTable(f.get(), fileSize, d.SizesOffset, d.Nz, &sizes)) {
        case TableRead: break;
        case TableNoMemory: ErrorBox("Couldn't malloc slice sizes", kCaption); return nullptr;
        case TableShort: ErrorBox("Couldn't find slice sizes", kCaption); return nullptr;
        }
    }
    v->Nx = static_cast<int32_t>(d.Nx);
    v->Ny = static_cast<int32_t>(d.Ny);
    v->Nz = static_cast<int32_t>(d.Nz);
    // The last voxel index on each axis: 256 voxels give 255, a single one gives 0.
    v->AxisMax[0] = static_cast<float>(d.Nx - 1);
    v->AxisMax[1] = static_cast<float>(d.Ny - 1);
    v->AxisMax[2] = static_cast<float>(d.Nz - 1);
    // Without the tag the volume keeps the value it came with from VolumeAlloc.
    if (d.HasDataMin) v->DataMin = d.DataMin;
    if (d.HasDataMax) v->DataMax = d.DataMax;
    VolumeComputeAspect(v.get());

    // Without a known compression nothing would be read into the slices.
    if (d.Compression != kCompressionRaw && d.Compression != kCompressionLzw) {
        ErrorBox("Unknown compression", kCaption);
        return nullptr;
    }
    // Decoding needs each slice's stored size.
    if (d.Compression == kCompressionLzw && !d.HasSizes) return nullptr;
    const int64_t sliceBytes = d.Nx * d.Ny;
    // Every slice must lie inside the file: a short file is refused before
    // anything is read, and no work space larger than the file is asked for.
    uint32_t largest = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        // sizes is indexed only for LZW, where the check above made sure that it was read and so
        // has Nz entries, as starts has.
        int64_t stored = d.Compression == kCompressionRaw ? sliceBytes : sizes[i];
        if (static_cast<int64_t>(starts[i]) + stored > fileSize) {
            ErrorBox("Couldn't read slice", kCaption);
            return nullptr;
        }
        if (d.HasSizes && sizes[i] > largest) largest = sizes[i];
        // A packed slice too small to decode to a whole layer is refused as
        // its decoding would be, before the voxels are allocated.
        if (d.Compression == kCompressionLzw &&
            LzwMaxDecodedSize(sizes[i]) < static_cast<uint64_t>(sliceBytes)) {
            ErrorBox(LzwStageMessage(LZW_BAD_DATA, "decompress").c_str(), kCaption);
            return nullptr;
        }
    }

    if (!VolumeVoxelsAllocate(v.get())) {
        ErrorBox("Couldn't malloc volume memory", kCaption);
        return nullptr;
    }

    // Both stay empty for a raw volume, and VxlReadSlices then leaves them alone.
    LzwDecoder lzw;
    std::vector<unsigned char> work;
    if (d.Compression == kCompressionLzw) {
        int rc = LzwDecodeOpen(largest, &lzw.Table, &lzw.Codes);
        if (rc != LZW_OK) {
            ErrorBox(LzwStageMessage(rc, "open").c_str(), kCaption);
            return nullptr;
        }
        try {
            // At least one byte, so that work.data() points to storage even if largest is 0.
            work.resize(largest > 0 ? largest : 1);
        } catch (const std::bad_alloc &) {
            ErrorBox("Couldnt malloc tmp space", kCaption);
            return nullptr;
        }
    }

    if (!VxlReadSlices(f.get(), d, starts, sizes, &lzw, &work, v->Voxels)) return nullptr;
    if (!VxlReadComment(f.get(), fileSize, d, v.get())) return nullptr;

    f.reset();
    // Ownership leaves the VolumePtr before the list gets the volume; otherwise the return would
    // free a volume that is still listed.
    Volume *volume = v.release();
    VolumeListAdd(volume);
    VolumeHistogram(volume);
    return volume;
}

int VxlReadDimensions(const char *path, int *nx, int *ny, int *nz) {
    *nx = *ny = *nz = 0;
    OwnedFile f(path ? std::fopen(path, "rb") : nullptr);
    uint32_t directoryOffset = 0;
    if (!f || !VxlReadMagic(f.get(), &directoryOffset)) return 0;
    // The numbers are passed on unchecked, negative ones included, and a directory that cannot be
    // reached still returns 1 with zeros.
    VxlDirectory d = VxlReadDirectory(f.get(), directoryOffset);
    *nx = static_cast<int>(d.Nx);
    *ny = static_cast<int>(d.Ny);
    *nz = static_cast<int>(d.Nz);
    return 1;
}
