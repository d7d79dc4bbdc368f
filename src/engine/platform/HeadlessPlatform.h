#pragma once
// No window: every frame advances a virtual clock by exactly 1/60 s, and events come only from
// what is injected (an input script, a test).
#include <deque>

#include "engine/platform/Platform.h"

namespace engine {

class HeadlessPlatform final : public Platform {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit HeadlessPlatform(Vec2 screenSize = {1080, 1920}) : screen_(screenSize) {}
    bool IsHeadless() const override { return true; }
    double AdvanceClock(int) override { return kFrameSeconds; }
    void PollEvents(std::vector<PlatformEvent>& out) override;
    Vec2 ScreenSize() const override { return screen_; }
    void SetScreenSize(Vec2 size) { screen_ = size; }

    // Delivered with the next frame's input.
    void Inject(const PlatformEvent& event) { queue_.push_back(event); }

private:
    Vec2 screen_;
    std::deque<PlatformEvent> queue_;
};

}  // namespace engine
