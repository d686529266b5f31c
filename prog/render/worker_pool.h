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
// time: a pass begun while another runs gets no thread (Started() 0), so
// that a pass started from a poll inside another one (a poll may dispatch
// messages) does not wait for ever on the one it is part of.
class PoolPass {
public:
    PoolPass(int n, const std::function<void(int worker)> &job);
    ~PoolPass();
    PoolPass(const PoolPass &) = delete;
    PoolPass &operator=(const PoolPass &) = delete;
    int Started() const { return held_ > 0 ? held_ : 0; }

private:
    int held_;  // threads running the jobs; -1 when another pass holds the pool
};

#endif
