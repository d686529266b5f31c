#include "formats/image_file_out.h"

#include <sys/stat.h>

#include <cstdio>

void LePutBytes(LeWriter *w, const void *bytes, size_t n) {
    if (w->Failed || n == 0) return;
    if (std::fwrite(bytes, 1, n, w->Stream) != n) w->Failed = true;
}

void LePutU8(LeWriter *w, unsigned value) {
    const unsigned char b = static_cast<unsigned char>(value & 0xFF);
    LePutBytes(w, &b, 1);
}

void LePutU16(LeWriter *w, unsigned value) {
    const unsigned char b[2] = {static_cast<unsigned char>(value & 0xFF),
                                static_cast<unsigned char>((value >> 8) & 0xFF)};
    LePutBytes(w, b, 2);
}

void LePutU32(LeWriter *w, uint32_t value) {
    const unsigned char b[4] = {static_cast<unsigned char>(value & 0xFF),
                                static_cast<unsigned char>((value >> 8) & 0xFF),
                                static_cast<unsigned char>((value >> 16) & 0xFF),
                                static_cast<unsigned char>((value >> 24) & 0xFF)};
    LePutBytes(w, b, 4);
}

void LePutZeros(LeWriter *w, size_t n) {
    static const unsigned char zeros[256] = {};
    while (n > 0 && !w->Failed) {
        const size_t part = n < sizeof zeros ? n : sizeof zeros;
        LePutBytes(w, zeros, part);
        n -= part;
    }
}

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
