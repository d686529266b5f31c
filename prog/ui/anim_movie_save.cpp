/*
 * Asks for a movie name before generation and writes the finished movie after it; both steps judge
 * the format by the name's extension, not by the filter picked.
 */
#include "ui/anim_movie_save.h"

#include "core/error_box.h"
#include "file_kind.h"
#include "formats/avi_write.h"
#include "formats/file_kinds.h"
#include "formats/hdf_movie_write.h"
#include "scene/movie_frames.h"
#include "scene/remembered_dirs.h"
#include "ui/file_name_dialog.h"
#include "view.h"

int MovieFilterIndex = 1;

namespace {

const char kCaption[] = "Generate Animation";

}  // namespace

bool MovieNameAsk(HWND owner, char *path, DWORD pathSize) {
    for (;;) {
        OPENFILENAME ofn = FileNameRequest(owner, FilterMovie, (DWORD)MovieFilterIndex,
                                           ImageDirGet(), kCaption, path, pathSize);
        ofn.Flags |= OFN_OVERWRITEPROMPT;
        if (!GetSaveFileName(&ofn)) return false;
        // Index 0 stands for a custom filter, so the last real choice is kept.
        if (ofn.nFilterIndex != 0) MovieFilterIndex = (int)ofn.nFilterIndex;
        const int kind = FileKindFromName(path);
        if (kind == FileKindAvi || kind == FileKindHdf) return true;
        ErrorBox("Please enter a filename with a valid movie extension", kCaption);
    }
}

void MovieSaveAndFree(View *view, const char *path) {
    if (!view || !view->Movie) return;
    // Anything not AVI is written as HDF, which relies on MovieNameAsk having refused other names.
    const int written = FileKindFromName(path) == FileKindAvi ? AviWrite(path, view->Movie)
                                                              : HDFWriteMovie(path, view->Movie);
    if (written != 0) ErrorBox("Error saving movie", kCaption);
    // Freed even when saving failed, and the pointer cleared so the view keeps no freed movie.
    MovieFree(view->Movie);
    view->Movie = nullptr;
}
