// The asset store's worker pool: a loop spread over its threads runs every item once, uses free
// threads, survives a failing item, and lets a waiting thread help.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/assets/WorkerPool.h"

namespace {

using engine::WorkerPool;
using namespace std::chrono_literals;

TEST(WorkerPoolLoop, EveryItemRunsOnceWhateverTheCount) {
    WorkerPool pool(3);
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, size_t{200}}) {
        std::vector<std::atomic<int>> runs(count);
        pool.ForEach(count, [&](size_t i) { ++runs[i]; });
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << count << " items, item " << i;
    }
}

// A flag threads wait on; the long limit only turns a fault into a failure instead of a hang.
// Declare gates before the pool, so its threads are joined before the gates go.
class Gate {
public:
    void Open() {
        std::lock_guard lock(mutex_);  // notified under the lock: a waiter may destroy the gate next
        open_ = true;
        changed_.notify_all();
    }
    bool Wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST(WorkerPoolLoop, FreeThreadsTakeItemsAlongsideTheCaller) {
    const auto caller = std::this_thread::get_id();
    std::mutex m;
    std::set<std::thread::id> threads;
    Gate both;
    WorkerPool pool(3);
    pool.ForEach(12, [&](size_t) {
        {
            std::lock_guard lock(m);
            threads.insert(std::this_thread::get_id());
            if (threads.count(caller) && threads.size() > 1) both.Open();
        }
        both.Wait();  // each item holds its thread until the caller and a pool thread have one
    });
    EXPECT_GT(threads.size(), 1u);
    EXPECT_EQ(threads.count(caller), 1u) << "the caller works too";
}

TEST(WorkerPoolLoop, ALoopStartedOnAWorkerFinishesWhenEveryOtherWorkerIsBusy) {
    Gate release, finished;
    std::atomic<int> runs{0};
    WorkerPool pool(2);
    pool.Submit([&] { release.Wait(); });  // the other worker stays busy
    pool.Submit([&] {
        pool.ForEach(5, [&](size_t) { ++runs; });
        finished.Open();
    });
    EXPECT_TRUE(finished.Wait());
    EXPECT_EQ(runs.load(), 5);
    release.Open();
}

TEST(WorkerPoolLoop, AFailingItemIsRethrownAfterTheOthersRan) {
    WorkerPool pool(3);
    std::atomic<int> runs{0};
    try {
        pool.ForEach(10, [&](size_t i) {
            ++runs;
            if (i == 3) throw std::runtime_error("item 3 broke");
        });
        ADD_FAILURE() << "no failure came back";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "item 3 broke");
    }
    EXPECT_EQ(runs.load(), 10);
}

TEST(WorkerPoolLoop, AThreadThatWaitsCanHelpWithALoopUnderWay) {
    Gate release, helpedOnce;
    std::atomic<int> helped{0};
    WorkerPool pool(1);
    EXPECT_FALSE(pool.HelpOne()) << "nothing under way";
    pool.Submit([&] { release.Wait(); });  // the one worker is busy
    static thread_local bool waitingThread = false;
    std::thread looper([&] {
        pool.ForEach(40, [&](size_t) {
            if (waitingThread) {
                ++helped;
                helpedOnce.Open();
            } else {
                helpedOnce.Wait();  // the loop stays under way until the waiting thread has helped
            }
        });
    });
    std::thread waiting([&] {
        waitingThread = true;
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (helped == 0 && std::chrono::steady_clock::now() < giveUp)
            if (!pool.HelpOne()) std::this_thread::yield();
    });
    waiting.join();
    looper.join();
    release.Open();
    EXPECT_GT(helped.load(), 0);
}

}  // namespace
