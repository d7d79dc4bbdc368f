#pragma once
// Game time (scaled), real time, the frame delta and the fixed step.
#include <atomic>
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr double kFixedDeltaTime = 0.02;

    // Game time: scaled by TimeScale; stands still at scale 0.
    double GameTime() const { return inFixedStep_ ? fixedTime_ : time_; }
    // Real time since the engine started, never scaled.
    double RealTime() const { return realTime_; }
    // Duration of the current frame in game time (the fixed step inside a fixed step).
    float DeltaTime() const { return static_cast<float>(inFixedStep_ ? fixedDeltaTime_ : deltaTime_); }
    float UnscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float FixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
    double FixedTime() const { return fixedTime_; }
    int64_t FrameCount() const { return frameCount_.load(std::memory_order_relaxed); }
    int64_t FixedStepCount() const { return fixedSteps_; }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // Until real time reaches `realTime`, frames are held to kUnpacedFrameRate instead of the
    // target frame rate (--fps and the display's vertical sync still hold): while the loading
    // screen shows, each start-up step is one frame, and none of them needs to wait a sixtieth
    // of a second for the next. Not uncapped, so the asset workers keep the processor; and
    // limited in time, so a loading screen that never ends goes back to the target rate.
    static constexpr int kUnpacedFrameRate = 500;
    void UnpaceUntil(double realTime) { unpacedUntil_ = realTime; }
    bool Unpaced() const { return realTime_ < unpacedUntil_; }
    // The rate the platform paces this frame to.
    int PacedFrameRate() const { return Unpaced() ? kUnpacedFrameRate : targetFrameRate_; }
    // Game time never advances more than this in one frame, so a stall does not burst fixed steps.
    double MaximumDeltaTime() const { return maximumDeltaTime_; }

    // Engine side: start a frame that lasted `realDelta` seconds of real time.
    void BeginFrame(double realDelta);
    // Engine side: true while another fixed step fits into the game time of this frame.
    bool NextFixedStepDue() const;
    void BeginFixedStep();
    void EndFixedStep() { inFixedStep_ = false; }
    bool InFixedStep() const { return inFixedStep_; }
    // The log reads it from any thread.
    const std::atomic<int64_t>* FrameCounter() const { return &frameCount_; }

private:
    double time_ = 0;
    double realTime_ = 0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double fixedDeltaTime_ = kFixedDeltaTime;
    double fixedTime_ = 0;
    double maximumDeltaTime_ = 1.0 / 3.0;
    int64_t fixedSteps_ = 0;
    std::atomic<int64_t> frameCount_{-1};
    float timeScale_ = 1;
    int targetFrameRate_ = 60;
    double unpacedUntil_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
