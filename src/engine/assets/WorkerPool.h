#pragma once
// A few threads that run queued work in order of submission. Threads start with the first
// piece of work; destruction drops what has not started and joins the rest.
#include <condition_variable>
#include <deque>
#include <functional>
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

private:
    void Run();

    unsigned wanted_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace engine
