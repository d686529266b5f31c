/*
 * Copies a text to the heap, with null standing for empty.
 */
#include "core/str_dup.h"

#include <cstdlib>
#include <cstring>

char *StrDup(const char *s) {
    if (!s || !*s) return nullptr;
    // The extra byte is the terminator, which memcpy copies along.
    size_t size = std::strlen(s) + 1;
    char *copy = static_cast<char *>(std::malloc(size));
    if (copy) std::memcpy(copy, s, size);
    return copy;
}
