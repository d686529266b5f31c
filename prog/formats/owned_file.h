// A C stream closed when its owner goes, so that every early return of a
// reader or writer still releases the file.
#ifndef TESMAR_FORMATS_OWNED_FILE_H
#define TESMAR_FORMATS_OWNED_FILE_H

#include <cstdio>
#include <memory>

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

#endif
