// Raw data read through an import template: the input up to the first zero
// byte is the template's text, the rest the data file it names.
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "scene/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint8_t *zero = static_cast<const uint8_t *>(std::memchr(data, 0, size));
    const size_t textSize = zero ? static_cast<size_t>(zero - data) : size;
    const size_t rest = zero ? size - textSize - 1 : 0;
    fuzz::WriteInput("data.raw", zero ? zero + 1 : data, rest);
    // The template names its data file by the path the target wrote.
    std::string text = "Name = " + TokenQuote(fuzz::FilePath("data.raw")) + "\n";
    text.append(reinterpret_cast<const char *>(data), textSize);
    fuzz::ReadAsOpened(
        fuzz::WriteInput("input.imp", reinterpret_cast<const uint8_t *>(text.data()), text.size()));
    return 0;
}
