#include "formats/movie_compress.h"

#include <cstdio>
#include <string>
#include <utility>

#include "core/error_box.h"
#include "formats/movie_frame_files.h"
#include "formats/rle0_file.h"
#include "imaging/color_reduce.h"
#include "pixmap.h"
#include "platform/folders.h"
#include "scene/movie_frames.h"
#include "scene/paths.h"
#include "scene/remembered_dirs.h"
#include "view.h"

namespace {

const char kCaption[] = "Compress Movie";
const char kMovieName[] = "movie.rl0";

bool IsOctTree(int32_t technique) {
    return technique == TechniqueOctTree || technique == TechniqueOctTreeErrDiff;
}

void Tell(const std::string &text) { ErrorBox(text.c_str(), kCaption); }

// The message for a write that did not end with a movie, when it has one
// of its own to give.
void TellFramesKept(const Rle0WriteOutcome &outcome, int frames) {
    const std::string kept = " The frame files are kept in " + MovieWorkDir() + ".";
    switch (outcome.End) {
    case Rle0TooFewFrames:
        if (frames == 1)
            Tell("A movie needs at least two frames. The frame file is kept in " + MovieWorkDir() +
                 ".");
        break;
    case Rle0Stopped: Tell("Movie compression was stopped." + kept); break;
    case Rle0FrameUnreadable:
        Tell("Frame file " + MovieFrameFileName(outcome.Frame) + " could not be read." + kept);
        break;
    case Rle0FileFailed:
        Tell("The movie file could not be written (the disk may be full)." + kept);
        break;
    case Rle0NoMemory:  // the buffer's own message was shown
    case Rle0Written: break;
    }
}

// Moves the movie file out of the working folder into the image directory
// under a name not taken there; the path it has afterwards.
std::string MovieKeep(const std::string &from) {
    for (int n = 0; n < 1000; ++n) {
        const std::string name = n ? "movie" + std::to_string(n) + ".rl0" : kMovieName;
        const std::string to = PathJoin(ImageDirGet(), name.c_str());
        if (MoveFile(from.c_str(), to.c_str())) return to;
    }
    return from;
}

// Rle0Write on a record of the view's sizes that holds the movie's shared
// palette, so that the view's own image and palette are never touched while
// the frames are converted (the status bar's polls repaint the view).
bool WriteMovieFile(View *view, const std::string &moviePath, Rle0WriteOutcome *outcome) {
    Pixmap frames{};
    frames.Width = view->Pixmap->Width;
    frames.Height = view->Pixmap->Height;
    frames.DisplayWidth = view->Pixmap->DisplayWidth;
    frames.DisplayHeight = view->Pixmap->DisplayHeight;
    frames.ImageCount = 1;
    std::swap(frames.Palette, MoviePalette);
    if (IsOctTree(frames.Palette.Technique) &&
        OctTreeMakePaletteOf(&frames.Palette, kMovieMaxColors) == 0)
        frames.Palette.Technique = TechniqueStandard;
    const int written =
        Rle0Write(&frames, moviePath.c_str(), MovieFrameTemplate().c_str(), MovieFirstFrame,
                  MovieLastFrame, view->Bounce, view->FramesPerSecond, outcome);
    std::swap(frames.Palette, MoviePalette);
    OctTreeClear(&MoviePalette);
    return written == 1;
}

}  // namespace

void MovieCompress(View *view) {
    if (!view || !view->Pixmap || MovieWorkDir().empty() || MovieFirstFrame > MovieLastFrame) {
        OctTreeClear(&MoviePalette);
        MovieWorkDirRelease();
        return;
    }
    const std::string moviePath = PathJoin(MovieWorkDir().c_str(), kMovieName);
    Rle0WriteOutcome outcome{};
    if (!WriteMovieFile(view, moviePath, &outcome)) {
        TellFramesKept(outcome, MovieLastFrame - MovieFirstFrame + 1);
        MovieWorkDirRelease();
        return;
    }
    MovieFrameFilesDelete(MovieFirstFrame, MovieLastFrame);
    MovieFree(view->Movie);
    view->Movie = Rle0Read(moviePath.c_str(), MovieFirstFrame);
    if (view->Movie) {
        std::remove(moviePath.c_str());
    } else {
        const std::string kept = MovieKeep(moviePath);
        char text[600];
        std::snprintf(text, sizeof text, "Error loading movie. Saved as %s", kept.c_str());
        ErrorBox(text, kCaption);
    }
    MovieWorkDirRelease();
}
