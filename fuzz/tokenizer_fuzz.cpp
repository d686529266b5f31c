// The shared tokenizer: every token of the input, as a reader takes them,
// with its number conversion and the copies readers make.
#include <cstdio>

#include "fuzz_input.h"
#include "scene/keyword_table.h"
#include "scene/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    KeywordTableInit();
    const std::string path = fuzz::WriteInput("input.txt", data, size);
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    int atEnd = 0;
    // Every token consumes input, so the walk ends.
    while (TokenNext(f, &atEnd) && !atEnd) {
        double number;
        TokenNumber(&number);
        char copy[16];
        TokenCopy(copy, sizeof copy);
        TokenKeyword();
    }
    std::fclose(f);
    return 0;
}
