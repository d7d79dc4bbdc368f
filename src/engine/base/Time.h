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
    bool inFixedStep_ = false;
};

}  // namespace engine
