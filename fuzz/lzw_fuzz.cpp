// The LZW decoder on one packed block; the first two bytes give the output
// room, so that short and long outputs are both tried.
#include <vector>

#include "formats/lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const size_t room = static_cast<size_t>(data[0]) << 8 | data[1];
    // Exactly sized buffers, so that a write past either shows.
    std::vector<unsigned char> packed(data + 2, data + size), output(room);
    LzwDecodeTable *table = nullptr;
    LzwCodeBuffer *codes = nullptr;
    if (LzwDecodeOpen(packed.size(), &table, &codes) != LZW_OK) return 0;
    size_t written = 0;
    const int rc = LzwDecode(packed.data(), packed.size(), codes, table, output.size(),
                             output.data(), &written);
    if (written > room || (rc == LZW_OK && written > LzwMaxDecodedSize(packed.size())))
        __builtin_trap();
    LzwDecodeClose(codes, table);
    return 0;
}
