#include "scene/frame_files.h"

#include <cstdio>
#include <cstring>

char FrameFileTemplate[kFrameFileTemplateSize] = "";
int32_t FrameFileFlags = 0;

namespace {

// Frame numbers and their names keep to the eight characters before the
// extension that the frame files have always had.
constexpr int kNameChars = 8;

// Digits of the frame number written after '#': '0'..'8', anything below
// '0' (or nothing at all) meaning unpadded, anything above '8' eight.
int PaddingWidth(char c) {
    if (c < '0') return 0;
    const int w = c - '0';
    return w > kNameChars ? kNameChars : w;
}

}  // namespace

void FrameFileSetTemplate(const char *templ, int flags) {
    std::snprintf(FrameFileTemplate, sizeof FrameFileTemplate, "%s", templ ? templ : "");
    FrameFileFlags = flags;
}

std::string FrameFileName(int n) {
    std::string t = FrameFileTemplate;
    int width = 0;
    const size_t hash = t.find('#');
    if (hash != std::string::npos) {
        // A '#' at the very end has no width character; it goes alone.
        width = hash + 1 < t.size() ? PaddingWidth(t[hash + 1]) : 0;
        t.erase(hash, 2);
    }
    const size_t slash = t.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? std::string() : t.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? t : t.substr(slash + 1);

    char digits[24];
    if (width > 0)
        std::snprintf(digits, sizeof digits, "%0*d", width, n);
    else
        std::snprintf(digits, sizeof digits, "%d", n);
    const std::string number = digits;

    const size_t dot = file.find('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    const size_t keep =
        number.size() >= static_cast<size_t>(kNameChars) ? 0 : kNameChars - number.size();
    return dir + stem.substr(0, keep) + number + ext;
}
