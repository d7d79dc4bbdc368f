// The frame: phase order, fixed steps, time scale and the headless clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/task/Task.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class FrameTest : public testsupport::EngineTest {};

struct Recorder : Component {
    std::vector<std::string>* out = nullptr;
    void Start() override { out->push_back("start"); }
};

TEST_F(FrameTest, OneFrameRunsItsPhasesInOrder) {
    std::vector<std::string> order;
    Frames(2);  // clocks past the first fixed step boundary
    Scheduler& s = E().scheduler();
    E().AddPhaseHook(FramePhase::AfterInput, [&] { order.push_back("input"); });
    E().AddPhaseHook(FramePhase::Physics, [&] { order.push_back("physics"); });
    E().AddPhaseHook(FramePhase::Tweens, [&] { order.push_back("tweens"); });
    E().AddPhaseHook(FramePhase::Animators, [&] { order.push_back("animators"); });
    E().AddPhaseHook(FramePhase::Render, [&] { order.push_back("render"); });
    E().AddPhaseHook(FramePhase::Capture, [&] { order.push_back("capture"); });
    E().AddPhaseHook(FramePhase::Present, [&] { order.push_back("present"); });
    s.EveryFixedStep([&](int64_t) { order.push_back("fixed"); });
    s.EveryFrame([&](int64_t) { order.push_back("frame"); });
    s.After(Clock::Game, 0, [&] { order.push_back("timer"); });
    s.Post([&] { order.push_back("posted"); });
    s.StartRoutine([&]() -> Task<void> {
        co_await NextFixedStep{};
        order.push_back("fixed-wait");
    });
    Node::Create("n")->AddComponent<Recorder>().out = &order;

    E().RunFrame();  // frame 2 ends at 0.05 s: exactly one fixed step (0.04) falls in it
    const std::vector<std::string> expected = {"input", "fixed",  "physics",   "fixed-wait", "start",
                                               "frame", "timer",  "posted",    "tweens",     "animators",
                                               "render", "capture", "present"};
    EXPECT_EQ(order, expected);
}

// A window's clock that says what pace each frame asked it for.
struct PaceProbe final : Platform {
    std::vector<int> asked;
    bool IsHeadless() const override { return false; }
    double AdvanceClock(int targetFrameRate) override {
        asked.push_back(targetFrameRate);
        return 0.1;
    }
    void PollEvents(std::vector<PlatformEvent>&) override {}
    Vec2 ScreenSize() const override { return {1080, 1920}; }
};

// The loading screen's frames are not held to the frame rate until the limit (or until told);
// the target frame rate set meanwhile holds from then on.
TEST_F(FrameTest, FramesAreUnpacedUntilTheirLimitThenKeepTheTargetRate) {
    auto probe = std::make_unique<PaceProbe>();
    PaceProbe& clock = *probe;
    E().SetPlatform(std::move(probe));
    E().time().UnpaceUntil(0.25);
    E().time().SetTargetFrameRate(30);
    Frames(5);  // real time 0.1 a frame: 0, 0.1, 0.2 are before the limit
    constexpr int kFast = Time::kUnpacedFrameRate;
    EXPECT_EQ(clock.asked, (std::vector<int>{kFast, kFast, kFast, 30, 30}));
    E().time().UnpaceUntil(E().time().RealTime() + 10);
    Frames(1);
    E().time().UnpaceUntil(0);
    Frames(1);
    EXPECT_EQ(clock.asked.back(), 30);
    EXPECT_EQ(clock.asked[clock.asked.size() - 2], kFast);
}

TEST_F(FrameTest, SixHundredHeadlessFramesAreTenSecondsAndFiveHundredFixedSteps) {
    Frames(600);
    EXPECT_NEAR(E().time().GameTime(), 10.0, 1e-9);
    EXPECT_NEAR(E().time().RealTime(), 10.0, 1e-9);
    EXPECT_EQ(E().time().FixedStepCount(), 500);
    EXPECT_EQ(E().time().FrameCount(), 599);
}

TEST_F(FrameTest, TimeScaleZeroStopsFixedStepsAndGameWaitsButNotRealWaits) {
    bool gameWaitDone = false, realWaitDone = false;
    E().scheduler().StartRoutine([&]() -> Task<void> {
        co_await WaitSeconds(0.5);
        gameWaitDone = true;
    });
    E().scheduler().StartRoutine([&]() -> Task<void> {
        co_await WaitRealSeconds(0.5);
        realWaitDone = true;
    });
    E().time().SetTimeScale(0);
    const int64_t steps = E().time().FixedStepCount();
    const double gameTime = E().time().GameTime();
    Frames(60);
    EXPECT_EQ(E().time().FixedStepCount(), steps);
    EXPECT_EQ(E().time().GameTime(), gameTime);
    EXPECT_FALSE(gameWaitDone);
    EXPECT_TRUE(realWaitDone);

    E().time().SetTimeScale(1);
    Frames(31);
    EXPECT_TRUE(gameWaitDone);
}

TEST_F(FrameTest, TimeScaleTwoDoublesGameTimeAndFixedSteps) {
    E().time().SetTimeScale(2);
    Frames(60);
    EXPECT_NEAR(E().time().GameTime(), 2.0, 1e-9);
    EXPECT_NEAR(E().time().RealTime(), 1.0, 1e-9);
    EXPECT_EQ(E().time().FixedStepCount(), 100);
}

TEST_F(FrameTest, FramePhaseCallbackFailureIsLoggedAndTheFrameGoesOn) {
    bool later = false;
    E().scheduler().EveryFrame([](int64_t) { throw std::runtime_error("boom"); });
    E().scheduler().EveryFrame([&](int64_t) { later = true; });
    Frames(1);
    EXPECT_TRUE(later);
    EXPECT_TRUE(Log().Contains(LogLevel::Error, "A frame callback failed: boom"));
}

TEST_F(FrameTest, AStreamThatSubscribesManyMoreKeepsRunningWhole) {
    // Enough new subscriptions to move the list while the first callback still runs. The
    // callback holds one pointer, so it lives inside the list's own storage.
    struct State {
        Scheduler* scheduler;
        std::vector<Disposable> more;
        int calls = 0, firstCalls = 0;
    } state{&E().scheduler(), {}};
    E().scheduler().EveryFrame([s = &state](int64_t n) {
        if (n == 0)
            for (int i = 0; i < 200; ++i) s->more.push_back(s->scheduler->EveryFrame([s](int64_t) { ++s->calls; }));
        ++s->firstCalls;  // its own capture, read after the list moved
    });
    Frames(2);
    EXPECT_EQ(state.firstCalls, 2);
    EXPECT_EQ(state.calls, 400) << "new subscriptions run in the pass that added them";
}

}  // namespace
