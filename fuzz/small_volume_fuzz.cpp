// The .avs and .vol readers; the first byte picks the kind.
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const char *name = data[0] & 1 ? "input.vol" : "input.avs";
    fuzz::ReadAsOpened(fuzz::WriteInput(name, data + 1, size - 1));
    return 0;
}
