/*
 * Turns a frame number into a path and two 0-or-1 flags, which ImageFileSave needs to write the
 * image.
 */
#include "formats/frame_file_save.h"

#include <string>

#include "formats/image_export.h"
#include "scene/frame_files.h"

int FrameFileSave(int n) {
    const std::string path = FrameFileName(n);
    return ImageFileSave(path.c_str(), (FrameFileFlags & kFrameFileCompress) ? 1 : 0,
                         (FrameFileFlags & kFrameFileEightBit) ? 1 : 0);
}
