/*
 * Turns one component of a field's data, binary or ASCII, into voxels or into its smallest and
 * largest value. Binary values pass through LayerReader, which seeks to absolute positions and
 * decodes a whole layer into doubles; ASCII values pass through ScanAscii, which pulls words from
 * the stream's current position and hands each wanted one to a callback. The mapping needs its
 * limits beforehand, so a range pass may come before the fill pass. The range functions therefore
 * put the stream back, without which a following ASCII fill would start in the wrong place.
 */
#include "formats/avs_field_data.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <vector>

#include <rpc/rpc.h>
#include <rpc/xdr.h>

#include "core/busy.h"
#include "formats/value_mapping.h"
#include "keyword.h"
#include "scene/tokenizer.h"
#include "scene/volume_list.h"

namespace {

// Strided values are read as one span per layer while the gap between them
// is small; wider gaps are read value by value so a layer never costs more
// than this many bytes per value.
const long long kSpanStrideLimit = 128;
// xdr_setpos works with 32-bit positions.
const long long kSpanBytesLimit = 1LL << 30;

// Decodes one big-endian value of the layout's type at p (the XDR
// representation for integers, floats and doubles).
bool DecodeValue(unsigned char *p, int dataType, double *out) {
    switch (dataType) {
    case KwByte: *out = p[0]; return true;
    // Big-endian and unsigned: bytes 0x01 0x02 give 258, and 0xFF 0xFE give 65534 rather than -2.
    case KwShort: *out = static_cast<double>((p[0] << 8) | p[1]); return true;
    default: break;
    }
    XDR xdrs;
    // The stream is declared 8 bytes long whatever the type, so 8 bytes from p must lie inside the
    // caller's buffer, even for a 4-byte value.
    xdrmem_create(&xdrs, reinterpret_cast<char *>(p), 8, XDR_DECODE);
    // Stays false for a type without a branch below, which makes the read fail.
    bool ok = false;
    if (dataType == KwLong) {
        u_int u;
        ok = xdr_u_int(&xdrs, &u);
        *out = u;
    } else if (dataType == KwFloat) {
        float f;
        ok = xdr_float(&xdrs, &f);
        *out = f;
    } else if (dataType == KwDouble) {
        double d;
        ok = xdr_double(&xdrs, &d);
        *out = d;
    }
    xdr_destroy(&xdrs);
    return ok;
}

// Both buffers are reused from layer to layer. Layout is only a reference, so the caller's layout
// must outlive the reader.
struct LayerReader {
    std::FILE *File;
    const FieldLayout &Layout;
    std::vector<unsigned char> Raw;
    std::vector<double> Values;

    long long Count() const { return static_cast<long long>(Layout.Nx) * Layout.Ny; }

    bool ReadAt(long long at, size_t bytes) {
        if (at < 0 || fseeko(File, static_cast<off_t>(at), SEEK_SET) != 0) return false;
        // The 8 spare bytes keep DecodeValue's fixed 8-byte window inside the buffer for the last
        // value read.
        Raw.resize(bytes + 8);
        return std::fread(Raw.data(), 1, bytes, File) == bytes;
    }

    // The component's values of layer z into Values.
    bool Read(int z) {
        long long n = Count();
        Values.resize(static_cast<size_t>(n));
        // With Nx 4, Ny 3, Base 100 and StrideBytes 8, layer 2 starts at 100 + 2 * 12 * 8 = 292.
        long long start = Layout.Base + static_cast<long long>(z) * n * Layout.StrideBytes;
        // The last value adds only its own size, not a full stride: 12 floats 8 bytes apart span
        // 11 * 8 + 4 = 92 bytes. A file that ends right after its last value can thus still be
        // read.
        long long span = (n - 1) * Layout.StrideBytes + Layout.Size;
        if (Layout.StrideBytes <= kSpanStrideLimit && span <= kSpanBytesLimit) {
            if (!ReadAt(start, static_cast<size_t>(span))) return false;
            for (long long i = 0; i < n; ++i)
                if (!DecodeValue(Raw.data() + i * Layout.StrideBytes, Layout.DataType,
                                 &Values[static_cast<size_t>(i)]))
                    return false;
            return true;
        }
        // One seek and one small read per value, so Raw never holds the gaps. Floats take this
        // path from a stride of 33 values (132 bytes).
        for (long long i = 0; i < n; ++i) {
            if (!ReadAt(start + i * Layout.StrideBytes, static_cast<size_t>(Layout.Size)) ||
                !DecodeValue(Raw.data(), Layout.DataType, &Values[static_cast<size_t>(i)]))
                return false;
        }
        return true;
    }
};

// Words of an ASCII data file, whatever their length; very long words keep
// their first characters, enough for any number.
struct WordReader {
    std::FILE *File;
    char Word[256];

    bool SkipLines(int lines) {
        for (int i = 0; i < lines; ++i) {
            int c;
            while ((c = std::getc(File)) != EOF && c != '\n') {
            }
            // A line counts only once its newline is found; reaching the end of the file first is
            // a failure.
            if (c == EOF) return false;
        }
        return true;
    }

