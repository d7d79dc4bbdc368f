// The asset store's worker pool: a loop spread over its threads runs every item once, uses free
// threads, survives a failing item, and lets a waiting thread help.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

TEST(WorkerPoolLoop, FreeThreadsTakeItemsAlongsideTheCaller) {
    WorkerPool pool(3);
    std::mutex m;
    std::set<std::thread::id> threads;
    pool.ForEach(12, [&](size_t) {
        std::this_thread::sleep_for(10ms);  // long enough for the free threads to join in
        std::lock_guard lock(m);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_GT(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u) << "the caller works too";
}

TEST(WorkerPoolLoop, ALoopStartedOnAWorkerFinishesWhenEveryOtherWorkerIsBusy) {
    WorkerPool pool(2);
    std::atomic<bool> release{false}, finished{false};
    std::atomic<int> runs{0};
    pool.Submit([&] {
        while (!release) std::this_thread::sleep_for(1ms);  // the other worker stays busy
    });
    pool.Submit([&] {
        pool.ForEach(5, [&](size_t) { ++runs; });
        finished = true;
    });
    for (int i = 0; i < 2000 && !finished; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(runs.load(), 5);
    release = true;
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
    WorkerPool pool(1);
    EXPECT_FALSE(pool.HelpOne()) << "nothing under way";
    std::atomic<bool> release{false};
    pool.Submit([&] {
        while (!release) std::this_thread::sleep_for(1ms);  // the one worker is busy
    });
    std::atomic<int> helped{0};
    static thread_local bool waitingThread = false;
    std::thread looper([&] {
        pool.ForEach(40, [&](size_t) {
            std::this_thread::sleep_for(1ms);
            if (waitingThread) ++helped;
        });
    });
    std::thread waiting([&] {
        waitingThread = true;
        for (int i = 0; i < 2000 && helped == 0; ++i)
            if (!pool.HelpOne()) std::this_thread::sleep_for(1ms);
    });
    waiting.join();
    looper.join();
    release = true;
    EXPECT_GT(helped.load(), 0);
}

}  // namespace
