/*
 * Splits and joins path strings by scanning for either separator, and tests for files with stat.
 * PathFileNameStart does the scan for both splitting functions and needs a non-null path, so they
 * turn null away first.
 */
#include "scene/paths.h"

#include <cstring>

#include <sys/stat.h>

bool PathIsSeparator(char c) { return c == '/' || c == '\\'; }

size_t PathFileNameStart(const char *path) {
    size_t start = 0;
    for (size_t i = 0; path[i]; ++i)
        if (PathIsSeparator(path[i])) start = i + 1;
    return start;
}

std::string PathFileName(const char *path) {
    if (!path) return std::string();
    return std::string(path + PathFileNameStart(path));
}

std::string PathStripFile(const char *path) {
    if (!path) return std::string();
    size_t start = PathFileNameStart(path);
    if (start == 0) return std::string();
    if (start == 1) return std::string(path, 1);
    // Leaves out the separator itself: "ab/c" has start 3 and gives "ab".
    return std::string(path, start - 1);
}

std::string PathJoin(const char *dir, const char *name) {
    std::string out = dir ? dir : "";
    if (!out.empty() && !PathIsSeparator(out.back())) {
        // The last separator decides in a mixed dir, so "a/b\c" gets a backslash.
        size_t last = out.find_last_of("/\\");
        out += (last != std::string::npos && out[last] == '\\') ? '\\' : '/';
    }
    if (name) out += name;
    return out;
}

bool PathFileExists(const char *path) {
    struct stat info;
    return path && *path && stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}
