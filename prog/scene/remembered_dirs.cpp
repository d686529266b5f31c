/*
 * Holds three directories in fixed global buffers that the getters hand out directly. The setters
 * share RememberedDirSet, which checks the length before it writes, so a refused string leaves the
 * buffer untouched.
 */
#include "scene/remembered_dirs.h"

#include <cstring>
#include <string>

#include "scene/paths.h"

char VolumeDir[REMEMBERED_DIR_SIZE];
char ViewDir[REMEMBERED_DIR_SIZE];
char ImageDir[REMEMBERED_DIR_SIZE];

namespace {

int RememberedDirSet(char *dir, const char *s, int fromPath) {
    if (!RememberedDirFits(s)) return 0;
    // The directory part of a path that fits is never longer than the path.
    std::string value = fromPath ? PathStripFile(s) : std::string(s);
    // value is a separate copy, so s may point into dir itself. The extra byte is the terminating
    // zero.
    std::memcpy(dir, value.c_str(), value.size() + 1);
    return 1;
}

}  // namespace

int RememberedDirFits(const char *dir) {
    return dir && std::strlen(dir) < REMEMBERED_DIR_SIZE ? 1 : 0;
}

char *VolumeDirGet() { return VolumeDir; }
char *ViewDirGet() { return ViewDir; }
char *ImageDirGet() { return ImageDir; }

int VolumeDirSet(const char *s, int fromPath) { return RememberedDirSet(VolumeDir, s, fromPath); }
int ViewDirSet(const char *s, int fromPath) { return RememberedDirSet(ViewDir, s, fromPath); }
int ImageDirSet(const char *s, int fromPath) { return RememberedDirSet(ImageDir, s, fromPath); }
