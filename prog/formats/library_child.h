// Reads through the HDF and netCDF libraries run in a child process made by
// fork (no exec): a damaged file that crashes a library, smashes its stack
// or makes it ask for more memory than there is ends the child, never the
// program. The child sends its progress and its answer through a pipe and
// the voxels through a memory file that the parent maps and copies; the
// parent keeps the busy display going meanwhile, and Stop kills the child.
// Whatever happens, the child is reaped before the run returns.
#ifndef TESMAR_FORMATS_LIBRARY_CHILD_H
#define TESMAR_FORMATS_LIBRARY_CHILD_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum LibraryChildResult {
    LibraryChildAnswered,  // the work ran to its end and handed back its answer
    LibraryChildDied,      // the child crashed, was killed or ended without an answer
    LibraryChildStopped,   // Stop was pressed: the child was killed
};

// A message the work would have shown, shown by the parent once the child
// has answered.
struct LibraryMessageRecord {
    std::string Text;
    std::string Caption;  // "" for the default caption
};

struct LibraryChildAnswer {
    std::string Bytes;  // what the work returned
    std::vector<LibraryMessageRecord> Messages;
    // The child's voxels, mapped read-only from its memory file for as long
    // as the answer lives: the caller copies them straight to where they go,
    // so a volume is copied once, into storage with the renderer's guard.
    const unsigned char *Voxels = nullptr;
    size_t VoxelBytes = 0;

    LibraryChildAnswer() = default;
    LibraryChildAnswer(const LibraryChildAnswer &) = delete;
    LibraryChildAnswer &operator=(const LibraryChildAnswer &) = delete;
    ~LibraryChildAnswer();
};

// Runs work in a child and fills answer when it answered. The messages the
// work gave are left in answer for the caller to show, so that a reader
// shows them where it would have shown its own.
LibraryChildResult LibraryChildRun(const std::function<std::string()> &work,
                                   LibraryChildAnswer *answer);

// For the work, in the child: room for the voxels it hands back, in the
// memory file the parent maps; none when there is no memory for them.
// Outside a child it is plain malloc'd memory.
unsigned char *LibraryChildVoxels(size_t bytes);

// For the work: the share of it done, sent to the parent, which polls the
// busy calls with it. Outside a child it is BusyPoll. False when the work
// is to stop (only ever outside a child: a child is killed instead).
bool LibraryChildProgress(float fraction);

// For the work: a message, kept for the parent in a child, else shown by
// ErrorBox at once. A null caption is the default one.
void LibraryMessage(const char *text, const char *caption);

// Shows the messages of an answer, in order.
void LibraryMessagesShow(const std::vector<LibraryMessageRecord> &messages);

// What a child does instead of its work, so that tests can see how the
// parent meets a child that crashes or hangs.
enum LibraryChildFault { LibraryChildNoFault, LibraryChildCrashes, LibraryChildHangs };
void LibraryChildSetFault(LibraryChildFault fault);

// A plain byte encoding for answers: numbers little-endian, texts with
// their length first. The reader answers false once it runs past the end.
struct AnswerWriter {
    std::string Bytes;
    void Int(int64_t v);
    void Float(float v);
    void Text(const std::string &s);
};

struct AnswerReader {
    const std::string &Bytes;
    size_t At = 0;
    bool Ok = true;
    int64_t Int();
    float Float();
    std::string Text();
};

#endif
