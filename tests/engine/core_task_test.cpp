// Tasks, awaitables, routines and their cancellation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Steps coroutines frame by frame through the fixture's engine and checks when their code runs,
// where their results and exceptions end up, and what ends them. A Task starts inside the call
// that makes it and parks at a co_await; Frames() then lets the scheduler resume it. A routine is
// handed to the scheduler or to a component as a callable, and ends early through its handle, its
// node or the engine. Lambdas that capture by reference need their locals alive until the
// coroutine has ended.
class TaskTest : public testsupport::EngineTest {};

// The number of frames is the number of suspensions: with 2 the sum is ready at the second
// resumption, with 0 the loop never waits and the sum is ready inside the call.
Task<int> AddAfterFrames(int a, int b, int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    co_return a + b;
}

// The wait before the throw moves the failure to a later frame, when the caller has already kept,
// awaited or dropped the task.
Task<int> Fails() {
    co_await NextFrame{};
    throw std::runtime_error("load failed");
}

TEST_F(TaskTest, ATaskRunsAtOnceUntilItsFirstWait) {
    std::vector<int> steps;
    auto body = [&]() -> Task<void> {
        steps.push_back(1);
        co_await NextFrame{};
        steps.push_back(2);
    };
    Task<void> t = body();
    EXPECT_EQ(steps, (std::vector<int>{1}));
    Frames(1);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_TRUE(t.IsDone());
}

TEST_F(TaskTest, ADroppedTaskStillFinishes) {
    bool done = false;
    // The lambda outlives its coroutine (captures live in the closure, not the frame).
    auto body = [&]() -> Task<void> {
        co_await WaitSeconds(0.1);
        done = true;
    };
    // The returned Task is destroyed at the end of this statement, while its coroutine still
    // waits. Ten frames are about 0.167 s, past the 0.1 s it needs.
    body();
    Frames(10);
    EXPECT_TRUE(done);
    EXPECT_EQ(E().scheduler().PendingWaitCount(), 0u);
}

TEST_F(TaskTest, AskingTheResultTooEarlyIsAClearFailure) {
    Task<int> value = AddAfterFrames(1, 1, 2);
    auto body = []() -> Task<void> { co_await NextFrame{}; };
    Task<void> nothing = body();
    Task<int> empty;
    // Three ways of having no result yet: an int task still waiting, a void task still waiting,
    // and a default-made Task with no coroutine behind it.
    const std::vector<std::pair<const char*, std::function<void()>>> early = {
        {"value", [&] { value.Result(); }},
        {"void", [&] { nothing.Result(); }},
        {"empty", [&] { empty.Result(); }},
    };
    for (const auto& [name, ask] : early) {
        try {
            ask();
            // Reached only if ask() returned normally. ADD_FAILURE records the miss without
            // leaving the test, so the remaining cases still run.
            ADD_FAILURE() << name << ": no failure";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("Task::Result()"), std::string::npos) << name;
        }
    }
    Frames(3);
    EXPECT_EQ(value.Result(), 2);
    EXPECT_NO_THROW(nothing.Result());
}

