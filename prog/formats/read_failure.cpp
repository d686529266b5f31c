/*
 * Holds a single note of the latest read failure, shared by the whole program, and words such a
 * note for the user. A new note replaces the old one, and ReadFailureText works from its argument
 * alone, without touching the stored note.
 */
#include "formats/read_failure.h"

#include <cstring>

namespace {

ReadFailure g_last;

std::string Dimensions(const ReadFailure &f) {
    return std::to_string(f.Nx) + " x " + std::to_string(f.Ny) + " x " + std::to_string(f.Nz);
}

}  // namespace

void ReadFailureClear() { g_last = ReadFailure(); }

void ReadFailureNote(const ReadFailure &failure) { g_last = failure; }

// Refers to the shared record itself, so a later note or clear changes what a kept reference
// shows.
const ReadFailure &ReadFailureLast() { return g_last; }

std::string ReadFailureText(const ReadFailure &f) {
    switch (f.Kind) {
    case ReadFailureOpen: return "Could not open " + f.Path + ": " + std::strerror(f.Error) + ".";
    case ReadFailureHeader:
        return f.Path + " is too short to be a volume file: it ends inside its header.";
    case ReadFailureShort: {
        // Widened before multiplying: 2048 x 2048 x 1024 is 4294967296, too large for 32 bits.
        int64_t need = (int64_t)f.Nx * f.Ny * f.Nz;
        return f.Path + " is too short for the " + Dimensions(f) +
               " voxels its header gives: " + "it holds " + std::to_string(f.Held) + " of the " +
               std::to_string(need) + " bytes they need.";
    }
    case ReadFailureNotVolume:
        // A template without dimensions has none to show.
        if (f.Nx < 0 || f.Ny < 0 || f.Nz < 0) return f.Path + " does not describe a volume.";
        return f.Path + " does not describe a volume: its dimensions are " + Dimensions(f) + ".";
    case ReadFailureNone: break;
    }
    return "";
}