    // Reads one word and also consumes the blank that ends it. A last word ended by the end of the
    // file still counts; false means no word was left.
    bool Next() {
        int c;
        do {
            c = std::getc(File);
        } while (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v');
        if (c == EOF) return false;
        size_t n = 0;
        while (c != EOF &&
               !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')) {
            // Characters past the 255th are dropped but still consumed, so the rest of a long word
            // is not taken for the next one.
            if (n + 1 < sizeof Word) Word[n++] = static_cast<char>(c);
            c = std::getc(File);
        }
        Word[n] = '\0';
        return true;
    }

    bool Skip(long long words) {
        for (long long i = 0; i < words; ++i)
            if (!Next()) return false;
        return true;
    }

    // Fails only when no word is left. The zero gives *out a value even if TokenToNumber stores
    // none.
    bool Value(double *out) {
        if (!Next()) return false;
        *out = 0.0;
        TokenToNumber(Word, out);
        return true;
    }
};

// Hands the component's ASCII values to onValue(index, value), layer by
// layer, calling onLayer(z) after each; onLayer answering false stops.
template <typename OnValue, typename OnLayer>
int ScanAscii(std::FILE *f, const FieldLayout &l, OnValue onValue, OnLayer onLayer) {
    WordReader w{f, {}};
    // Lines go first, then words counted from the start of the following line.
    if (!w.SkipLines(l.SkipLines) || !w.Skip(l.SkipWords)) return FieldDataFailed;
    long long n = static_cast<long long>(l.Nx) * l.Ny;
    long long index = 0;
    for (int z = 0; z < l.Nz; ++z) {
        for (long long i = 0; i < n; ++i, ++index) {
            double d;
            if (!w.Value(&d)) return FieldDataFailed;
            onValue(index, d);
            bool last = z == l.Nz - 1 && i == n - 1;
            // With SkipWords 1 and Stride 3 the words used are 1, 4, 7 and so on, counted from 0.
            // Nothing is skipped after the very last value, since the file may end there.
            if (!last && !w.Skip(l.Stride - 1)) return FieldDataFailed;
        }
        if (!onLayer(z)) return FieldDataStopped;
    }
    return FieldDataRead;
}

bool PollLayer(int z, int nz) { return BusyPoll(ProgressFraction(z, nz)) != BusyStop; }

}  // namespace

// After a failure or a stop the layers already done stay in the volume, so the caller has to
// discard it.
int FieldReadBinary(Volume *v, std::FILE *f, const FieldLayout &layout, float min, float max) {
    ValueMapping m = ValueMappingMake(min, max);
    LayerReader reader{f, layout, {}, {}};
    long long n = reader.Count();
    BusyImportScope busy;
    int rc = FieldDataRead;
    for (int z = 0; z < layout.Nz && rc == FieldDataRead; ++z) {
        if (!reader.Read(z)) {
            rc = FieldDataFailed;
            break;
        }
        unsigned char *out = v->Voxels + static_cast<long long>(z) * n;
        for (long long i = 0; i < n; ++i) {
            double d = reader.Values[static_cast<size_t>(i)];
            // Byte data ignore min and max here; in FieldReadAscii the mapping applies to every
            // data type.
            out[i] = layout.DataType == KwByte ? static_cast<unsigned char>(d)
                                               : ValueMapFloat(m, static_cast<float>(d));
        }
        // The poll also follows the last layer, so a stop there is reported although all voxels
        // are filled.
        if (!PollLayer(z, layout.Nz)) rc = FieldDataStopped;
    }
    return rc;
}

int FieldReadAscii(Volume *v, std::FILE *f, const FieldLayout &layout, float min, float max) {
    ValueMapping m = ValueMappingMake(min, max);
    BusyImportScope busy;
    // The index runs on across layers in x, y, z order, so it addresses the voxel directly.
    return ScanAscii(
        f, layout,
        [&](long long i, double d) { v->Voxels[i] = ValueMapFloat(m, static_cast<float>(d)); },
        [&](int z) { return PollLayer(z, layout.Nz); });
}

int FieldRangeBinary(std::FILE *f, const FieldLayout &layout, float *min, float *max) {
    off_t start = ftello(f);
    LayerReader reader{f, layout, {}, {}};
    ValueRange range;
    ValueRangeInit(&range);
    bool ok = true;
    for (int z = 0; z < layout.Nz && ok; ++z) {
        ok = reader.Read(z);
        for (size_t i = 0; ok && i < reader.Values.size(); ++i)
            ValueRangeAdd(&range, reader.Values[i]);
    }
    // Done after a failed read too, so the position is restored either way; *min and *max are
    // written only on success.
    if (start < 0 || fseeko(f, start, SEEK_SET) != 0) ok = false;
    if (!ok) return 0;
    // Doubles are compared as read and only kept as floats.
    *min = static_cast<float>(range.Min);
    *max = static_cast<float>(range.Max);
    return 1;
}

int FieldRangeAscii(std::FILE *f, const FieldLayout &layout, float *min, float *max) {
    off_t start = ftello(f);
    ValueRange range;
    ValueRangeInit(&range);
    int rc = ScanAscii(
        f, layout, [&](long long, double d) { ValueRangeAdd(&range, d); },
        [](int) { return true; });
    // The seek stands before the test of rc so that a failed scan also rewinds the stream.
    if (start < 0 || fseeko(f, start, SEEK_SET) != 0 || rc != FieldDataRead) return 0;
    *min = static_cast<float>(range.Min);
    *max = static_cast<float>(range.Max);
    return 1;
}