TEST_F(TaskTest, AwaitingGivesTheResultAndRethrowsTheFailure) {
    int sum = 0;
    std::string failure;
    auto caller = [&]() -> Task<void> {
        sum = co_await AddAfterFrames(2, 3, 2);
        try {
            co_await Fails();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    };
    Task<void> t = caller();
    Frames(5);
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(failure, "load failed");
    // The exception was delivered to an awaiter, so it must not be logged as well; the next test
    // covers the opposite case.
    EXPECT_EQ(Log().lines.size(), 0u);
}

TEST_F(TaskTest, AFailureNobodyAwaitsIsLogged) {
    { Task<int> dropped = Fails(); }
    // The only Task object died with the block above, before Fails() throws on its first
    // resumption, so the log is the one place the failure can go.
    Frames(2);
    EXPECT_TRUE(Log().Contains(LogLevel::Error,
                               "An asynchronous operation failed and nobody waited for it: load failed"));
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskThenRethrowsTheFirstFailure) {
    int finished = 0;
    auto slow = [&](int frames) -> Task<void> {
        for (int i = 0; i < frames; ++i) co_await NextFrame{};
        ++finished;
    };
    auto failing = []() -> Task<void> {
        co_await NextFrame{};
        throw std::runtime_error("second");
    };
    std::string error;
    auto all = [&]() -> Task<void> {
        std::vector<Task<void>> tasks;
        // Each call starts its task at once, so the three wait side by side. The failing one
        // throws at its first resumption, while slow(3) still has two waits left.
        tasks.push_back(slow(3));
        tasks.push_back(failing());
        tasks.push_back(slow(1));
        try {
            co_await WhenAll(std::move(tasks));
        } catch (const std::exception& e) {
            error = e.what();
        }
    };
    Task<void> t = all();
    Frames(5);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(error, "second");
}

TEST_F(TaskTest, GameSecondsWaitResumesOnTheFrameItIsDue) {
    int64_t resumedFrame = -1;
    E().scheduler().StartRoutine([&]() -> Task<void> {
        co_await WaitSeconds(1.0);
        resumedFrame = E().time().FrameCount();
    });
    // Frames 0 to 58 reach 59/60 s, about 0.983, just short of the due time.
    Frames(59);
    EXPECT_EQ(resumedFrame, -1);
    Frames(1);
    EXPECT_EQ(resumedFrame, 59);  // started before frame 0; due at 1.0 s, which frame 59 reaches
}

// Placed as a local in a coroutine, it counts through the pointer when that coroutine's frame is
// torn down, whether by finishing or by being stopped.
struct Probe {
    int* destroyed;
    ~Probe() { ++*destroyed; }
};

struct Owner : Component {};

TEST_F(TaskTest, StoppingARoutineUnwindsEveryFrameOfIt) {
    int destroyed = 0, resumed = 0;
    auto inner = [&]() -> Task<void> {
        Probe p{&destroyed};
        co_await WaitSeconds(10);
        ++resumed;
    };
    Disposable handle = E().scheduler().StartRoutine([&]() -> Task<void> {
        Probe p{&destroyed};
        co_await inner();
        ++resumed;
    });
    Frames(2);
    EXPECT_TRUE(handle.IsActive());
    handle.Dispose();
    Frames(1);
    // One Probe from the outer frame and one from the inner it was awaiting; the zero below shows
    // neither ran on past its co_await.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(resumed, 0);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(E().scheduler().PendingWaitCount(), 0u);
}

TEST_F(TaskTest, RoutinesStopWithTheirComponentAndTheirNode) {
    int ticks = 0;
    auto counting = [&]() -> Task<void> {
        // The loop has no exit, so these routines can only be ended from outside.
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    };
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    a->AddComponent<Owner>().StartRoutine(counting);
    b->AddComponent<Owner>().StartRoutine(counting);
    Frames(3);
    EXPECT_EQ(ticks, 6);
    Destroy(a);   // destroyed at the end of this frame
    b->SetActive(false);  // deactivating stops the node's routines
    Frames(3);
    EXPECT_EQ(ticks, 7);  // a ticks once more in the frame that destroys it; b stops at once
    Frames(3);
    EXPECT_EQ(ticks, 7);
    EXPECT_EQ(E().scheduler().RunningRoutineCount(), 0u);
}

TEST_F(TaskTest, ARoutineKeepsItsLambdaCapturesAliveWhileItRuns) {
    auto shared = std::make_shared<int>(41);
    int seen = 0;
    E().scheduler().StartRoutine([shared, &seen]() -> Task<void> {
        co_await NextFrame{};
        seen = *shared + 1;
    });
    // From here only the lambda's capture keeps the int alive. Captures live in the closure, so
    // the scheduler has to hold the closure for as long as the coroutine runs.
    shared.reset();
    Frames(2);
    EXPECT_EQ(seen, 42);
}

TEST(TaskShutdown, AnEngineWithWaitingRoutinesFreesEverythingWhenDestroyed) {
    // Declared outside the block because the Probe writes to it while the engine is being
    // destroyed. One frame leaves the 100 s wait pending at that point.
    int destroyed = 0;
    {
        Engine engine;
        engine.scheduler().StartRoutine([&]() -> Task<void> {
            Probe p{&destroyed};
            co_await WaitSeconds(100);
        });
        engine.RunFrames(1);
    }
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
