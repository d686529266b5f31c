#include "render/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "render/render_workers.h"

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

namespace {

// A pass begun while another holds the pool gets no thread instead of
// waiting for the other to end; RunPass then runs it on its caller. A poll
// dispatches messages, and a message may start a render: the inner pass
// must finish inside the outer one's poll, every item done once.
TEST(WorkerPoolTest, APassStartedFromAPollRunsOnItsCaller) {
    std::atomic<int> innerStarted{-1};
    std::function<void(int)> inner = [](int) {};
    std::function<void(int)> outer = [&](int worker) {
        if (worker != 0) return;
        PoolPass nested(4, inner);
        innerStarted = nested.Started();
    };
    {
        PoolPass pass(2, outer);
        EXPECT_EQ(pass.Started(), 2);
    }
    EXPECT_EQ(innerStarted.load(), 0);

    std::vector<std::atomic<int>> innerItems(8);
    for (std::atomic<int> &i : innerItems) i.store(0);
    std::atomic<int> outerItems{0};
    bool nestedDone = false, nestedRan = false;
    PassWatch innerWatch;
    innerWatch.Poll = [](int64_t) { return BusyContinue; };
    innerWatch.Show = [] {};
    innerWatch.Publish = [](int) {};
    PassWatch outerWatch;
    outerWatch.Show = [] {};
    outerWatch.Publish = [](int) {};
    outerWatch.Poll = [&](int64_t) {
        if (!nestedRan) {
            nestedRan = true;
            int64_t samples = 0;
            nestedDone = RunPass(
                4, 8, [&](int, int item, PassGate &) { innerItems[static_cast<size_t>(item)]++; },
                innerWatch, &samples);
        }
        return BusyContinue;
    };
    int64_t samples = 0;
    // Items long enough for the watching thread to poll while they run.
    bool done = RunPass(
        3, 12,
        [&](int, int, PassGate &gate) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            outerItems++;
            gate.RowDone(1);
        },
        outerWatch, &samples);
    EXPECT_TRUE(done);
    EXPECT_EQ(outerItems.load(), 12);
    ASSERT_TRUE(nestedRan);
    EXPECT_TRUE(nestedDone);
    for (size_t i = 0; i < innerItems.size(); i++) EXPECT_EQ(innerItems[i].load(), 1) << i;
}

}  // namespace
