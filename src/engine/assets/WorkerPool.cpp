/*
 * Runs queued work on lazily started threads and spreads loops over them. ForEach publishes a
 * shared batch, queues helpers for it and takes items itself; helpers, HelpOne and the caller all
 * claim items through RunItem. One mutex guards the queue, the thread list and the batch list,
 * while each batch has its own for its finish count and failure.
 */
#include "engine/assets/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace engine {

struct WorkerPool::Batch {
    // Points at the caller's function, which stays alive because ForEach returns only after every
    // claimed item has finished.
    const std::function<void(size_t)>* item = nullptr;  // only read while items remain
    size_t count = 0;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    size_t finished = 0;  // under mutex
    std::exception_ptr failure;
};

WorkerPool::WorkerPool(unsigned threads) : wanted_(threads == 0 ? 1 : threads) {}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Dropped before the join, so a thread finishes at most the work it already holds.
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::Submit(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(work));
        // One thread is added per submission until the limit, even if another is idle.
        if (threads_.size() < wanted_) threads_.emplace_back([this] { Run(); });
    }
    wake_.notify_one();
}

void WorkerPool::Run() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs with the mutex released, so work may itself call Submit or ForEach.
        work();
    }
}

bool WorkerPool::RunItem(Batch& batch) {
    // The atomic increment gives each index to one thread. With count 3, four calls get 0, 1, 2
    // and 3, and the last returns false without touching item.
    const size_t i = batch.next.fetch_add(1);
    if (i >= batch.count) return false;
    std::exception_ptr failure;
    try {
        (*batch.item)(i);
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard lock(batch.mutex);
    if (failure && !batch.failure) batch.failure = failure;
    // A failed item counts as finished too, otherwise the wait in ForEach would never end.
    if (++batch.finished == batch.count) batch.allDone.notify_all();
    return true;
}

void WorkerPool::ForEach(size_t count, const std::function<void(size_t)>& item) {
    if (count == 0) return;
    auto batch = std::make_shared<Batch>();
    batch->item = &item;
    batch->count = count;
    {
        std::lock_guard lock(mutex_);
        batches_.push_back(batch);
    }
    // Threads join in as soon as they are free, before queued work: the loop is part of work
    // already started. One that comes after the last item was taken finds nothing to do.
    const size_t helpers = std::min<size_t>(count - 1, wanted_);
    {
        std::lock_guard lock(mutex_);
        if (!stopping_)
            for (size_t h = 0; h < helpers; ++h) {
                queue_.push_front([batch] {
                    while (RunItem(*batch)) {
                    }
                });
                if (threads_.size() < wanted_) threads_.emplace_back([this] { Run(); });
            }
    }
    wake_.notify_all();
    while (RunItem(*batch)) {
    }
    {
        std::lock_guard lock(mutex_);
        // By now every index is taken, though some items may still be running elsewhere; HelpOne
        // has nothing left to find here.
        std::erase(batches_, batch);
    }
    std::unique_lock lock(batch->mutex);
    batch->allDone.wait(lock, [&] { return batch->finished == batch->count; });
    if (batch->failure) std::rethrow_exception(batch->failure);
}

bool WorkerPool::HelpOne() {
    std::shared_ptr<Batch> batch;
    {
        std::lock_guard lock(mutex_);
        for (const auto& b : batches_)
            if (b->next.load() < b->count) {
                batch = b;
                break;
            }
    }
    return batch && RunItem(*batch);
}

}  // namespace engine
