// The render's worker threads, started once and kept between passes:
// starting and joining fifteen threads costs about a millisecond on these
// machines, as much as a small frame. Internal to the renderer.
#ifndef TESMAR_RENDER_WORKER_POOL_H
#define TESMAR_RENDER_WORKER_POOL_H

#include <functional>

// A pass on the pool: job(0) .. job(Started() - 1) run at once, each on a
// pool thread, from the constructor on; the destructor waits until all
// have returned. The pool grows to n threads as needed; when the system
// gives fewer, fewer jobs run, none when it gives none. One pass at a
// time: a second one waits for the first to end.
class PoolPass {
public:
    PoolPass(int n, const std::function<void(int worker)> &job);
    ~PoolPass();
    PoolPass(const PoolPass &) = delete;
    PoolPass &operator=(const PoolPass &) = delete;
    int Started() const { return started_; }

private:
    int started_;
};

#endif
