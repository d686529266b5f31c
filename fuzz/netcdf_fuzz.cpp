// netCDF files as File > Open reads them; the library calls run in a child.
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::ReadAsOpened(fuzz::WriteInput("input.nc", data, size));
    return 0;
}
