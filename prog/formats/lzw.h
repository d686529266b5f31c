// Lempel-Ziv-Welch compression of whole blocks in memory, in the code
// stream of TIFF compression 5: codes 0..255 are single bytes, 256 is Clear,
// 257 End of Information, new strings take 258 upwards; codes are packed
// most significant bit first, 9 to 12 bits wide.
//
// The TIFF strips and the compressed volume file's slices use it. Failures
// are numbers (below); nothing is shown, and the callers turn them into
// their own messages.
#ifndef TESMAR_FORMATS_LZW_H
#define TESMAR_FORMATS_LZW_H

#include <cstddef>
#include <cstdint>

#define LZW_OK 0
#define LZW_NO_MEMORY 1001
// The encoder's limits: a packed size above LZW_MAX_PACKED_SIZE, a code
// wider than 12 bits, a dictionary search deeper than 1000 nodes, or a block
// larger than the encoder was opened for.
#define LZW_ENCODER_LIMIT 2000
// Bad data: an unknown code, a code wider than 12 bits before End of
// Information, a stream without End of Information, more output than the
// caller allows, more codes than the code buffer holds, a table beyond 4095
// entries.
#define LZW_BAD_DATA 2001
#define LZW_NO_CLEAR 2002

#define LZW_CLEAR 256
#define LZW_END 257
#define LZW_FIRST_CODE 258

// The largest packed block the codec handles, and the largest worst-case
// size an encoder may be opened for.
#define LZW_MAX_PACKED_SIZE 0x100000
#define LZW_MAX_ENCODER_SIZE 0x80000

// Worst-case packed size of n input bytes: every byte a code of its own,
// with the widths as they fall after each Clear and the encoder's resets
// counted. LZW_ENCODER_LIMIT (and a size of 0) when it exceeds
// LZW_MAX_PACKED_SIZE.
int LzwMaxPackedSize(size_t n, size_t *size);

struct LzwEncoder;

// An encoder for blocks of up to maxInput bytes, with its packed buffer of
// the worst-case size (owned by the encoder, valid until LzwEncodeClose).
// LZW_NO_MEMORY, or LZW_ENCODER_LIMIT when the worst case exceeds
// LZW_MAX_ENCODER_SIZE; nothing stays allocated on failure.
int LzwEncodeOpen(LzwEncoder **state, size_t maxInput, unsigned char **packedBuffer);

// Encodes n bytes (at most maxInput) into the packed buffer and sets the
// number of bytes that hold bits.
int LzwEncodeBlock(LzwEncoder *state, size_t n, const unsigned char *input, size_t *packedSize);

void LzwEncodeClose(LzwEncoder *state);

struct LzwDecodeTable;
struct LzwCodeBuffer;

// The decoder's string table and a buffer for the codes of packed blocks of
// up to maxPackedSize bytes. Every code takes at least 9 bits, so such a
// block holds at most maxPackedSize * 8 / 9 codes: the buffer is sized from
// the input, never from the output a header promises. LZW_NO_MEMORY leaves
// nothing allocated.
int LzwDecodeOpen(size_t maxPackedSize, LzwDecodeTable **table, LzwCodeBuffer **codeBuffer);

// Decodes one packed block into output, writing at most maxOutput bytes; the
// packed bytes are only read. outputSize (may be null) receives the number
// of bytes written, also when the stream is refused.
int LzwDecode(const unsigned char *packed, size_t packedSize, LzwCodeBuffer *codeBuffer,
              LzwDecodeTable *table, size_t maxOutput, unsigned char *output, size_t *outputSize);

void LzwDecodeClose(LzwCodeBuffer *codeBuffer, LzwDecodeTable *table);

// The most bytes a packed block of packedSize bytes can decode to: the k-th
// code after a Clear stands for at most k bytes, and no string is longer
// than the table. Readers compare it with what a header promises before
// they allocate for that.
uint64_t LzwMaxDecodedSize(size_t packedSize);

#endif
