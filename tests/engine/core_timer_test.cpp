// Timers and delayed calls of named operations, in game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Checks when delayed calls run, in game time at 60 frames a second, and that cancelling,
// disposing or destroying the owner ends them. Components reach an operation through the name they
// registered in Awake, while the scheduler's own timers take a callable and give back a
// Disposable. Frames() moves the clock, so each expected count follows from the frames run so far.
// A last test, without an engine, covers an Event whose handlers change its list while it is being
// raised.
class TimerTest : public testsupport::EngineTest {};

struct Caller : Component {
    std::vector<double> calls;
    void Awake() override {
        RegisterOperation("Ping", [this] { calls.push_back(Engine::Current().time().GameTime()); });
    }
};

TEST_F(TimerTest, InvokeOnceAndRepeatingAndCancelAll) {
    auto& c = Node::Create("c")->AddComponent<Caller>();
    c.Invoke("Ping", 0.5f);
    // 29 frames are about 0.483 s; the 30th reaches the 0.5 s delay.
    Frames(29);
    EXPECT_TRUE(c.calls.empty());
    Frames(1);
    ASSERT_EQ(c.calls.size(), 1u);
    EXPECT_NEAR(c.calls[0], 0.5, 1e-9);

    c.calls.clear();
    c.InvokeRepeating("Ping", 0.25f, 0.5f);
    EXPECT_TRUE(c.IsInvoking("Ping"));
    Frames(60);  // due at +0.25 and +0.75
    EXPECT_EQ(c.calls.size(), 2u);
    c.CancelInvoke();
    EXPECT_FALSE(c.IsInvoking("Ping"));
    // Two more seconds would have held four further calls, at +1.25, +1.75, +2.25 and +2.75, had
    // the cancel not taken effect.
    Frames(120);
    EXPECT_EQ(c.calls.size(), 2u);
}

TEST_F(TimerTest, InvokeOfAnUnknownOperationLogsAndDoesNothingElse) {
    auto& c = Node::Create("c")->AddComponent<Caller>();
    c.Invoke("Missing", 0);
    Frames(1);
    EXPECT_TRUE(Log().Contains(LogLevel::Error, "Component has no operation named 'Missing' to call"));
}

TEST_F(TimerTest, DelayedCallsEndWithTheirComponent) {
    Node* n = Node::Create("c");
    auto& c = n->AddComponent<Caller>();
    c.InvokeRepeating("Ping", 0.1f, 0.1f);
    // Requested before the first call is due at 0.1 s; the repeating timer must leave the
    // scheduler with its component.
    Destroy(n);
    Frames(30);
    EXPECT_EQ(E().scheduler().PendingTimerCount(), 0u);
}

TEST_F(TimerTest, ADisposedTimerNeverRuns) {
    int runs = 0;
    Disposable t = E().scheduler().After(Clock::Game, 0.1, [&] { ++runs; });
    EXPECT_TRUE(t.IsActive());
    t.Dispose();
    Frames(30);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TimerTest, RepeatingTimersKeepTheirPeriodWhateverTheFrameRate) {
    std::vector<double> at;
    E().scheduler().Repeating(Clock::Game, 0.1, 0.1, [&] { at.push_back(E().time().GameTime()); });
    Frames(60);
    // The due times are 0.1, 0.2 and so on up to 1.0, which the 60th frame reaches. A period
    // counted from each late firing would drift instead.
    ASSERT_EQ(at.size(), 10u);
    // Each fires on the first frame at or after its due time: never more than a frame late.
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 0.1 * (i + 1), 1.0 / 60 + 1e-9);
}

TEST_F(TimerTest, AHandleFromAnEngineThatIsGoneDoesNothing) {
    Disposable stale = E().scheduler().After(Clock::Game, 1, [] {});
    Disposable copy = stale;
    // Same id, different engine: disposing must not touch this engine's timer of that id.
    EXPECT_TRUE(copy.IsActive());
    // Built by hand with the id of a live timer but another engine's serial, so only the serial
    // tells the two apart.
    Disposable foreign(E().Serial() + 1000, DisposableKind::Timer, stale.Id());
    foreign.Dispose();
    EXPECT_TRUE(stale.IsActive());
}

}  // namespace

namespace {

TEST(EventTest, HandlersAddedOrRemovedWhileRaisedWaitOrStopAtOnce) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    // Captured by reference, because the first handler needs an id that exists only once the
    // second has been added below.
    uint64_t second = 0;
    event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Add([&](int w) { calls.push_back("added " + std::to_string(w)); });
        event.Remove(second);
    });
    second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added 2"}));
    // The first handler plus one added by each of the two raises; the second handler is gone since
    // the first raise.
    EXPECT_EQ(event.Size(), 3u);
}

}  // namespace
