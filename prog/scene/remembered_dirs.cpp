#include "scene/remembered_dirs.h"

#include <cstring>
#include <string>

#include "scene/paths.h"

char VolumeDir[REMEMBERED_DIR_SIZE];
char ViewDir[REMEMBERED_DIR_SIZE];
char ImageDir[REMEMBERED_DIR_SIZE];

namespace {

void RememberedDirSet(char *dir, const char *s, int fromPath) {
    if (!s || std::strlen(s) >= REMEMBERED_DIR_SIZE) return;
    // The directory part of a path that fits is never longer than the path.
    std::string value = fromPath ? PathStripFile(s) : std::string(s);
    std::memcpy(dir, value.c_str(), value.size() + 1);
}

}  // namespace

char *VolumeDirGet() { return VolumeDir; }
char *ViewDirGet() { return ViewDir; }
char *ImageDirGet() { return ImageDir; }

void VolumeDirSet(const char *s, int fromPath) { RememberedDirSet(VolumeDir, s, fromPath); }
void ViewDirSet(const char *s, int fromPath) { RememberedDirSet(ViewDir, s, fromPath); }
void ImageDirSet(const char *s, int fromPath) { RememberedDirSet(ImageDir, s, fromPath); }
