/*
 * Runs a piece of work in a forked child, so that a crash or a hang there ends the child and not
 * the program. Progress and the answer come back through a pipe as records, voxels through a
 * memory file that both processes can map. LibraryChildRun reads the pipe and polls the busy
 * display until the child closes its end or the user stops it, then reaps the child and decodes
 * the answer. LibraryChildVoxels, LibraryChildProgress and LibraryMessage may also be called
 * without a child: descriptors of -1 select the direct path.
 */
#include "formats/library_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/busy.h"
#include "core/error_box.h"

namespace {

// Records on the pipe: a type byte, a 32-bit length, the payload.
const char kProgressRecord = 'P';
const char kAnswerRecord = 'A';

// How long the parent waits for the pipe between polls of the busy calls,
// and how long a child may run before a busy display of its own is begun
// where the caller has none (so that Stop can end any child).
const int kPollMilliseconds = 50;
const double kOwnBusyAfterSeconds = 1.0;

// Set in the child only.
int ChildPipe = -1;
int ChildMemory = -1;
// Messages wait here until the work is done and travel inside the answer record, so a child that
// dies takes them with it.
std::vector<LibraryMessageRecord> ChildMessages;

// Set in the parent before the fork; the child sees it in its copy of the memory.
LibraryChildFault Fault = LibraryChildNoFault;

// A pipe may accept only part of a large answer, so writing goes on from where the last call
// stopped.
bool WriteAll(int fd, const char *p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool SendRecord(char type, const std::string &payload) {
    std::string r(1, type);
    const uint32_t n = static_cast<uint32_t>(payload.size());
    // Length with the low byte first, as TakeRecords expects: 300 goes out as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    r += payload;
    return WriteAll(ChildPipe, r.data(), r.size());
}

// Must not return, or the child would carry on with the parent's code after the fork.
[[noreturn]] void ChildMain(int pipeFd, int memoryFd, const std::function<std::string()> &work) {
    ChildPipe = pipeFd;
    ChildMemory = memoryFd;
    ChildMessages.clear();
    if (Fault == LibraryChildCrashes) raise(SIGSEGV);
    if (Fault == LibraryChildHangs)
        for (;;) pause();
    AnswerWriter out;
    try {
        // The work runs to its end before the messages are counted. The order written here (text,
        // count, then text and caption of each message) is the order LibraryChildRun reads.
        out.Text(work());
        out.Int(static_cast<int64_t>(ChildMessages.size()));
        for (const LibraryMessageRecord &m : ChildMessages) {
            out.Text(m.Text);
            out.Text(m.Caption);
        }
    } catch (...) {
        // Memory ran out in the child: the parent sees a child that died.
        _exit(3);
    }
    // No destructors, no atexit handlers and no buffered output of the
    // parent's run in the child: it only hands back its answer.
    _exit(SendRecord(kAnswerRecord, out.Bytes) ? 0 : 4);
}

double Seconds() {
    timespec t;
    // A monotonic clock, so a change of the system time does not disturb the one-second wait.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Takes the complete records off the front of the buffer.
void TakeRecords(std::string *buffer, float *fraction, std::string *answer, bool *answered) {
    for (;;) {
        // Five bytes are the type and the length. A read can end in the middle of a record; the
        // rest stays in the buffer until more arrives.
        if (buffer->size() < 5) return;
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n |= static_cast<uint32_t>(static_cast<unsigned char>((*buffer)[1 + i])) << (8 * i);
        if (buffer->size() < 5 + static_cast<size_t>(n)) return;
        const std::string payload = buffer->substr(5, n);
        if ((*buffer)[0] == kProgressRecord && n == 4) {
            std::memcpy(fraction, payload.data(), 4);
        } else if ((*buffer)[0] == kAnswerRecord) {
            *answer = payload;
            *answered = true;
        }
        // A record of another type is skipped by its length.
        buffer->erase(0, 5 + static_cast<size_t>(n));
    }
}

void AnswerClear(LibraryChildAnswer *answer) {
    answer->Bytes.clear();
    answer->Messages.clear();
    // munmap needs the mapped length, so this comes before VoxelBytes is cleared.
    if (answer->Voxels) munmap(const_cast<unsigned char *>(answer->Voxels), answer->VoxelBytes);
    answer->Voxels = nullptr;
    answer->VoxelBytes = 0;
}

// The voxels the child left in the memory file, mapped for the answer; a
// failed mapping is an allocation failure like any other.
void MapVoxels(int memoryFd, LibraryChildAnswer *answer) {
    struct stat st;
    // An empty memory file means that the work asked for no voxels: Voxels stays null and this is
    // no failure.
    if (fstat(memoryFd, &st) != 0 || st.st_size <= 0) return;
    const size_t bytes = static_cast<size_t>(st.st_size);
    // The mapping outlives the descriptor, which LibraryChildRun closes on return; AnswerClear
    // unmaps it.
    void *shared = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, memoryFd, 0);
    if (shared == MAP_FAILED) throw std::bad_alloc();
    answer->Voxels = static_cast<const unsigned char *>(shared);
    answer->VoxelBytes = bytes;
}

// Closes whatever is open on each return from LibraryChildRun; -1 marks a descriptor that is not
// open.
struct Descriptors {
    int Pipe[2] = {-1, -1};
    int Memory = -1;
    ~Descriptors() {
        for (int fd : {Pipe[0], Pipe[1], Memory})
            if (fd >= 0) close(fd);
    }
};

}  // namespace

LibraryChildResult LibraryChildRun(const std::function<std::string()> &work,
                                   LibraryChildAnswer *answer) {
    AnswerClear(answer);
    Descriptors fds;
    if (pipe2(fds.Pipe, O_CLOEXEC) != 0) return LibraryChildDied;
    fds.Memory = memfd_create("tesmar-voxels", MFD_CLOEXEC);
    if (fds.Memory < 0) return LibraryChildDied;
    // The child works on a copy of memory, so what the work changes in captured variables never
    // reaches the parent. Results must travel through the answer or the voxels.
    const pid_t child = fork();
    if (child < 0) return LibraryChildDied;
    if (child == 0) {
        close(fds.Pipe[0]);
        ChildMain(fds.Pipe[1], fds.Memory, work);
    }
    // While the parent held a write end open, read would never report the end of the pipe. The -1
    // below keeps the destructor from closing the number again.
    close(fds.Pipe[1]);
    fds.Pipe[1] = -1;

    const bool callerBusy = ProgressShown != 0;
    bool ownBusy = false;
    const double start = Seconds();
    std::string buffer, reply;
    bool answered = false, stopped = false;
    float fraction = 0.0f;
    for (;;) {
        pollfd p = {fds.Pipe[0], POLLIN, 0};
        // The timeout lets Stop be noticed even while the child sends nothing.
        const int ready = poll(&p, 1, kPollMilliseconds);
        if (ready > 0) {
            char chunk[65536];
            const ssize_t n = read(fds.Pipe[0], chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the child has closed its end: it is done
            buffer.append(chunk, static_cast<size_t>(n));
            TakeRecords(&buffer, &fraction, &reply, &answered);
        } else if (ready < 0 && errno != EINTR) {
            break;
        }
        if (!callerBusy && !ownBusy && Seconds() - start > kOwnBusyAfterSeconds) {
            BusyBeginLoading();
            ownBusy = true;
        }
        if ((callerBusy || ownBusy) && BusyPoll(fraction) == BusyStop) {
            stopped = true;
            // SIGKILL cannot be caught or ignored, so the wait below ends even for a hung child.
            kill(child, SIGKILL);
            break;
        }
    }
    // A Stop pressed while the last records came in still counts.
    if (!stopped && (callerBusy || ownBusy) && BusyPoll(fraction) == BusyStop) stopped = true;
    int status = 0;
    // Waiting comes after the pipe loop: a child blocked on writing a large answer would not exit
    // while nobody reads.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (ownBusy) BusyEndLoading();
    if (stopped) return LibraryChildStopped;
    // An answer counts only with a normal exit and status 0; a child killed by a signal fails
    // WIFEXITED.
    if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return LibraryChildDied;

    AnswerReader in{reply};
    answer->Bytes = in.Text();
    const int64_t count = in.Int();
    for (int64_t i = 0; in.Ok && i < count; ++i) {
        LibraryMessageRecord m;
        m.Text = in.Text();
        m.Caption = in.Text();
        answer->Messages.push_back(m);
    }
    if (!in.Ok) return LibraryChildDied;
    MapVoxels(fds.Memory, answer);
    return LibraryChildAnswered;
}

LibraryChildAnswer::~LibraryChildAnswer() { AnswerClear(this); }

unsigned char *LibraryChildVoxels(size_t bytes) {
    // Without a child this is plain malloc memory, with one byte for a size of 0. In the child it
    // is a mapping, which must not go to free.
    if (ChildMemory < 0) return static_cast<unsigned char *>(std::malloc(bytes ? bytes : 1));
    // The file must have its size before it is used; touching a mapped page beyond its end raises
    // SIGBUS.
    if (bytes == 0 || ftruncate(ChildMemory, static_cast<off_t>(bytes)) != 0) return nullptr;
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, ChildMemory, 0);
    return p == MAP_FAILED ? nullptr : static_cast<unsigned char *>(p);
}

bool LibraryChildProgress(float fraction) {
    if (ChildPipe < 0) return BusyPoll(fraction) != BusyStop;
    std::string payload(4, '\0');
    std::memcpy(&payload[0], &fraction, 4);
    SendRecord(kProgressRecord, payload);
    // The child never hears of a Stop: the parent kills it instead.
    return true;
}

void LibraryMessage(const char *text, const char *caption) {
    if (ChildPipe < 0) {
        ErrorBox(text, caption);
        return;
    }
    // A null caption is kept as an empty string, which LibraryMessagesShow turns back into null.
    ChildMessages.push_back({text ? text : "", caption ? caption : ""});
}

void LibraryMessagesShow(const std::vector<LibraryMessageRecord> &messages) {
    for (const LibraryMessageRecord &m : messages)
        ErrorBox(m.Text.c_str(), m.Caption.empty() ? nullptr : m.Caption.c_str());
}

void LibraryChildSetFault(LibraryChildFault fault) { Fault = fault; }

void AnswerWriter::Int(int64_t v) {
    for (int i = 0; i < 8; ++i)
        Bytes.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
}

void AnswerWriter::Float(float v) {
    uint32_t bits;
    // The bit pattern is copied, so the value comes back exactly: 1.0 travels as the integer
    // 0x3F800000.
    std::memcpy(&bits, &v, 4);
    Int(bits);
}

void AnswerWriter::Text(const std::string &s) {
    // The length goes first, so text may contain null characters: "abc" takes 8 + 3 = 11 bytes.
    Int(static_cast<int64_t>(s.size()));
    Bytes += s;
}

int64_t AnswerReader::Int() {
    // Once Ok is false, later reads give 0 or empty text, so a caller can test it once after a
    // series of reads.
    if (!Ok || Bytes.size() - At < 8 || At > Bytes.size()) {
        Ok = false;
        return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(Bytes[At + i])) << (8 * i);
    At += 8;
    return static_cast<int64_t>(v);
}

float AnswerReader::Float() {
    const uint32_t bits = static_cast<uint32_t>(Int());
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::string AnswerReader::Text() {
    const int64_t n = Int();
    // The length is compared with what is left rather than added to At, so a huge value cannot
    // overflow the sum.
    if (!Ok || n < 0 || static_cast<uint64_t>(n) > Bytes.size() - At) {
        Ok = false;
        return "";
    }
    std::string s = Bytes.substr(At, static_cast<size_t>(n));
    At += static_cast<size_t>(n);
    return s;
}
