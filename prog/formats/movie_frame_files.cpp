/*
 * Keeps the state of one movie generation in variables of the whole program: shared palette, range
 * of frame numbers, working folder. MovieFrameReset has to run first, because MovieFrameWrite
 * refuses while no folder is set. Each write then feeds the octree and the frame's file, and
 * widens the range only once the file is written.
 */
#include "formats/movie_frame_files.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/view_settings.h"
#include "formats/bmp_write.h"
#include "formats/owned_file.h"
#include "imaging/color_reduce.h"
#include "imaging/dib_buffers.h"
#include "imaging/overlay_burn.h"
#include "platform/le_bytes.h"
#include "scene/seq_files.h"
#include "view.h"

PaletteState MoviePalette;
// These start values let the first written frame set both ends by plain comparison: frame 7 gives
// 7 and 7. With nothing written, a loop from first to last runs zero times.
int32_t MovieFirstFrame = 100000;
int32_t MovieLastFrame = 0;

namespace {

std::string WorkDir;

std::string TempRoot() {
    const char *root = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over, so the folder's path does not depend on the current
    // directory.
    return root && root[0] == '/' ? root : "/tmp";
}

bool IsOctTree(int32_t technique) {
    return technique == TechniqueOctTree || technique == TechniqueOctTreeErrDiff;
}

}  // namespace

const std::string &MovieWorkDir() { return WorkDir; }

std::string MovieFrameTemplate() { return WorkDir + "/frame1.dib"; }

std::string MovieFrameFileName(int n) { return SeqFileName(MovieFrameTemplate().c_str(), n); }

void MovieWorkDirRelease() {
    // A folder that still holds files (frames kept after a failure) stays.
    if (!WorkDir.empty()) rmdir(WorkDir.c_str());
    // The path is forgotten even when the folder stays, so frame writes return 0 until the next
    // reset.
    WorkDir.clear();
}

void MovieFrameReset(Pixmap *) {
    OctTreeClear(&MoviePalette);
    MoviePalette.Technique = ColorTechnique;
    MoviePalette.Built = 0;
    MovieFirstFrame = 100000;
    MovieLastFrame = 0;
    MovieWorkDirRelease();
    std::string pattern = TempRoot() + "/tesmar-movie-XXXXXX";
    // mkdtemp fills in the X characters in place and so needs a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) WorkDir = name.data();
}

int MovieFrameWrite(View *view, int n) {
    if (!view || !view->Pixmap || !view->Pixmap->Image || WorkDir.empty()) return 0;
    Pixmap *pixmap = view->Pixmap;
    const size_t bytes =
        static_cast<size_t>(Dib24Stride(pixmap->Width)) * static_cast<size_t>(pixmap->Height);
    // The copy is taken before the overlays are drawn, so a lack of memory here leaves the image
    // untouched.
    std::vector<BYTE> kept;
    try {
        kept.assign(pixmap->Image->Bits, pixmap->Image->Bits + bytes);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    const int32_t stale = pixmap->Stale;
    OverlayBurnIntoImage(view, pixmap, 24);
    // A node that cannot be had leaves the movie on the standard colours,
    // as a view's own palette falls back.
    if (IsOctTree(MoviePalette.Technique) && !PaletteInsertImage(pixmap, &MoviePalette)) {
        // Later frames skip the octree as well, until the next reset sets the technique again.
        OctTreeClear(&MoviePalette);
        MoviePalette.Technique = TechniqueStandard;
    }
    // The result is only kept here, so that the pixels and Stale are put back after a failed write
    // too.
    const bool ok = BmpWrite(MovieFrameFileName(n).c_str(), pixmap, 0) == 1;
    // The burnt-in overlays belong to the frame file only: a box moved
    // later must not leave its old text in the view's image.
    std::memcpy(pixmap->Image->Bits, kept.data(), bytes);
    pixmap->Stale = stale;
    if (!ok) return 0;
    if (n < MovieFirstFrame) MovieFirstFrame = n;
    if (n > MovieLastFrame) MovieLastFrame = n;
    return 1;
}

void MovieFrameFilesDelete(int first, int last) {
    for (int n = first; n <= last; ++n) std::remove(MovieFrameFileName(n).c_str());
}

int MovieFrameFileRead(const char *path, Dib24 *image) {
    if (!path || !image || !image->Header || !image->Bits) return 0;
    OwnedFile file(std::fopen(path, "rb"));
    if (!file) return 0;
    unsigned char head[54];
    if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return 0;
    LeReader r = LeReaderOf(head, sizeof head);
    if (LeGetU8(&r) != 'B' || LeGetU8(&r) != 'M') return 0;
    // Passes the file size and two reserved words (4 + 2 + 2 bytes) to reach the pixel offset at
    // byte 10.
    LeSkip(&r, 8);
    const uint32_t pixelsAt = LeGetU32(&r);
    const uint32_t infoSize = LeGetU32(&r);
    const int32_t width = LeGetI32(&r), height = LeGetI32(&r);
    const unsigned planes = LeGetU16(&r), bits = LeGetU16(&r);
    const uint32_t compression = LeGetU32(&r);
    const BITMAPINFOHEADER &h = *image->Header;
    // The size must match because the pixels go straight into the image's existing rows, which a
    // larger bitmap would overrun.
    if (infoSize < 40 || width != h.biWidth || height != h.biHeight || planes != 1 || bits != 24 ||
        compression != BI_RGB || pixelsAt < 54)
        return 0;
    if (std::fseek(file.get(), static_cast<long>(pixelsAt), SEEK_SET) != 0) return 0;
    const size_t bytes = static_cast<size_t>(Dib24Stride(width)) * static_cast<size_t>(height);
    // A file that ends early gives 0, but may already have replaced some of the rows.
    return std::fread(image->Bits, 1, bytes, file.get()) == bytes ? 1 : 0;
}
