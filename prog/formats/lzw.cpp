#include "formats/lzw.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

const size_t kTableSize = 4096;

// Codes of at least 9 bits each in that many packed bytes.
uint64_t MaxCodesIn(size_t packedSize) { return static_cast<uint64_t>(packedSize) * 8 / 9; }
// The encoder clears its dictionary when the next free code would be this,
// so that the codes it hands out stay within 4093.
const uint32_t kEncoderResetCode = 4094;
const int kMaxSearchDepth = 1000;
const uint32_t kNoPrefix = 0x100000;

// Code width from the count of codes since the last Clear, which a Clear
// sets to 258 and every other code raises by one; 13 means too wide.
int CodeWidth(uint32_t counter) {
    if (counter < 512) return 9;
    if (counter < 1024) return 10;
    if (counter < 2048) return 11;
    if (counter < 4096) return 12;
    return 13;
}

// Bits taken by the first count codes after a Clear.
uint64_t CodeBitsAfterClear(uint64_t count) {
    static const struct {
        uint64_t Count;
        uint64_t Width;
    } kRuns[] = {{254, 9}, {512, 10}, {1024, 11}, {UINT64_MAX, 12}};
    uint64_t bits = 0;
    for (const auto &run : kRuns) {
        uint64_t take = count < run.Count ? count : run.Count;
        bits += take * run.Width;
        count -= take;
    }
    return bits;
}

void AdvanceCounter(uint32_t code, uint32_t *counter) {
    if (code == LZW_CLEAR)
        *counter = LZW_FIRST_CODE;
    else
        *counter += 1;
}

// The children of a string form a binary search tree ordered by their last
// byte; links are code numbers, 0 meaning none (no child is ever code 0).
struct DictEntry {
    uint32_t FirstChild;
    uint32_t Left;
    uint32_t Right;
    unsigned char Last;
};

}  // namespace

struct LzwEncoder {
    size_t MaxInput;
    size_t WorstCase;
    std::vector<DictEntry> Dict;
    std::vector<uint16_t> Codes;  // one block's codes before packing
    size_t CodeCount;
    std::vector<unsigned char> Packed;
};

// The decoder writes each string backwards along its prefix chain straight
// into the output, so it needs each string's length; a run of one byte value
// makes strings far longer than 255 bytes, hence 16 bits (at most 3838).
struct LzwDecodeTable {
    unsigned char Last[kTableSize];
    unsigned char First[kTableSize];
    uint16_t Length[kTableSize];
    uint32_t Prefix[kTableSize];
};

struct LzwCodeBuffer {
    std::vector<uint16_t> Codes;
    size_t Count;
};

