#include "render/render_workers.h"

#include <pthread.h>

#include <chrono>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

// How long the watching thread sleeps between looks at the workers' count:
// short against a row, long against a poll's own cost.
constexpr std::chrono::milliseconds kWatchInterval(2);

// A worker's stack. The deepest call chain of a render needs a small part
// of the process default (8 MiB); with stacks this size the C library keeps
// those of a whole pass when its threads end (it keeps 40 MiB in all) and
// hands them to the next pass, instead of mapping new ones and unmapping
// the old, which stops every other core of the process each time.
constexpr size_t kWorkerStackBytes = 2u << 20;

// One worker's thread, joined when it goes.
class WorkerThread {
public:
    // Null when the thread could not be started.
    static std::unique_ptr<WorkerThread> Start(const std::function<void()> &run) {
        std::unique_ptr<WorkerThread> thread;
        try {
            thread.reset(new WorkerThread(run));
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) return nullptr;
        pthread_attr_setstacksize(&attributes, kWorkerStackBytes);
        thread->Started = pthread_create(&thread->Id, &attributes, Body, thread.get()) == 0;
        pthread_attr_destroy(&attributes);
        if (!thread->Started) return nullptr;
        return thread;
    }
    ~WorkerThread() {
        if (Started) pthread_join(Id, nullptr);
    }
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

private:
    explicit WorkerThread(const std::function<void()> &run) : Run(run) {}
    static void *Body(void *self) {
        static_cast<WorkerThread *>(self)->Run();
        return nullptr;
    }
    std::function<void()> Run;
    pthread_t Id{};
    bool Started = false;
};

}  // namespace

int RenderThreadsResolved(int requested) {
    if (requested > 0) return requested;
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

bool PassGate::RowDone(int64_t samples) {
    if (Inline) {
        int64_t done = Samples.load(std::memory_order_relaxed) + samples;
        Samples.store(done, std::memory_order_relaxed);
        BusyResult answer = Watch->Poll(Base + done);
        if (answer == BusyStop) Stop.store(true, std::memory_order_relaxed);
        if (answer == BusyShow) Watch->Show();
        return !Stop.load(std::memory_order_relaxed);
    }
    Samples.fetch_add(samples, std::memory_order_relaxed);
    return !Stop.load(std::memory_order_relaxed);
}

bool RunInline(PassGate &gate, int items, const std::function<void(int, int, PassGate &)> &work,
               int64_t *samples) {
    for (int item = 0; item < items && !gate.Stop.load(std::memory_order_relaxed); item++)
        work(0, item, gate);
    *samples = gate.Base + gate.Samples.load();
    return !gate.Stop.load();
}

namespace {

// The items the workers have finished since the last look, handed to
// Publish; with `all` every item not yet published, finished or not (the
// workers have been joined).
void PublishFinished(PassWatch &watch, const std::vector<std::atomic<uint8_t>> &done,
                     std::vector<uint8_t> *published, bool all) {
    if (!watch.Publish) return;
    for (size_t item = 0; item < done.size(); item++) {
        if ((*published)[item]) continue;
        if (!all && !done[item].load(std::memory_order_acquire)) continue;
        watch.Publish(static_cast<int>(item));
        (*published)[item] = 1;
    }
}

}  // namespace

bool RunPass(int threads, int items, const std::function<void(int, int, PassGate &)> &work,
             PassWatch &watch, int64_t *samples) {
    PassGate gate;
    gate.Watch = &watch;
    gate.Base = *samples;
    if (threads <= 1 || !watch.Publish) return RunInline(gate, items, work, samples);

    gate.Inline = false;
    gate.Active.store(threads);
    std::atomic<int> next{0};
    std::vector<std::atomic<uint8_t>> done(static_cast<size_t>(items));
    for (std::atomic<uint8_t> &d : done) d.store(0, std::memory_order_relaxed);
    std::vector<uint8_t> published(static_cast<size_t>(items), 0);
    std::vector<std::unique_ptr<WorkerThread>> workers;
    workers.reserve(static_cast<size_t>(threads));
    for (int w = 0; w < threads; w++) {
        auto run = [&, w] {
            while (!gate.Stop.load(std::memory_order_relaxed)) {
                int item = next.fetch_add(1, std::memory_order_relaxed);
                if (item >= items) break;
                work(w, item, gate);
                done[static_cast<size_t>(item)].store(1, std::memory_order_release);
            }
            if (gate.Active.fetch_sub(1) == 1) {
                std::lock_guard<std::mutex> lock(gate.Lock);
                gate.Changed.notify_all();
            }
        };
        // A machine out of threads renders on the workers it could start.
        std::unique_ptr<WorkerThread> thread = WorkerThread::Start(run);
        if (!thread) {
            gate.Active.fetch_sub(threads - w);
            break;
        }
        workers.push_back(std::move(thread));
    }
    if (workers.empty()) {
        gate.Inline = true;
        bool finished = RunInline(gate, items, work, samples);
        PublishFinished(watch, done, &published, true);
        return finished;
    }

    std::unique_lock<std::mutex> lock(gate.Lock);
    while (gate.Active.load() > 0) {
        gate.Changed.wait_for(lock, kWatchInterval);
        if (gate.Active.load() == 0) break;
        lock.unlock();
        PublishFinished(watch, done, &published, false);
        BusyResult answer = watch.Poll(gate.Base + gate.Samples.load(std::memory_order_relaxed));
        if (answer == BusyStop) gate.Stop.store(true, std::memory_order_relaxed);
        if (answer == BusyShow) watch.Show();
        lock.lock();
    }
    lock.unlock();
    workers.clear();
    PublishFinished(watch, done, &published, true);
    *samples = gate.Base + gate.Samples.load();
    // The look after the last row, which a pass too short for the watch's
    // interval would otherwise never get.
    if (!gate.Stop.load()) {
        BusyResult answer = watch.Poll(*samples);
        if (answer == BusyStop) gate.Stop.store(true);
        if (answer == BusyShow) watch.Show();
    }
    return !gate.Stop.load();
}
