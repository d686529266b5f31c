/*
 * Takes the tail of a path from its last dot and searches a fixed table for it, ignoring ASCII
 * case; the first match gives the kind.
 */
#include "scene/file_kind_name.h"

#include <cstring>

namespace {

struct ExtensionKind {
    const char *Extension;
    int Kind;
};

const ExtensionKind ExtensionKinds[] = {
    {".AVS", FileKindAvs}, {".VOL", FileKindVol}, {".VXL", FileKindVxl}, {".HDF", FileKindHdf},
    {".ANM", FileKindAnm}, {".MMM", FileKindMmm}, {".FLI", FileKindFli}, {".RL0", FileKindRl0},
    {".IMP", FileKindImp}, {".RLE", FileKindRle}, {".FLC", FileKindFlc}, {".RAW", FileKindRaw},
    {".CMP", FileKindCmp}, {".TVW", FileKindTvw}, {".AVI", FileKindAvi}, {".NC", FileKindNc},
    {".CDF", FileKindCdf}, {".FLD", FileKindFld}, {".PCX", FileKindPcx}, {".TGA", FileKindTga},
    {".TIF", FileKindTif}, {".GIF", FileKindGif}, {".BMP", FileKindBmp}, {".DIB", FileKindDib},
};

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Case folding of ASCII letters only, whatever the locale.
bool EqualIgnoringCase(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
    // Equal only when both texts ended together: ".tiff" against ".TIF" stops with an 'f' left
    // over and fails.
    return *a == *b;
}

}  // namespace

int FileKindFromName(const char *path) {
    if (!path) return FileKindUnknown;
    // The dot stays in the text, as in the table. For "a.b/c" the tail is ".b/c", which matches no
    // entry.
    const char *dot = std::strrchr(path, '.');
    if (!dot) return FileKindUnknown;
    for (const ExtensionKind &entry : ExtensionKinds)
        if (EqualIgnoringCase(dot, entry.Extension)) return entry.Kind;
    return FileKindUnknown;
}
