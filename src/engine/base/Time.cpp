#include "engine/base/Time.h"

#include <algorithm>

namespace engine {

namespace {
// Accumulated doubles drift by a few ulps; a step or wait that is due within this is due.
constexpr double kEpsilon = 1e-9;
}

void Time::BeginFrame(double realDelta) {
    frameCount_.store(frameCount_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    unscaledDeltaTime_ = realDelta;
    realTime_ += realDelta;
    deltaTime_ = std::min(realDelta, maximumDeltaTime_) * timeScale_;
    time_ += deltaTime_;
}

bool Time::NextFixedStepDue() const {
    if (timeScale_ <= 0) return false;
    return static_cast<double>(fixedSteps_ + 1) * fixedDeltaTime_ <= time_ + kEpsilon;
}

void Time::BeginFixedStep() {
    ++fixedSteps_;
    fixedTime_ = static_cast<double>(fixedSteps_) * fixedDeltaTime_;
    inFixedStep_ = true;
}

}  // namespace engine
