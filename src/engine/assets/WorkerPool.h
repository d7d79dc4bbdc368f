#pragma once
// A few threads that run queued work in order of submission. Threads start with the first
// piece of work; destruction drops what has not started and joins the rest.
//
// A piece of work can also spread a loop over the pool (ForEach): idle threads, and threads
// waiting for another's work to finish (HelpOne), take its items while the caller takes them
// too, so a big decode (an atlas of many pictures) does not keep the others waiting alone.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Any thread. The work must not throw.
    void Submit(std::function<void()> work);
    unsigned ThreadCount() const { return wanted_; }

    // Runs item(0) .. item(count - 1), each once, on this thread and on whichever pool threads
    // are free, and returns when all have run. Items must not wait for other work. The first
    // exception an item throws is rethrown here once every item has finished.
    void ForEach(size_t count, const std::function<void(size_t)>& item);
    // Runs one item of a ForEach under way, if there is one (for a thread that waits anyway).
    bool HelpOne();

private:
    struct Batch;
    void Run();
    static bool RunItem(Batch& batch);

    unsigned wanted_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    std::vector<std::shared_ptr<Batch>> batches_;  // loops with items not yet taken
    bool stopping_ = false;
};

}  // namespace engine
