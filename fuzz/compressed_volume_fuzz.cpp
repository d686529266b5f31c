// The compressed volume reader (.vxl).
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::ReadAsOpened(fuzz::WriteInput("input.vxl", data, size));
    return 0;
}