namespace {

void DictReset(LzwEncoder *e) {
    for (size_t i = 0; i < kTableSize; ++i) {
        e->Dict[i].FirstChild = e->Dict[i].Left = e->Dict[i].Right = 0;
        e->Dict[i].Last = static_cast<unsigned char>(i & 0xFF);
    }
}

bool EmitCode(LzwEncoder *e, uint32_t code) {
    if (e->CodeCount >= e->Codes.size()) return false;
    e->Codes[e->CodeCount++] = static_cast<uint16_t>(code);
    return true;
}

// Finds byte x among the children of string w. On a miss, *link is the
// empty place where a new child belongs.
int DictFind(LzwEncoder *e, uint32_t w, unsigned char x, uint32_t *found, uint32_t **link) {
    uint32_t *place = &e->Dict[w].FirstChild;
    int depth = 0;
    while (*place != 0) {
        if (++depth > kMaxSearchDepth) return LZW_ENCODER_LIMIT;
        DictEntry &node = e->Dict[*place];
        if (node.Last == x) {
            *found = *place;
            return LZW_OK;
        }
        place = x < node.Last ? &node.Left : &node.Right;
    }
    *found = 0;
    *link = place;
    return LZW_OK;
}

int LzwEncodeCodes(LzwEncoder *e, size_t n, const unsigned char *input) {
    e->CodeCount = 0;
    DictReset(e);
    if (!EmitCode(e, LZW_CLEAR)) return LZW_ENCODER_LIMIT;
    uint32_t next = LZW_FIRST_CODE;
    bool haveString = false;
    uint32_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = input[i];
        if (!haveString) {
            w = x;
            haveString = true;
            continue;
        }
        uint32_t found = 0;
        uint32_t *link = nullptr;
        int rc = DictFind(e, w, x, &found, &link);
        if (rc != LZW_OK) return rc;
        if (found) {
            w = found;
            continue;
        }
        *link = next;
        e->Dict[next].FirstChild = e->Dict[next].Left = e->Dict[next].Right = 0;
        e->Dict[next].Last = x;
        if (!EmitCode(e, w)) return LZW_ENCODER_LIMIT;
        w = x;
        ++next;
        if (next == kEncoderResetCode) {
            if (!EmitCode(e, w)) return LZW_ENCODER_LIMIT;
            DictReset(e);
            if (!EmitCode(e, LZW_CLEAR)) return LZW_ENCODER_LIMIT;
            next = LZW_FIRST_CODE;
            haveString = false;
        }
    }
    if (haveString && !EmitCode(e, w)) return LZW_ENCODER_LIMIT;
    if (!EmitCode(e, LZW_END)) return LZW_ENCODER_LIMIT;
    return LZW_OK;
}

// Bytes are written one by one, most significant bit first, so the stream
// comes out the same on every machine and nothing is touched past the last
// byte that holds bits.
int LzwPackCodes(LzwEncoder *e, size_t *packedSize) {
    uint64_t bits = 0;
    uint32_t counter = LZW_FIRST_CODE;
    for (size_t i = 0; i < e->CodeCount; ++i) {
        int width = CodeWidth(counter);
        if (width > 12) return LZW_ENCODER_LIMIT;
        bits += static_cast<uint64_t>(width);
        AdvanceCounter(e->Codes[i], &counter);
    }
    uint64_t bytes = (bits + 7) / 8;
    if (bytes > LZW_MAX_PACKED_SIZE || bytes > e->Packed.size()) return LZW_ENCODER_LIMIT;

    unsigned char *out = e->Packed.data();
    uint32_t accumulator = 0;  // holds fewer than 8 + 12 pending bits
    int pending = 0;
    size_t written = 0;
    counter = LZW_FIRST_CODE;
    for (size_t i = 0; i < e->CodeCount; ++i) {
        uint32_t code = e->Codes[i];
        int width = CodeWidth(counter);
        accumulator = (accumulator << width) | code;
        pending += width;
        while (pending >= 8) {
            pending -= 8;
            out[written++] = static_cast<unsigned char>((accumulator >> pending) & 0xFF);
        }
        accumulator &= (1u << pending) - 1u;
        AdvanceCounter(code, &counter);
    }
    if (pending > 0)
        out[written++] = static_cast<unsigned char>((accumulator << (8 - pending)) & 0xFF);
    *packedSize = written;
    return LZW_OK;
}

// Reads codes up to End of Information into the code buffer (End itself is
// not stored).
int LzwUnpackCodes(const unsigned char *packed, size_t packedSize, LzwCodeBuffer *buffer) {
    buffer->Count = 0;
    const uint64_t totalBits = static_cast<uint64_t>(packedSize) * 8;
    uint64_t bitPos = 0;
    uint32_t counter = LZW_FIRST_CODE;
    for (;;) {
        int width = CodeWidth(counter);
        if (width > 12) return LZW_BAD_DATA;
        if (bitPos + static_cast<uint64_t>(width) > totalBits)
            return LZW_BAD_DATA;  // the stream ends without End of Information
        uint32_t code = 0;
        for (int b = 0; b < width; ++b, ++bitPos) {
            unsigned bit = (packed[bitPos >> 3] >> (7 - (bitPos & 7))) & 1u;
            code = (code << 1) | bit;
        }
        if (buffer->Count == 0 && code != LZW_CLEAR) return LZW_NO_CLEAR;
        if (code == LZW_END) return LZW_OK;
        if (buffer->Count >= buffer->Codes.size()) return LZW_BAD_DATA;
        buffer->Codes[buffer->Count++] = static_cast<uint16_t>(code);
        AdvanceCounter(code, &counter);
    }
}

