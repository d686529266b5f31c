// The worker threads of a render. A pass of the pixel loops is a list of
// items (tiles of pixels, or rows of refinement blocks) handed out in order
// through a shared counter; the workers report the kernel calls of every
// finished row, and the thread that started the pass (the user-interface
// thread) alone makes the busy and progress calls while they run. Internal
// to the renderer.
#ifndef TESMAR_RENDER_RENDER_WORKERS_H
#define TESMAR_RENDER_RENDER_WORKERS_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "core/busy.h"

// Threads of a render: `requested` when positive, else every hardware
// thread the machine has (at least one).
int RenderThreadsResolved(int requested);

// What a pass asks of the thread that started it: Poll gets the kernel
// calls made so far in the whole render and answers as BusyPoll does (it
// decides itself whether a poll is due); Show paints the partial image.
// With threads the workers cast into an image of their own and Publish
// copies a finished item of it into the image a paint reads, on the
// watching thread, before each poll: a poll may paint any window, and a
// paint then reads only what that thread wrote. Without Publish the workers
// cast into the painted image itself, which only the one-worker pass does.
struct PassWatch {
    std::function<BusyResult(int64_t samples)> Poll;
    std::function<void()> Show;
    std::function<void(int item)> Publish;
};

// The workers' side of a pass, shared with the watching thread.
class PassGate {
public:
    // After a row of `samples` kernel calls: false when the render must
    // stop. With a single worker on the watching thread the poll is made
    // here, between rows.
    bool RowDone(int64_t samples);

private:
    friend bool RunPass(int threads, int items, const std::function<void(int, int, PassGate &)> &,
                        PassWatch &, int64_t *);
    friend bool RunInline(PassGate &, int, const std::function<void(int, int, PassGate &)> &,
                          int64_t *);
    bool Inline = true;
    PassWatch *Watch = nullptr;
    int64_t Base = 0;  // kernel calls of the render before this pass
    // Every worker adds to Samples after each row while it reads Stop: on
    // lines of their own, the reads are not slowed by the adds.
    alignas(64) std::atomic<int64_t> Samples{0};
    alignas(64) std::atomic<bool> Stop{false};
    // Workers not yet finished. Only the last one takes the lock, to wake
    // the watching thread: fifteen workers ending together otherwise queue
    // on it one after another.
    std::atomic<int> Active{0};
    std::mutex Lock;
    std::condition_variable Changed;
};

// Runs work(worker, item, gate) for items 0 .. items - 1 on `threads`
// workers (worker 0 .. threads - 1; each worker takes its items in rising
// order). One thread runs on the calling thread; with more, every item is
// published before RunPass returns, finished or cut short by a Stop. `samples` holds the render's
// kernel calls before the pass and is advanced by the pass. False after a
// Stop, once every worker has finished its row.
bool RunPass(int threads, int items, const std::function<void(int, int, PassGate &)> &work,
             PassWatch &watch, int64_t *samples);

#endif
