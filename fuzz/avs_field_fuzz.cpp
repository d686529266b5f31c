// The AVS field reader (.fld), header and data in one file.
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::ReadAsOpened(fuzz::WriteInput("input.fld", data, size));
    return 0;
}
