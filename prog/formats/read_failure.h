// Why a reader that shows no message of its own gave no volume: the file
// could not be opened, it ends too soon, or its header describes no volume.
// The reader notes it; whoever asked for the volume says it once, naming the
// file. A reader that shows its own message leaves no note.
#ifndef TESMAR_FORMATS_READ_FAILURE_H
#define TESMAR_FORMATS_READ_FAILURE_H

#include <cstdint>
#include <string>

enum ReadFailureKind {
    ReadFailureNone,
    ReadFailureOpen,       // Error: the system's errno
    ReadFailureHeader,     // the file ends inside its header
    ReadFailureShort,      // fewer voxel bytes than the dimensions need
    ReadFailureNotVolume,  // the dimensions describe no volume
};

struct ReadFailure {
    ReadFailureKind Kind = ReadFailureNone;
    std::string Path;  // the file the failure is about (a template's data file, say)
    int Error = 0;
    int Nx = 0, Ny = 0, Nz = 0;  // for Short and NotVolume; negative: none were given
    int64_t Held = 0;            // voxel bytes the file holds, for Short
};

void ReadFailureClear();
void ReadFailureNote(const ReadFailure &failure);
// The note left since the last clear; Kind None when there is none.
const ReadFailure &ReadFailureLast();

// The sentence a user reads: what happened to which file.
std::string ReadFailureText(const ReadFailure &failure);

#endif
