// Decoding of the binary value types of raw data files and the tokenizing of
// ASCII data, shared by the import and the survey.
#ifndef TESMAR_FORMATS_RAW_IMPORT_VALUES_H
#define TESMAR_FORMATS_RAW_IMPORT_VALUES_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "import_template.h"
#include "scene/tokenizer.h"

// Values converted per stream read.
#define IMPORT_CHUNK_VALUES 1024
// Bytes per ASCII read.
#define IMPORT_ASCII_CHUNK 1024
// An ASCII token of this many characters means the file is not text.
#define IMPORT_ASCII_TOKEN_LIMIT 64

inline uint64_t ImportRawBits(const unsigned char *p, int size, int bigEndian) {
    uint64_t bits = 0;
    for (int i = 0; i < size; ++i) {
        int at = bigEndian ? i : size - 1 - i;
        bits = (bits << 8) | p[at];
    }
    return bits;
}

// One value of a binary type other than Double as the single-precision
// float it is mapped from. The template decides signedness of the integer
// types and byte order.
inline float ImportValueFloat(const unsigned char *p, const ImportTemplate &t) {
    int swap = t.ByteSwap != 0;
    switch (t.Type) {
    case ImportByte:
        return t.Signed ? static_cast<float>(static_cast<int>(p[0]) - (p[0] >= 0x80 ? 0x100 : 0))
                        : static_cast<float>(p[0]);
    case ImportShort: {
        uint64_t b = ImportRawBits(p, 2, swap);
        return t.Signed ? static_cast<float>(static_cast<int64_t>(b) - (b >= 0x8000u ? 0x10000 : 0))
                        : static_cast<float>(b);
    }
    case ImportLong: {
        uint64_t b = ImportRawBits(p, 4, swap);
        return t.Signed ? static_cast<float>(static_cast<int64_t>(b) -
                                             (b >= 0x80000000u ? INT64_C(0x100000000) : 0))
                        : static_cast<float>(b);
    }
    case ImportFloat: {
        uint32_t b = static_cast<uint32_t>(ImportRawBits(p, 4, swap));
        float f;
        std::memcpy(&f, &b, sizeof f);
        return f;
    }
    default: return 0.0f;
    }
}

inline double ImportValueDouble(const unsigned char *p, const ImportTemplate &t) {
    uint64_t b = ImportRawBits(p, 8, t.ByteSwap != 0);
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// Hands count binary values of size bytes each (at most 8) to
// onValue(const unsigned char *) in order, reading the stream a chunk at a
// time. 1 when all were read, 0 at a short read.
template <typename OnValue>
int BinaryScanValues(std::FILE *stream, long long count, int size, OnValue onValue) {
    unsigned char raw[IMPORT_CHUNK_VALUES * 8];
    long long done = 0;
    while (done < count) {
        size_t n = static_cast<size_t>(std::min<long long>(count - done, IMPORT_CHUNK_VALUES));
        if (std::fread(raw, static_cast<size_t>(size), n, stream) != n) return 0;
        for (size_t i = 0; i < n; ++i) onValue(raw + i * static_cast<size_t>(size));
        done += static_cast<long long>(n);
    }
    return 1;
}

// ErrorBox("File is not ASCII", "ASCII Error").
void AsciiNotTextBox();

enum AsciiScanResult { AsciiScanDone = 1, AsciiScanShort = 0, AsciiScanNotText = -1 };

// Hands count ASCII values of stream to onValue(float) in order; on success
// the stream is left just after the last token used. The "File is not
// ASCII" box is shown here, once.
template <typename OnValue>
int AsciiScanValues(std::FILE *stream, long long count, OnValue onValue) {
    if (count <= 0) return AsciiScanDone;
    char token[IMPORT_ASCII_TOKEN_LIMIT + 1];
    int tokenLength = 0;
    long long stored = 0;
    unsigned char chunk[IMPORT_ASCII_CHUNK];
    auto takeToken = [&]() {
        token[tokenLength] = '\0';
        double d = 0.0;
        TokenToNumber(token, &d);
        onValue(static_cast<float>(d));
        tokenLength = 0;
        ++stored;
    };
    for (;;) {
        size_t got = std::fread(chunk, 1, sizeof chunk, stream);
        if (got == 0) break;
        for (size_t i = 0; i < got; ++i) {
            unsigned char c = chunk[i];
            bool separator = c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' ||
                             c == ';' || c == '{' || c == '}';
            if (!separator) {
                if (tokenLength + 1 >= IMPORT_ASCII_TOKEN_LIMIT) {
                    AsciiNotTextBox();
                    return AsciiScanNotText;
                }
                token[tokenLength++] = static_cast<char>(c);
                continue;
            }
            if (tokenLength == 0) continue;
            takeToken();
            if (stored == count) {
                // The rest of the chunk belongs to the next call.
                if (std::fseek(stream, -static_cast<long>(got - i), SEEK_CUR) != 0)
                    return AsciiScanShort;
                return AsciiScanDone;
            }
        }
    }
    if (tokenLength > 0 && stored == count - 1) {
        takeToken();
        return AsciiScanDone;
    }
    return AsciiScanShort;
}

#endif
