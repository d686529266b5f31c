// HDF files as File > Open reads them: a 3-D data set through the chooser's
// list, else the slices of a series (the file and a copy as its second
// member). The library calls run in a child, so this target checks that a
// damaged file never takes the program's side down.
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::WriteInput("slice02.hdf", data, size);
    fuzz::ReadAsOpened(fuzz::WriteInput("slice01.hdf", data, size));
    return 0;
}
