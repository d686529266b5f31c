#include "formats/targa_write.h"

#include <cstdint>
#include <cstdio>

#include "formats/image_file_out.h"
#include "pixmap.h"

namespace {

// Extension and developer area offsets (none), then the signature with its
// full stop and terminator.
const char kSignature[18] = {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                             'N', '-', 'X', 'F', 'I', 'L', 'E', '.', '\0'};

void TgaPutHeader(LeWriter *w, int width, int height) {
    LePutU8(w, 0);   // no image ID
    LePutU8(w, 0);   // no colour map
    LePutU8(w, 2);   // uncompressed true colour
    LePutU16(w, 0);  // colour map: first entry, length, entry size
    LePutU16(w, 0);
    LePutU8(w, 0);
    LePutU16(w, 0);  // origin
    LePutU16(w, 0);
    LePutU16(w, static_cast<unsigned>(width));
    LePutU16(w, static_cast<unsigned>(height));
    LePutU8(w, 24);
    LePutU8(w, 0);  // origin at the lower left, no attribute bits
}

}  // namespace

int TgaWrite(const char *path, Pixmap *pixmap) {
    if (!pixmap || !pixmap->Image || pixmap->Width < 1 || pixmap->Height < 1)
        return TGA_WRITE_FAILED;
    // The header holds 16-bit sizes; a larger image cannot be described.
    if (pixmap->Width > 0xFFFF || pixmap->Height > 0xFFFF) return TGA_WRITE_FAILED;
    std::FILE *stream = std::fopen(path, "wb");
    if (!stream) return TGA_WRITE_FAILED;
    LeWriter w{stream, false};
    TgaPutHeader(&w, pixmap->Width, pixmap->Height);
    const int64_t stride = (3 * static_cast<int64_t>(pixmap->Width) + 3) & ~int64_t(3);
    const size_t rowBytes = 3 * static_cast<size_t>(pixmap->Width);
    // Buffer row 0 is the bottom of the picture, which Targa stores first.
    for (int y = 0; y < pixmap->Height && !w.Failed; ++y)
        LePutBytes(&w, pixmap->Image->Bits + stride * y, rowBytes);
    LePutU32(&w, 0);
    LePutU32(&w, 0);
    LePutBytes(&w, kSignature, sizeof kSignature);
    return ImageFileFinish(stream, path, !w.Failed) ? TGA_WRITE_OK : TGA_WRITE_FAILED;
}
