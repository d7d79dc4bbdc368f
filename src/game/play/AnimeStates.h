#pragma once
// The human's attack phases. Each does its work when it starts (and the super show when it
// ends); none has per-step work.
#include "game/play/AnimeState.h"

namespace sudsy {

// One normal strike.
class Nomal final : public AnimeState {
public:
    using AnimeState::AnimeState;
    void StateStart() override;
    eHuman AnimeStateNow() const override { return eHuman::Normal; }
};

// The wind-up that draws the branch: blue (SuperShow) or red (SuperShowPro).
class SuperShow final : public AnimeState {
public:
    explicit SuperShow(IStateObject* human) : AnimeState(human), delayShowTime(0.5f), delayMadTime(0.7f) {}
    void StateStart() override;
    void StateEnd() override;
    eHuman AnimeStateNow() const override { return eHuman::SuperShow; }

private:
    float delayShowTime;
    float delayMadTime;
};

// One strike of the blue branch.
class Mad final : public AnimeState {
public:
    using AnimeState::AnimeState;
    void StateStart() override;
    eHuman AnimeStateNow() const override { return eHuman::Mad; }
};

// One strike of the red branch.
class SuperMad final : public AnimeState {
public:
    using AnimeState::AnimeState;
    void StateStart() override;
    eHuman AnimeStateNow() const override { return eHuman::SuperMad; }
};

// The blue branch's super strike.
class SuperHit final : public AnimeState {
public:
    using AnimeState::AnimeState;
    void StateStart() override;
    eHuman AnimeStateNow() const override { return eHuman::SuperHit; }
};

// The red branch's super strike.
class SuperHitWithEye final : public AnimeState {
public:
    using AnimeState::AnimeState;
    void StateStart() override;
    eHuman AnimeStateNow() const override { return eHuman::SuperHitWithEye; }
};

// The end of a cycle.
class Release final : public AnimeState {
public:
    using AnimeState::AnimeState;
    void StateStart() override;
    eHuman AnimeStateNow() const override { return eHuman::Release; }
};

// Entered when the stage fails.
class AnimeFail final : public AnimeState {
public:
    using AnimeState::AnimeState;
    void StateStart() override;
    eHuman AnimeStateNow() const override { return eHuman::AnimeFail; }
};

}  // namespace sudsy
