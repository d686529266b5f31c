// The targa size and slice readers, as the image-stack reader calls them.
#include <vector>

#include "formats/targa_read.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzz::WriteInput("input.tga", data, size);
    int width = 0, height = 0;
    if (!TgaReadSize(path.c_str(), &width, &height)) return 0;
    // The size reader has checked the file can hold such a slice; an
    // exactly sized buffer shows a write past it.
    std::vector<unsigned char> slice(static_cast<size_t>(width) * static_cast<size_t>(height));
    TgaReadSlice(slice.data(), path.c_str(), width, height);
    return 0;
}
