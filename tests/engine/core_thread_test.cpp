// Engine state belongs to the engine's thread: a worker that touches it trips the check, one that
// only logs or posts does not.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/EngineThread.h"
#include "engine/core/Node.h"
#include "engine/task/Disposable.h"
#include "engine/task/Scheduler.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

struct SomeService {
    explicit SomeService(Engine&) {}
};

class EngineThreadCheck : public testsupport::EngineTest {
protected:
    EngineThreadCheck() {
        previous_ = SetThreadViolationHandler([this](const char* what) {
            ++count_;
            std::lock_guard lock(mutex_);
            last_ = what;
        });
    }
    ~EngineThreadCheck() override { SetThreadViolationHandler(std::move(previous_)); }

    // Runs `touch` on a thread of its own and gives how many violations it caused.
    int ViolationsOf(const std::function<void()>& touch) {
        const int before = count_;
        std::thread([&] { touch(); }).join();
        return count_ - before;
    }

    std::atomic<int> count_{0};
    std::mutex mutex_;
    std::string last_;

private:
    ThreadViolationHandler previous_;
};

TEST_F(EngineThreadCheck, AWorkerTouchingEngineStateTripsIt) {
    Node* node = Node::Create("n");
    struct Case {
        const char* name;
        std::function<void()> touch;
    };
    const std::vector<Case> cases = {
        {"service", [&] { E().TryService<SomeService>(); }},
        {"timer", [&] { E().scheduler().After(Clock::Game, 1, [] {}); }},
        {"frame stream", [&] { E().scheduler().EveryFrame([](int64_t) {}); }},
        {"node creation", [&] { Node::Create("worker"); }},
        {"node activation", [&] { node->SetActive(false); }},
        {"destruction", [&] { E().scenes().RequestDestroy(node); }},
    };
    for (const auto& c : cases) {
        EXPECT_GE(ViolationsOf(c.touch), 1) << c.name;
    }
    std::lock_guard lock(mutex_);
    EXPECT_FALSE(last_.empty());
}

TEST_F(EngineThreadCheck, LoggingAndPostingFromAWorkerAreAllowed) {
    bool ran = false;
    EXPECT_EQ(ViolationsOf([&] {
                  LogError("from a worker");
                  E().scheduler().Post([&] { ran = true; });
              }),
              0);
    Frames(1);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Log().Contains(LogLevel::Error, "from a worker"));
    // And the engine's own thread never trips it.
    E().Service<SomeService>();
    Node::Create("main");
    EXPECT_EQ(count_, 0);
}

}  // namespace
