#include "formats/image_file_out.h"

#include <sys/stat.h>

#include <cstdio>

int ImageFileFinish(std::FILE *stream, const char *path, bool complete) {
    struct stat info;
    const bool regular = fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode);
    // Buffered bytes reach the disk only here: a full disk often shows first
    // in the flush or the close.
    if (std::fflush(stream) != 0 || std::ferror(stream)) complete = false;
    if (std::fclose(stream) != 0) complete = false;
    if (!complete && regular) std::remove(path);
    return complete ? 1 : 0;
}
