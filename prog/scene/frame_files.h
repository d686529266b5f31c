// Names of the numbered image files that Generate Animation writes, made
// from a template path in which "#" and the character after it mark where
// the frame number goes and how many digits it has.
#ifndef TESMAR_SCENE_FRAME_FILES_H
#define TESMAR_SCENE_FRAME_FILES_H

#include <cstdint>
#include <string>

constexpr int kFrameFileTemplateSize = 256;  // up to 255 characters and the terminator
constexpr int32_t kFrameFileCompress = 0x1;  // FrameFileFlags bits
constexpr int32_t kFrameFileEightBit = 0x2;

extern char FrameFileTemplate[kFrameFileTemplateSize];
extern int32_t FrameFileFlags;

// Stores the template (a longer one is cut at 255 characters; none gives an
// empty template) and the flags for the frame files to come.
void FrameFileSetTemplate(const char *templ, int flags);

// The path of frame n under the current template. The file part keeps at
// most 8 characters before its extension, the number included; directories
// end at the last '/' or '\'.
std::string FrameFileName(int n);

#endif
