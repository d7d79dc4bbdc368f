#pragma once
// The stage states. Each does its work when it starts and ends and through one-shot delays;
// the two play states also hear the tap area and the scoring.
#include "game/play/Scoring.h"
#include "game/play/TapArea.h"
#include "game/stage/StageState.h"

namespace sudsy {

class StageMain final : public StageState {
public:
    using StageState::StageState;
    void StateStart() override;
    void StateEnd() override;
    eStageState StateNow() const override { return eStageState::MainUI; }
};

class StageTutorial final : public StageState {
public:
    using StageState::StageState;
    void StateStart() override;
    eStageState StateNow() const override { return eStageState::Tutorial; }
};

// What GamePlay and ContinuePlay share: the tap and score observers and the way to Fail.
class PlayStateBase : public StageState, public TapArea::iTapAreaObserve, public Scoring::iScoreObserver {
public:
    explicit PlayStateBase(IStateObject* stageManager);
    // A state dropped without its end (the manager going away) still leaves the tap area.
    ~PlayStateBase() override;
    void Tap() override;
    void UnTap() override;
    void NotifiedScore(int32_t) override {}
    void NotifiedBlood(int32_t blood) override;
    void StateEnd() override;
    // The pause popup has closed: a fail path that the popup held goes on now.
    void PauseClosed();

protected:
    void StartAttacking();
    // Blood 0 or less: the pause popup holds the stage (Pause changes nothing), otherwise GoFail.
    void FailPath();
    virtual void GoFail() = 0;
    virtual void PlayFailSound() {}
    // Later zero-blood notifications (a super strike already on its way) do not start a
    // second Fail: one loss, one Fail, one revive offer.
    bool failing_ = false;
    bool heldByPause_ = false;
    engine::Ref<TapArea> tap_;
};

class GamePlay final : public PlayStateBase {
public:
    using PlayStateBase::PlayStateBase;
    void StateStart() override;
    void StateEnd() override;
    eStageState StateNow() const override { return eStageState::GamePlay; }

private:
    void GoFail() override;  // after 1 second
    void PlayFailSound() override;
};

class ContinuePlay final : public PlayStateBase {
public:
    using PlayStateBase::PlayStateBase;
    void StateStart() override;
    eStageState StateNow() const override { return eStageState::ContinuePlay; }

private:
    void GoFail() override;  // at once
};

class Fail final : public StageState {
public:
    using StageState::StageState;
    void StateStart() override;
    eStageState StateNow() const override { return eStageState::Fail; }
};

class WaitRevive final : public StageState {
public:
    using StageState::StageState;
    void StateStart() override;
    eStageState StateNow() const override { return eStageState::WaitRevive; }
};

class WaitReward final : public StageState {
public:
    using StageState::StageState;
    void StateStart() override;
    void StateEnd() override;
    eStageState StateNow() const override { return eStageState::WaitReward; }
};

}  // namespace sudsy
