// An AVI file as outside programs read it: ffprobe's account of its video
// stream and ffmpeg's decoding of every frame.
#ifndef TESMAR_TESTS_FORMATS_AVI_OUTSIDE_READ_H
#define TESMAR_TESTS_FORMATS_AVI_OUTSIDE_READ_H

#include <string>

#include "fixture_files.h"
#include "image_export_fixture.h"

namespace avifix {

inline bool HaveFfmpeg() {
    return fixture::Run("command -v ffprobe") && fixture::Run("command -v ffmpeg");
}

// Lines "codec_name=…", "pix_fmt=…", "width=…", "height=…", "r_frame_rate=…"
// and "nb_read_frames=…" of the first video stream.
inline imagefix::CommandOutput Probe(const std::string &path) {
    return imagefix::RunCapture(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames -of "
        "default=noprint_wrappers=1 '" +
            path + "'",
        false);
}

// Every frame as R, G, B from the top row down, one after another (through
// a file raw beside the movie); empty when ffmpeg failed.
inline fixture::Bytes DecodedRgb(const std::string &path, const std::string &raw) {
    if (!fixture::Run("ffmpeg -v error -y -i '" + path + "' -f rawvideo -pix_fmt rgb24 '" + raw +
                      "'"))
        return {};
    return fixture::ReadFile(raw);
}

}  // namespace avifix

#endif
