// A numbered series of two slices; the first byte picks the slices' kind,
// the rest is split between the two files at its middle.
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const char *const kExtensions[] = {"tif", "bmp", "tga", "dib"};
    const std::string ext = kExtensions[data[0] % 4];
    const size_t half = (size - 1) / 2;
    fuzz::WriteInput("slice02." + ext, data + 1 + half, size - 1 - half);
    fuzz::ReadAsOpened(fuzz::WriteInput("slice01." + ext, data + 1, half));
    return 0;
}