void TableInit(LzwDecodeTable *t) {
    for (size_t i = 0; i < kTableSize; ++i) {
        t->Last[i] = t->First[i] = static_cast<unsigned char>(i & 0xFF);
        t->Length[i] = i < 256 ? 1 : 0;
        t->Prefix[i] = kNoPrefix;
    }
}

// Writes the string of code k at out (which has room for its length),
// from its last byte back to its first.
void WriteString(const LzwDecodeTable *t, uint32_t k, unsigned char *out) {
    size_t pos = t->Length[k];
    uint32_t c = k;
    while (pos > 0) {
        out[--pos] = t->Last[c];
        c = t->Prefix[c];
    }
}

int LzwDecodeCodes(const LzwCodeBuffer *buffer, LzwDecodeTable *t, size_t maxOutput,
                   unsigned char *output, size_t *written) {
    const uint16_t *codes = buffer->Codes.data();
    const size_t n = buffer->Count;
    size_t out = 0;
    *written = 0;
    if (n == 0 || codes[0] != LZW_CLEAR) return LZW_NO_CLEAR;
    size_t i = 0;
    while (i < n) {
        while (i < n && codes[i] == LZW_CLEAR) ++i;
        if (i == n) break;
        uint32_t p = codes[i++];
        // Right after a Clear only single bytes exist.
        if (p > 255) return LZW_BAD_DATA;
        if (out >= maxOutput) return LZW_BAD_DATA;
        output[out++] = static_cast<unsigned char>(p);
        *written = out;
        uint32_t next = LZW_FIRST_CODE;
        while (i < n && codes[i] != LZW_CLEAR) {
            uint32_t k = codes[i++];
            if (next >= kTableSize) return LZW_BAD_DATA;
            size_t length;
            unsigned char first;
            if (k < next && k != LZW_CLEAR && k != LZW_END) {
                length = t->Length[k];
                if (length > maxOutput - out) return LZW_BAD_DATA;
                WriteString(t, k, output + out);
                first = t->First[k];
            } else if (k == next) {
                length = static_cast<size_t>(t->Length[p]) + 1;
                if (length > maxOutput - out) return LZW_BAD_DATA;
                WriteString(t, p, output + out);
                first = t->First[p];
                output[out + length - 1] = first;
            } else {
                return LZW_BAD_DATA;
            }
            t->Last[next] = first;
            t->First[next] = t->First[p];
            t->Length[next] = static_cast<uint16_t>(t->Length[p] + 1);
            t->Prefix[next] = p;
            ++next;
            out += length;
            *written = out;
            p = k;
        }
    }
    return LZW_OK;
}

}  // namespace

int LzwMaxPackedSize(size_t n, size_t *size) {
    // The worst case is one code per input byte. The encoder resets after
    // every kBytesPerReset bytes (its strings 258..4093, then the last byte
    // on its own), writing a 12-bit Clear, so the widths repeat per reset.
    const uint64_t kBytesPerReset = kEncoderResetCode - LZW_FIRST_CODE + 1;
    const uint64_t resets = n / kBytesPerReset;
    const uint64_t rest = n % kBytesPerReset;
    uint64_t bits = 9;  // the leading Clear
    bits += resets * (CodeBitsAfterClear(kBytesPerReset) + 12);
    bits += CodeBitsAfterClear(rest);
    bits += static_cast<uint64_t>(
        CodeWidth(static_cast<uint32_t>(LZW_FIRST_CODE + rest)));  // End of Information
    uint64_t bytes = (bits + 7) / 8;
    if (bytes > LZW_MAX_PACKED_SIZE) {
        *size = 0;
        return LZW_ENCODER_LIMIT;
    }
    *size = static_cast<size_t>(bytes);
    return LZW_OK;
}

