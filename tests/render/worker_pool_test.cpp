#include "render/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Passes of changing size on the one pool: each runs every job index
// exactly once, on as many distinct threads at once, and returns only after
// the last job has. A thread that missed a pass, ran one twice or ran in a
// pass it was not wanted in shows up as a wrong count.
TEST(WorkerPoolTest, EachPassRunsEveryJobOnceOnItsOwnThread) {
    const int sizes[] = {3, 8, 1, 8, 2, 12, 5};
    for (int n : sizes) {
        SCOPED_TRACE(testing::Message() << n << " jobs");
        std::vector<std::atomic<int>> runs(static_cast<size_t>(n));
        for (std::atomic<int> &r : runs) r.store(0);
        std::mutex lock;
        std::set<std::thread::id> threads;
        std::atomic<int> inside{0}, most{0};
        std::function<void(int)> job = [&](int worker) {
            int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            {
                std::lock_guard<std::mutex> hold(lock);
                threads.insert(std::this_thread::get_id());
            }
            // Long enough for every job of the pass to be running at once.
            while (most.load() < n) std::this_thread::yield();
            runs[static_cast<size_t>(worker)]++;
            --inside;
        };
        int started;
        {
            PoolPass pass(n, job);
            started = pass.Started();
        }
        ASSERT_EQ(started, n);
        for (int w = 0; w < n; w++) EXPECT_EQ(runs[static_cast<size_t>(w)].load(), 1) << w;
        EXPECT_EQ(static_cast<int>(threads.size()), n);
        EXPECT_EQ(inside.load(), 0);
        EXPECT_FALSE(threads.count(std::this_thread::get_id()));
    }
}

}  // namespace
