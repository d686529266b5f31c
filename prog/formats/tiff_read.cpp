#include "formats/tiff_read.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "formats/lzw.h"
#include "formats/owned_file.h"
#include "formats/tiff_tags.h"
#include "platform/le_bytes.h"

namespace {

// A chain longer than this is taken as broken; real files hold a few pages.
const int kMaxDirectories = 4096;

struct TiffFile {
    OwnedFile Stream;
    bool BigEndian = false;
    int64_t Size = 0;
};

bool ReadAt(TiffFile &t, int64_t offset, void *out, size_t n) {
    if (offset < 0 || offset > t.Size || static_cast<int64_t>(n) > t.Size - offset) return false;
    if (std::fseek(t.Stream.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, n, t.Stream.get()) == n;
}

// Opens the file and reads the byte order, 42 and the first directory's
// offset.
bool TiffOpen(const char *path, TiffFile *t, uint32_t *firstDirectory) {
    if (!path) return false;
    t->Stream.reset(std::fopen(path, "rb"));
    if (!t->Stream) return false;
    if (std::fseek(t->Stream.get(), 0, SEEK_END) != 0) return false;
    t->Size = std::ftell(t->Stream.get());
    unsigned char header[8];
    if (t->Size < 0 || !ReadAt(*t, 0, header, sizeof header)) return false;
    if (header[0] == 'I' && header[1] == 'I')
        t->BigEndian = false;
    else if (header[0] == 'M' && header[1] == 'M')
        t->BigEndian = true;
    else
        return false;
    LeReader r = LeReaderOf(header, sizeof header, t->BigEndian);
    LeSkip(&r, 2);
    if (LeGetU16(&r) != 42) return false;
    *firstDirectory = LeGetU32(&r);
    return true;
}

struct TiffEntry {
    uint16_t Tag;
    uint16_t Type;
    uint32_t Count;
    unsigned char Value[4];  // the value itself when it fits, else its offset
};

// A SHORT is taken from the first two bytes of the value field.
uint32_t EntryNumber(const TiffEntry &e, bool big) {
    LeReader r = LeReaderOf(e.Value, sizeof e.Value, big);
    if (e.Type == TiffTypeShort) return LeGetU16(&r);
    if (e.Type == TiffTypeLong) return LeGetU32(&r);
    return 0;
}

bool IsShortOrLong(const TiffEntry &e) { return e.Type == TiffTypeShort || e.Type == TiffTypeLong; }

enum WalkResult { WalkDone, WalkStopped, WalkShort };

// Calls visit for every entry of every directory in the chain until the
// next-directory offset is 0 or comes back to a directory already read.
// visit returns false to stop the walk.
template <typename Visit>
WalkResult TiffWalkDirectories(TiffFile &t, uint32_t offset, Visit visit) {
    std::set<uint32_t> seen;
    for (int n = 0; offset != 0 && n < kMaxDirectories; ++n) {
        if (!seen.insert(offset).second) break;
        unsigned char countBytes[2];
        if (!ReadAt(t, offset, countBytes, 2)) return WalkShort;
        LeReader c = LeReaderOf(countBytes, sizeof countBytes, t.BigEndian);
        const unsigned count = LeGetU16(&c);
        // 12 bytes an entry, then the next directory's offset.
        std::vector<unsigned char> raw(static_cast<size_t>(count) * 12 + 4);
        if (!ReadAt(t, static_cast<int64_t>(offset) + 2, raw.data(), raw.size())) return WalkShort;
        LeReader r = LeReaderOf(raw.data(), raw.size(), t.BigEndian);
        for (unsigned i = 0; i < count; ++i) {
            TiffEntry e;
            e.Tag = static_cast<uint16_t>(LeGetU16(&r));
            e.Type = static_cast<uint16_t>(LeGetU16(&r));
            e.Count = LeGetU32(&r);
            LeGetBytes(&r, e.Value, sizeof e.Value);
            if (!visit(e)) return WalkStopped;
        }
        offset = LeGetU32(&r);
    }
    return WalkDone;
}

// An image dimension as the readers take it: SHORT or LONG, positive and
// within an int.
bool DimensionValue(const TiffEntry &e, bool big, int *value) {
    if (!IsShortOrLong(e)) return false;
    uint32_t v = EntryNumber(e, big);
    if (v == 0 || v > 0x7FFFFFFFu) return false;
    *value = static_cast<int>(v);
    return true;
}

// What the slice reader keeps from the directories.
struct StripLayout {
    bool HaveWidth = false, HaveHeight = false, HaveBits = false;
    bool HaveOffsets = false, HaveCounts = false, HaveRowsPerStrip = false;
    uint32_t Compression = kTiffCompressionNone;
    uint32_t RowsPerStrip = 0;
    TiffEntry Offsets{}, Counts{};
};

// Checks one entry against what an 8-bit slice of width x height needs.
bool StripLayoutTake(StripLayout *s, const TiffEntry &e, bool big, int width, int height) {
    const uint32_t v = EntryNumber(e, big);
    int dim = 0;
    switch (e.Tag) {
    case TiffTagImageWidth:
        s->HaveWidth = true;
        return DimensionValue(e, big, &dim) && dim == width;
    case TiffTagImageLength:
        s->HaveHeight = true;
        return DimensionValue(e, big, &dim) && dim == height;
    case TiffTagBitsPerSample:
        s->HaveBits = true;
        return e.Type == TiffTypeShort && e.Count == 1 && v == 8;
    case TiffTagCompression:
        s->Compression = v;
        return e.Type == TiffTypeShort && (v == kTiffCompressionNone || v == kTiffCompressionLzw);
    case TiffTagStripOffsets:
        s->Offsets = e;
        s->HaveOffsets = true;
        return e.Type == TiffTypeLong;
    case TiffTagSamplesPerPixel: return e.Type == TiffTypeShort && v == 1;
    case TiffTagRowsPerStrip:
        s->RowsPerStrip = v;
        s->HaveRowsPerStrip = true;
        return IsShortOrLong(e);
    case TiffTagStripByteCounts:
        s->Counts = e;
        s->HaveCounts = true;
        return IsShortOrLong(e);
    // Horizontal differencing would need undoing; the bytes would not be
    // the picture's values.
    case TiffTagPredictor: return e.Type == TiffTypeShort && v == kTiffPredictorNone;
    default: return true;
    }
}

// The count numbers of a SHORT or LONG entry: in the entry itself when they
// fit in 4 bytes, else at its offset, which must lie inside the file.
bool ReadEntryNumbers(TiffFile &t, const TiffEntry &e, std::vector<uint32_t> *out) {
    const size_t size = e.Type == TiffTypeShort ? 2 : 4;
    const uint64_t total = static_cast<uint64_t>(e.Count) * size;
    std::vector<unsigned char> raw;
    if (total <= 4) {
        raw.assign(e.Value, e.Value + 4);
    } else {
        if (total > static_cast<uint64_t>(t.Size)) return false;
        raw.resize(static_cast<size_t>(total));
        LeReader at = LeReaderOf(e.Value, sizeof e.Value, t.BigEndian);
        if (!ReadAt(t, LeGetU32(&at), raw.data(), raw.size())) return false;
    }
    out->resize(e.Count);
    LeReader r = LeReaderOf(raw.data(), raw.size(), t.BigEndian);
    for (uint32_t &number : *out) number = size == 2 ? LeGetU16(&r) : LeGetU32(&r);
    return true;
}

struct LzwDecoder {
    LzwDecodeTable *Table = nullptr;
    LzwCodeBuffer *Codes = nullptr;
    ~LzwDecoder() { LzwDecodeClose(Codes, Table); }
};

// The strips are copied into the slice row after row; slice row r is the
// image's row r.
bool TiffReadStrips(TiffFile &t, const StripLayout &s, const std::vector<uint32_t> &offsets,
                    const std::vector<uint32_t> &counts, unsigned char *buffer, int width,
                    int height) {
    const size_t rowBytes = static_cast<size_t>(width);
    const size_t rps = s.RowsPerStrip;
    const size_t strips = offsets.size();
    if (s.Compression == kTiffCompressionNone) {
        for (size_t i = 0; i < strips; ++i) {
            const size_t rows = std::min(rps, static_cast<size_t>(height) - i * rps);
            const size_t need = rows * rowBytes;
            // A strip may say it holds more than its rows; only they are read.
            if (!counts.empty() && counts[i] < need) return false;
            if (!ReadAt(t, offsets[i], buffer + i * rps * rowBytes, need)) return false;
        }
        return true;
    }

    // A strip cannot hold more bytes than the file has after its start.
    size_t largest = 0;
    for (size_t i = 0; i < strips; ++i) {
        if (offsets[i] > t.Size) return false;
        size_t stored = std::min(static_cast<int64_t>(counts[i]), t.Size - offsets[i]);
        largest = std::max(largest, stored);
    }
    // A strip's rows beyond what its packed bytes can decode to are never
    // written, so the strip buffer is bounded by the input too.
    const size_t stripBytes =
        static_cast<size_t>(std::min<uint64_t>(rps * rowBytes, LzwMaxDecodedSize(largest)));
    std::vector<unsigned char> packed, strip;
    LzwDecoder lzw;
    try {
        packed.resize(std::max<size_t>(largest, 1));
        strip.resize(stripBytes);
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (LzwDecodeOpen(largest, &lzw.Table, &lzw.Codes) != LZW_OK) return false;
    for (size_t i = 0; i < strips; ++i) {
        const size_t rows = std::min(rps, static_cast<size_t>(height) - i * rps);
        const size_t need = rows * rowBytes;
        if (need > stripBytes) return false;
        const size_t stored = std::min(static_cast<int64_t>(counts[i]), t.Size - offsets[i]);
        if (!ReadAt(t, offsets[i], packed.data(), stored)) return false;
        size_t written = 0;
        if (LzwDecode(packed.data(), stored, lzw.Codes, lzw.Table, stripBytes, strip.data(),
                      &written) != LZW_OK)
            return false;
        if (written < need) return false;
        std::memcpy(buffer + i * rps * rowBytes, strip.data(), need);
    }
    return true;
}

}  // namespace

int TiffReadSize(const char *path, int *width, int *height) {
    TiffFile t;
    uint32_t first = 0;
    if (!TiffOpen(path, &t, &first)) return 0;
    bool haveWidth = false, haveHeight = false;
    int w = 0, h = 0;
    uint32_t compression = kTiffCompressionNone;
    TiffWalkDirectories(t, first, [&](const TiffEntry &e) {
        if (e.Tag == TiffTagCompression) {
            compression = EntryNumber(e, t.BigEndian);
        } else if (e.Tag == TiffTagImageWidth) {
            if (!DimensionValue(e, t.BigEndian, &w)) return false;
            haveWidth = true;
        } else if (e.Tag == TiffTagImageLength) {
            if (!DimensionValue(e, t.BigEndian, &h)) return false;
            haveHeight = true;
        }
        return true;
    });
    if (!haveWidth || !haveHeight) return 0;
    // A file too short to hold the picture its header gives is refused
    // before a volume of such slices is allocated.
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    const uint64_t held = compression == kTiffCompressionLzw
                              ? LzwMaxDecodedSize(static_cast<size_t>(t.Size))
                              : static_cast<uint64_t>(t.Size);
    if (pixels > held) return 0;
    *width = w;
    *height = h;
    return 1;
}

int TiffReadSlice(unsigned char *buffer, const char *path, int width, int height) {
    if (!buffer || width <= 0 || height <= 0) return 0;
    TiffFile t;
    uint32_t first = 0;
    if (!TiffOpen(path, &t, &first)) return 0;
    StripLayout s;
    WalkResult walk = TiffWalkDirectories(t, first, [&](const TiffEntry &e) {
        return StripLayoutTake(&s, e, t.BigEndian, width, height);
    });
    if (walk != WalkDone || !s.HaveWidth || !s.HaveHeight || !s.HaveBits || !s.HaveOffsets)
        return 0;

    // No RowsPerStrip, or one beyond the height (2^32 - 1 is the usual way
    // of saying so), means one strip for the whole image.
    if (!s.HaveRowsPerStrip || s.RowsPerStrip > static_cast<uint32_t>(height))
        s.RowsPerStrip = static_cast<uint32_t>(height);
    if (s.RowsPerStrip == 0) return 0;
    const uint64_t strips = (static_cast<uint64_t>(height) + s.RowsPerStrip - 1) / s.RowsPerStrip;
    if (s.Offsets.Count != strips || (s.HaveCounts && s.Counts.Count != strips)) return 0;
    // Without byte counts an LZW strip's end is unknown.
    if (!s.HaveCounts && s.Compression == kTiffCompressionLzw) return 0;

    std::vector<uint32_t> offsets, counts;
    if (!ReadEntryNumbers(t, s.Offsets, &offsets)) return 0;
    if (s.HaveCounts && !ReadEntryNumbers(t, s.Counts, &counts)) return 0;
    return TiffReadStrips(t, s, offsets, counts, buffer, width, height) ? 1 : 0;
}