int LzwEncodeOpen(LzwEncoder **state, size_t maxInput, unsigned char **packedBuffer) {
    *state = nullptr;
    *packedBuffer = nullptr;
    size_t worst = 0;
    if (LzwMaxPackedSize(maxInput, &worst) != LZW_OK || worst > LZW_MAX_ENCODER_SIZE)
        return LZW_ENCODER_LIMIT;
    LzwEncoder *e = new (std::nothrow) LzwEncoder();
    if (!e) return LZW_NO_MEMORY;
    try {
        e->Dict.resize(kTableSize);
        // Every code is at least 9 bits, so a code per packed byte suffices.
        e->Codes.resize(worst);
        e->Packed.resize(worst);
    } catch (const std::bad_alloc &) {
        delete e;
        return LZW_NO_MEMORY;
    }
    e->MaxInput = maxInput;
    e->WorstCase = worst;
    e->CodeCount = 0;
    *state = e;
    *packedBuffer = e->Packed.data();
    return LZW_OK;
}

int LzwEncodeBlock(LzwEncoder *state, size_t n, const unsigned char *input, size_t *packedSize) {
    *packedSize = 0;
    if (!state || n > state->MaxInput || (n > 0 && !input)) return LZW_ENCODER_LIMIT;
    int rc = LzwEncodeCodes(state, n, input);
    if (rc != LZW_OK) return rc;
    return LzwPackCodes(state, packedSize);
}

void LzwEncodeClose(LzwEncoder *state) { delete state; }

int LzwDecodeOpen(size_t maxPackedSize, LzwDecodeTable **table, LzwCodeBuffer **codeBuffer) {
    *table = nullptr;
    *codeBuffer = nullptr;
    if (maxPackedSize > SIZE_MAX / 4) return LZW_NO_MEMORY;
    LzwDecodeTable *t = new (std::nothrow) LzwDecodeTable();
    LzwCodeBuffer *b = new (std::nothrow) LzwCodeBuffer();
    if (!t || !b) {
        delete t;
        delete b;
        return LZW_NO_MEMORY;
    }
    try {
        b->Codes.resize(MaxCodesIn(maxPackedSize) + 1);
    } catch (const std::bad_alloc &) {
        delete t;
        delete b;
        return LZW_NO_MEMORY;
    }
    b->Count = 0;
    TableInit(t);
    *table = t;
    *codeBuffer = b;
    return LZW_OK;
}

int LzwDecode(const unsigned char *packed, size_t packedSize, LzwCodeBuffer *codeBuffer,
              LzwDecodeTable *table, size_t maxOutput, unsigned char *output, size_t *outputSize) {
    size_t written = 0;
    int rc = LZW_BAD_DATA;
    if (codeBuffer && table && (packed || packedSize == 0) && (output || maxOutput == 0)) {
        rc = LzwUnpackCodes(packed, packedSize, codeBuffer);
        if (rc == LZW_OK) rc = LzwDecodeCodes(codeBuffer, table, maxOutput, output, &written);
    }
    if (outputSize) *outputSize = written;
    return rc;
}

uint64_t LzwMaxDecodedSize(size_t packedSize) {
    const uint64_t codes = MaxCodesIn(packedSize);
    // Strings grow by one byte a code from a Clear on; a table of kTableSize
    // entries bounds every string.
    const uint64_t growing = std::min<uint64_t>(codes, kTableSize);
    return growing * (growing + 1) / 2 + (codes - growing) * kTableSize;
}

void LzwDecodeClose(LzwCodeBuffer *codeBuffer, LzwDecodeTable *table) {
    delete codeBuffer;
    delete table;
}
