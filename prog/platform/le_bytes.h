// Numbers kept least significant byte first, the order of the image,
// volume and resource files the program reads and writes: read from bytes
// in memory through a cursor that never passes their end, read one by one
// from a stream, stored into memory, or written to a stream with the first
// failed write remembered.
#ifndef TESMAR_PLATFORM_LE_BYTES_H
#define TESMAR_PLATFORM_LE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Size bytes at Bytes, read from At on. A read that would pass the end
// gives 0 (LeGetBytes: zeros), leaves At where it was and sets Failed; once
// Failed is set every later read gives 0 too. BigEndian reads the numbers
// most significant byte first, for the TIFF files that are written so.
struct LeReader {
    const unsigned char *Bytes;
    size_t Size;
    size_t At;
    bool Failed;
    bool BigEndian;
};

inline LeReader LeReaderOf(const void *bytes, size_t size, bool bigEndian = false) {
    return LeReader{static_cast<const unsigned char *>(bytes), size, 0, false, bigEndian};
}

// The next n bytes with At moved past them, or nullptr (and Failed set)
// when fewer are left.
inline const unsigned char *LeTake(LeReader *r, size_t n) {
    if (r->Failed || n > r->Size - r->At) {
        r->Failed = true;
        return nullptr;
    }
    const unsigned char *p = r->Bytes + r->At;
    r->At += n;
    return p;
}

inline void LeSkip(LeReader *r, size_t n) { LeTake(r, n); }

inline void LeGetBytes(LeReader *r, void *out, size_t n) {
    const unsigned char *p = LeTake(r, n);
    if (p)
        std::memcpy(out, p, n);
    else
        std::memset(out, 0, n);
}

// The n-byte number at p in the reader's byte order.
inline uint32_t LeNumber(const LeReader &r, const unsigned char *p, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t b = r.BigEndian ? p[i] : p[n - 1 - i];
        v = (v << 8) | b;
    }
    return v;
}

inline unsigned LeGetU8(LeReader *r) {
    const unsigned char *p = LeTake(r, 1);
    return p ? p[0] : 0u;
}

inline unsigned LeGetU16(LeReader *r) {
    const unsigned char *p = LeTake(r, 2);
    return p ? static_cast<unsigned>(LeNumber(*r, p, 2)) : 0u;
}

inline uint32_t LeGetU32(LeReader *r) {
    const unsigned char *p = LeTake(r, 4);
    return p ? LeNumber(*r, p, 4) : 0u;
}

// The 32 bits of u as a T of their size: an int32_t in two's complement,
// a float as an IEEE single.
template <typename T> T BitsAs(uint32_t u) {
    static_assert(sizeof(T) == sizeof u, "a 32-bit type");
    T v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

inline int32_t LeGetI32(LeReader *r) { return BitsAs<int32_t>(LeGetU32(r)); }
inline float LeGetFloat(LeReader *r) { return BitsAs<float>(LeGetU32(r)); }

// The next n-byte number (n at most 4) of the stream; false, with *value
// untouched, when the stream ends before its last byte.
inline bool LeReadNumber(std::FILE *stream, size_t n, uint32_t *value) {
    unsigned char b[4];
    if (n > sizeof b || std::fread(b, 1, n, stream) != n) return false;
    *value = LeNumber(LeReaderOf(b, n), b, n);
    return true;
}

inline bool LeReadU16(std::FILE *stream, uint32_t *value) { return LeReadNumber(stream, 2, value); }
inline bool LeReadU32(std::FILE *stream, uint32_t *value) { return LeReadNumber(stream, 4, value); }

inline void LeStoreU16(unsigned char *p, unsigned value) {
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

inline void LeStoreU32(unsigned char *p, uint32_t value) {
    LeStoreU16(p, value & 0xFFFF);
    LeStoreU16(p + 2, value >> 16);
}

inline void LeStoreFloat(unsigned char *p, float value) {
    uint32_t u;
    std::memcpy(&u, &value, sizeof u);
    LeStoreU32(p, u);
}

// Once Failed is set every later write is skipped: the first short write
// ends the file's body.
struct LeWriter {
    std::FILE *Stream;
    bool Failed;
};

inline void LePutBytes(LeWriter *w, const void *bytes, size_t n) {
    if (w->Failed || n == 0) return;
    if (std::fwrite(bytes, 1, n, w->Stream) != n) w->Failed = true;
}

inline void LePutU8(LeWriter *w, unsigned value) {
    const unsigned char b = static_cast<unsigned char>(value & 0xFF);
    LePutBytes(w, &b, 1);
}

inline void LePutU16(LeWriter *w, unsigned value) {
    unsigned char b[2];
    LeStoreU16(b, value);
    LePutBytes(w, b, 2);
}

inline void LePutU32(LeWriter *w, uint32_t value) {
    unsigned char b[4];
    LeStoreU32(b, value);
    LePutBytes(w, b, 4);
}

// n zero bytes.
inline void LePutZeros(LeWriter *w, size_t n) {
    static const unsigned char zeros[256] = {};
    while (n > 0 && !w->Failed) {
        const size_t part = n < sizeof zeros ? n : sizeof zeros;
        LePutBytes(w, zeros, part);
        n -= part;
    }
}

#endif
