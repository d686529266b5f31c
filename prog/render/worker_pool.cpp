#include "render/worker_pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A pass is a generation: its threads run the job once each, then wait for
// the next. The pool lives as long as the program and joins its threads on
// the way out.
class WorkerPool {
public:
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Quit = true;
        }
        Wake.notify_all();
        for (std::thread &t : Threads) t.join();
    }

    // Holds PassLock until Finish when it gets it; 0 threads when not.
    int Start(int n, const std::function<void(int)> &job) {
        if (!PassLock.try_lock()) return -1;
        int running = Grow(n);
        if (running > 0) {
            {
                std::lock_guard<std::mutex> lock(Lock);
                Job = &job;
                Wanted = running;
                Left = running;
                Generation++;
            }
            Wake.notify_all();
        }
        return running;
    }

    void Finish(int started) {
        if (started < 0) return;
        {
            std::unique_lock<std::mutex> lock(Lock);
            Done.wait(lock, [this] { return Left == 0; });
            Job = nullptr;
        }
        PassLock.unlock();
    }

private:
    // Threads up to n, as many as the system gives.
    int Grow(int n) {
        while (static_cast<int>(Threads.size()) < n) {
            int index = static_cast<int>(Threads.size());
            try {
                Threads.emplace_back([this, index] { Serve(index); });
            } catch (const std::system_error &) {
                break;
            }
        }
        return std::min(n, static_cast<int>(Threads.size()));
    }

    void Serve(int index) {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(Lock);
        for (;;) {
            Wake.wait(lock, [&] { return Quit || Generation != seen; });
            if (Quit) return;
            seen = Generation;
            if (index >= Wanted) continue;
            const std::function<void(int)> *job = Job;
            lock.unlock();
            (*job)(index);
            lock.lock();
            if (--Left == 0) Done.notify_all();
        }
    }

    std::mutex PassLock;  // held from a pass's start to its finish
    std::mutex Lock;      // the fields below
    std::condition_variable Wake, Done;
    std::vector<std::thread> Threads;
    uint64_t Generation = 0;
    const std::function<void(int)> *Job = nullptr;
    int Wanted = 0;  // threads 0 .. Wanted - 1 run this generation's job
    int Left = 0;    // of those, the ones not yet returned
    bool Quit = false;
};

WorkerPool &Pool() {
    static WorkerPool pool;
    return pool;
}

}  // namespace

PoolPass::PoolPass(int n, const std::function<void(int)> &job) : held_(Pool().Start(n, job)) {}

PoolPass::~PoolPass() { Pool().Finish(held_); }
