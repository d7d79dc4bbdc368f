// The countdown timer: exact decimal seconds advanced by the fixed step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/UpdateSystem.h"
#include "game/util/CountdownTimer.h"
#include "support/EngineFixture.h"

using namespace sudsy;
using engine::Decimal;

namespace {

// Tests CountdownTimer as the real UpdateSystem drives it, so both the time left and the exact
// fixed step of a callback can be checked. The constructor brings the dispatcher up before a test
// body starts a timer. StepsUntil then runs whole frames while counting fixed steps, and
// Registered looks for the timer's address in the dispatcher's list. Seconds are decimals, so
// fifty steps of 0.02 s make one second with nothing left over.
class CountdownTest : public testsupport::EngineTest {
protected:
    CountdownTest() {
        UpdateSystem::Instance();
        Frames(1);  // the dispatcher subscribes to the fixed step on its first frame
    }
    // Runs fixed steps one at a time through whole frames; returns the step count at which `done` held.
    template <class Pred>
    int64_t StepsUntil(Pred done, int maxFrames = 2000) {
        const int64_t start = E().time().FixedStepCount();
        // The condition is tested before each frame, so one that already holds costs no steps. A
        // frame of 1/60 s is shorter than a fixed step and holds at most one, which keeps the
        // count exact. Running into maxFrames is not reported; callers have to check the outcome
        // themselves.
        for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
        return E().time().FixedStepCount() - start;
    }
    bool Registered(CountdownTimer& t) {
        const auto& list = UpdateSystem::Instance().UpdateMonos();
        return std::find(list.begin(), list.end(), &t) != list.end();
    }
};

TEST_F(CountdownTest, MinusOneStartsFull) {
    CountdownTimer t(Decimal::FromInt(50), Decimal::FromInt(-1));
    EXPECT_EQ(t.RemainSecond(), Decimal::FromInt(50));
    EXPECT_EQ(t.RemainderPercent(), Decimal::FromInt(1));
    EXPECT_FALSE(t.IsCDIng());
    CountdownTimer partial(Decimal::FromInt(50), Decimal::FromInt(10));
    EXPECT_EQ(partial.RemainderPercent().ToString(), "0.2");
}

TEST_F(CountdownTest, ATimerOfNoLengthHasNothingLeft) {
    for (int remain : {-1, 0, 3}) {
        // A length of zero must give a share of zero without dividing by it, whether the remainder
        // asks for a full timer, none or more than the length.
        CountdownTimer t(Decimal(), Decimal::FromInt(remain));
        EXPECT_EQ(t.RemainderPercent(), Decimal()) << remain;
    }
}

TEST_F(CountdownTest, ACallbackThatChangesItsOwnListCallsTheOldListToTheEnd) {
    // Each kind of list, changed from inside one of its own callbacks.
    struct Case {
        const char* name;
        std::function<void(CountdownTimer&, std::function<void()>)> add;
    };
    const std::vector<Case> cases = {
        {"ending, appended", [](CountdownTimer& t, std::function<void()> f) { t.AddEndRecall(std::move(f)); }},
        {"ending, replaced", [](CountdownTimer& t, std::function<void()> f) { t.SetEndRecall(std::move(f)); }},
        {"start, appended", [](CountdownTimer& t, std::function<void()> f) { t.SetStartRecall(std::move(f)); }},
        {"periodic, appended",
         [](CountdownTimer& t, std::function<void()> f) { t.SetFixedRecall(Decimal::FromFloat(0.1f), std::move(f)); }},
    };
    for (const auto& c : cases) {
        // Length and period are both 0.1 s, so in one run the periodic call falls due once,
        // together with the end, and the same counts fit each kind of list.
        CountdownTimer t(Decimal::FromFloat(0.1f), Decimal::FromInt(-1));
        int firstRuns = 0, laterRuns = 0;
        c.add(t, [&] {
            ++firstRuns;
            // Several, so that a walk over a grown list would reach one of them.
            for (int i = 0; i < 4; ++i) c.add(t, [&] { ++laterRuns; });
        });
        t.ReStart();
        StepsUntil([&] { return !t.IsCDIng(); });
        EXPECT_EQ(firstRuns, 1) << c.name;
        EXPECT_EQ(laterRuns, 0) << c.name << ": a callback added during a call ran in that call";
        t.ReStart();
        StepsUntil([&] { return !t.IsCDIng(); });
        // At least one, not four: replacing the ending list four times leaves just the last
        // callback, while the appending kinds keep them all.
        EXPECT_GE(laterRuns, 1) << c.name << ": the added callbacks run from the next call on";
        t.Stop();
    }
}

TEST_F(CountdownTest, OneSecondEndsOnTheFiftiethFixedStepAndLeavesTheDispatcher) {
    int ends = 0, starts = 0;
    CountdownTimer t(Decimal::FromInt(1), Decimal::FromInt(-1), [&] { ++ends; });
    t.SetStartRecall([&] { ++starts; });
    int64_t stepAtEnd = -1;
    // The step is noted inside the callback, because StepsUntil looks only after a whole frame.
    // This callback is added to the one given in the constructor, and both must run.
    t.AddEndRecall([&] { stepAtEnd = E().time().FixedStepCount(); });
    const int64_t before = E().time().FixedStepCount();
    t.Start();
    // Start calls its callbacks at once, before any fixed step has run.
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(Registered(t));
    StepsUntil([&] { return ends > 0; });
    EXPECT_EQ(stepAtEnd - before, 50);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(t.IsCDIng());
    EXPECT_FALSE(Registered(t));
    // Equality goes by value, so a remainder written as 0.00 still equals a default Decimal.
    EXPECT_EQ(t.RemainSecond(), Decimal());
    Frames(60);
    EXPECT_EQ(ends, 1);
}

TEST_F(CountdownTest, PeriodicCallsAtEachSecondTheLastAfterTheEnd) {
    std::vector<std::string> calls;
    CountdownTimer t(Decimal::FromInt(3), Decimal::FromInt(-1), [&] { calls.push_back("end"); },
                     Decimal::FromInt(1), [&] { calls.push_back("tick@" + t.RemainSecond().ToString()); });
    t.Start();
    StepsUntil([&] { return !t.IsCDIng(); });
    // On the last step the end callback comes before the periodic one, which therefore already
    // reads zero. The two decimals in the text come from subtracting steps of 0.02.
    EXPECT_EQ(calls, (std::vector<std::string>{"tick@2.00", "tick@1.00", "end", "tick@0.00"}));
}

TEST_F(CountdownTest, StartingTwiceCallsStartAgainButRegistersOnce) {
    int starts = 0;
    CountdownTimer t(Decimal::FromInt(5), Decimal::FromInt(-1));
    t.SetStartRecall([&] { ++starts; });
    t.Start();
    t.Start();
    EXPECT_EQ(starts, 2);
    const auto& list = UpdateSystem::Instance().UpdateMonos();
    // A second entry would make the timer count twice in each fixed step.
    EXPECT_EQ(std::count(list.begin(), list.end(), &t), 1);
}

TEST_F(CountdownTest, RessetKeepsThePhaseOfThePeriodicCall) {
    int ticks = 0;
    CountdownTimer t(Decimal::FromInt(10), Decimal::FromInt(-1), nullptr, Decimal::FromInt(1), [&] { ++ticks; });
    t.Start();
    StepsUntil([&] { return t.RemainSecond() <= *Decimal::Parse("9.6"); });  // 0.4 s counted
    // The step count below holds only if exactly 0.4 s of the period has passed, so the test stops
    // here otherwise.
    ASSERT_EQ(t.RemainSecond(), *Decimal::Parse("9.6"));
    t.Resset(Decimal::FromInt(5));
    const int64_t steps = StepsUntil([&] { return ticks > 0; });
    // Resset replaces the time left but not the time counted towards the next periodic call: 0.6 s
    // at 0.02 s a step is 30 steps, and 5 - 0.6 leaves 4.4.
    EXPECT_EQ(steps, 30);  // the remaining 0.6 s
    EXPECT_EQ(t.RemainSecond(), *Decimal::Parse("4.4"));
}

TEST_F(CountdownTest, ResetOnAnIdleTimerDoesNotStartIt) {
    CountdownTimer t(Decimal::FromInt(2), Decimal::FromInt(1));
    t.Reset();
    EXPECT_FALSE(t.IsCDIng());
    // Reset goes back to the full length of 2, not to the 1 second the timer was created with.
    EXPECT_EQ(t.RemainSecond(), Decimal::FromInt(2));
    Frames(30);
    EXPECT_EQ(t.RemainSecond(), Decimal::FromInt(2));
}

TEST_F(CountdownTest, StopsCountingWhileTimeIsStopped) {
    CountdownTimer t(Decimal::FromInt(1), Decimal::FromInt(-1));
    t.Start();
    E().time().SetTimeScale(0);
    // These frames would cover two seconds at normal speed, twice the timer's length.
    Frames(120);
    EXPECT_EQ(t.RemainSecond(), Decimal::FromInt(1));
}

}  // namespace
