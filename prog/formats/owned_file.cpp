/*
 * Questions about a file go to its open descriptor, not its path, so they concern the very file
 * being read.
 */
#include "formats/owned_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "formats/read_failure.h"

OwnedFile FileOpenToRead(const char *path) {
    if (!path) return nullptr;
    OwnedFile f(std::fopen(path, "rb"));
    // Saved at once, because the calls below may change errno.
    int error = errno;
    struct stat st;
    if (f && fstat(fileno(f.get()), &st) == 0 && S_ISDIR(st.st_mode)) {
        f.reset();
        error = EISDIR;
    }
    if (!f) ReadFailureNote({ReadFailureOpen, path, error});
    return f;
}

int64_t FileSize(std::FILE *f) {
    struct stat st;
    if (!f || fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}
