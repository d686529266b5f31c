// tesmar-render: opens a volume, applies a saved view, renders it without a
// display and saves the image by its extension, printing each render's time
// in milliseconds on its own line. Every failure ends the run with a non-zero
// status and the program's messages on standard error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/image_export.h"
#include "globals.h"
#include "imaging/color_reduce.h"
#include "imaging/gamma.h"
#include "platform/message_box.h"
#include "render/render_entry.h"
#include "render_args.h"
#include "scene/view_file_read.h"
#include "scene/view_lifecycle.h"
#include "view.h"
#include "volume_open.h"

namespace {

// A message's text on one line of standard error: line breaks become blanks
// and trailing ones are dropped.
std::string OneLine(std::string text) {
    for (char &c : text)
        if (c == '\n' || c == '\r') c = ' ';
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Every message box the program showed, then the tool's own reason.
int Fail(const std::string &reason) {
    for (const MessageBoxRecord &box : MessageBoxHistory())
        std::fprintf(stderr, "tesmar-render: %s: %s\n", box.caption.c_str(),
                     OneLine(box.text).c_str());
    if (!reason.empty()) std::fprintf(stderr, "tesmar-render: %s\n", reason.c_str());
    return 1;
}

int RenderAndSave(const RenderArgs &args, View *view) {
    if (!args.ViewFile.empty()) {
        MessageBoxHistoryClear();
        if (ViewFileRead(args.ViewFile.c_str(), view) != 0) return Fail("Couldn't read view file.");
        // Bad entries are shown one by one and skipped; a batch check must
        // not pass over them.
        if (!MessageBoxHistory().empty())
            return Fail("the view file " + args.ViewFile + " has errors");
    }
    if (!ViewResize(view, args.Width, args.Height)) return Fail("");
    for (int i = 0; i < args.Repeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const int result = RenderViewThreads(nullptr, view, args.Threads);
        const auto stop = std::chrono::steady_clock::now();
        if (result == RenderFailed) return Fail("the render failed");
        if (result == RenderStopped) return Fail("the render was stopped");
        const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
        std::printf("%.3f\n", ms);
    }
    std::fflush(stdout);
    CurrentView = view;
    const int saved = ImageFileSave(args.Output.c_str(), 0, 0);
    CurrentView = nullptr;
    if (!saved) return Fail("could not write the image " + args.Output);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    // A batch tool never opens a window: message boxes are recorded, not shown.
    setenv("TESMAR_BACKEND", "headless", 1);

    RenderArgs args;
    std::string error;
    if (!RenderArgsParse(argc, argv, &args, &error)) {
        std::fprintf(stderr, "tesmar-render: %s\n%s\n", error.c_str(), RenderArgsUsage());
        return 2;
    }
    // What the program prepares with its display palette at start: the
    // colour cube and its levels, which 8-bit images are reduced to.
    CubeLevelBuild();
    StandardPaletteInit(&StandardPalette);

    MessageBoxHistoryClear();
    Volume *volume = VolumeOpenByKind(args.Volume, args.Dataset, &error);
    // The reader's own message says why; the tool's reason only where the
    // reader said nothing.
    if (!volume) return Fail(MessageBoxHistory().empty() ? error : "");
    View *view = ViewCreate(volume, nullptr);
    if (!view) return Fail("could not make a view of " + args.Volume);
    const int status = RenderAndSave(args, view);
    // Frees the volume with its last view.
    ViewDestroy(view);
    OctTreePoolRelease();
    return status;
}
