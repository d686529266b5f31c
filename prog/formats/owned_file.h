// A C stream closed when its owner goes, so that every early return of a
// reader or writer still releases the file.
#ifndef TESMAR_FORMATS_OWNED_FILE_H
#define TESMAR_FORMATS_OWNED_FILE_H

#include <cstdint>
#include <cstdio>
#include <memory>

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// The file opened for binary reading, or none after noting why in the read
// failure (read_failure.h). A folder counts as unopenable: it would read
// as an error, not as a file.
OwnedFile FileOpenToRead(const char *path);

// The size in bytes of the regular file behind the stream; -1 for anything
// else or when it cannot be told. The position does not move.
int64_t FileSize(std::FILE *f);

#endif
