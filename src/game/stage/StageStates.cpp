/*
 * Drives a stage through its phases by what each state does on entry and exit, reaching the
 * manager through StageMgr() and the screen, sound and popups through its Root(). While a play
 * state runs, blood at 0 or less goes through NotifiedBlood and FailPath to GoFail, which leads to
 * the manager's StartFail; Fail then calls StartRevive after a delay. Delayed steps capture the
 * manager and not the state, so they do not need the state that scheduled them to exist still.
 */
#include "game/stage/StageStates.h"

#include "engine/core/Engine.h"
#include "game/stage/StageManager.h"
#include "game/util/Common.h"

namespace sudsy {

namespace {
// A one-shot delay that does nothing once the stage manager is gone.
void Later(StageManager* mgr, float seconds, void (*action)(StageManager&)) {
    // The weak pointer keeps nothing alive; it tells the callback whether the raw manager pointer
    // may still be used.
    std::weak_ptr<int> alive = mgr->Lifetime();
    Common::Delay(seconds, [mgr, alive, action] {
        if (!alive.expired()) action(*mgr);
    });
}
}  // namespace

// ---- MainUI ----

void StageMain::StateStart() {
    StageManager* m = StageMgr();
    IStageRoot& r = m->Root();
    m->SetMain();
    r.ShowCanvasMain();
    r.ResetPlayerScore();
    r.PlayBGM(BGMName::BGM2);
    r.SetBGMVolume(1.0f);
    r.ShowBanner();
    r.SetLoopSoundMute(true);
    engine::Engine::Current().time().SetTimeScale(1);
}

void StageMain::StateEnd() { StageMgr()->Root().HideBanner(); }

// ---- Tutorial ----

void StageTutorial::StateStart() {
    StageManager* m = StageMgr();
    IStageRoot& r = m->Root();
    m->SetPlay();
    m->SetTutorial();
    m->ResetScoreAndBlood();
    m->Clear();
    r.SetBGMVolume(0);
    r.AddPlayTimes();
    r.HideBanner();
}

// ---- the play states ----

PlayStateBase::PlayStateBase(IStateObject* stageManager) : StageState(stageManager) {
    tap_ = StageMgr()->Root().GetTapArea();
    if (TapArea* tap = tap_.Get()) tap->Register(this);
}

// One loss can reach UnRegister three times, in NotifiedBlood, StateEnd and here, so it must
// accept a listener that has already left.
PlayStateBase::~PlayStateBase() {
    if (TapArea* tap = tap_.Get()) tap->UnRegister(this);
}

void PlayStateBase::Tap() { StageMgr()->Struggle(); }

void PlayStateBase::UnTap() { StageMgr()->UnStruggle(); }

void PlayStateBase::StartAttacking() {
    StageManager* m = StageMgr();
    IStageRoot& r = m->Root();
    m->RepeatAnimate();
    m->Register(this);
    r.SetBGMVolume(1.0f);
    r.PlayBGM(BGMName::BGM2);
    r.HideBanner();
}

void PlayStateBase::NotifiedBlood(int32_t blood) {
    // With blood 5, 0, -10 in turn, 5 returns here, 0 starts the loss and -10 returns because
    // failing_ is set.
    if (blood > 0 || failing_) return;
    failing_ = true;
    StageManager* m = StageMgr();
    IStageRoot& r = m->Root();
    m->CancleRepeatAnimate();
    m->SetFailCat();
    // GamePlay waits before StartFail; leaving the tap area now keeps taps during that wait from
    // reaching Struggle.
    if (TapArea* tap = tap_.Get()) tap->UnRegister(this);
    r.PauseUnable(false);
    PlayFailSound();
    FailPath();  // may end this state (ContinuePlay fails at once): nothing of it is used after
}

void PlayStateBase::FailPath() {
    StageManager* m = StageMgr();
    if (m->Root().IsPopupOpen(eUI::Pause)) {
        heldByPause_ = true;
        m->StartPause();  // changes nothing; PauseClosed goes on
        return;
    }
    GoFail();
}

void PlayStateBase::PauseClosed() {
    // Goes on only if FailPath held the loss and blood is still 0 or less. The flag is cleared
    // before GoFail, so a second call cannot fail the stage again.
    if (!heldByPause_ || StageMgr()->Scoring().Blood() > 0) return;
    heldByPause_ = false;
    GoFail();
}

void PlayStateBase::StateEnd() {
    StageManager* m = StageMgr();
    if (TapArea* tap = tap_.Get()) tap->UnRegister(this);
    m->UnRegister(this);
}

void GamePlay::StateStart() {
    StageManager* m = StageMgr();
    m->SetPlay();
    // Reset before StartAttacking registers this state, so it begins listening with fresh values.
    m->ResetScoreAndBlood();
    StartAttacking();
}

void GamePlay::StateEnd() {
    PlayStateBase::StateEnd();
    StageMgr()->IsUpdate(false);
}

void GamePlay::GoFail() {
    Later(StageMgr(), 1.0f, [](StageManager& m) { m.StartFail(); });
}

void GamePlay::PlayFailSound() { StageMgr()->Root().PlaySound(SoundName::CatFail); }

void ContinuePlay::StateStart() {
    StageManager* m = StageMgr();
    // Unlike GamePlay, score and blood carry over here, and a paused stage is not switched to
    // play.
    if (!m->Paused()) m->SetPlay();
    StartAttacking();
}

void ContinuePlay::GoFail() { StageMgr()->StartFail(); }

// ---- Fail, WaitRevive, WaitReward ----

void Fail::StateStart() {
    StageManager* m = StageMgr();
    Later(m, 4.0f, [](StageManager& s) { s.StartRevive(); });
    m->Root().PauseUnable(false);
    m->SetFailCat();
}

void WaitRevive::StateStart() {
    StageManager* m = StageMgr();
    IStageRoot& r = m->Root();
    m->OpenRevive();
    r.SetBGMVolume(0);
    m->SetFailCat();
    Later(m, 1.5f, [](StageManager& s) { s.Clear(); });
    r.HideBanner();
}

void WaitReward::StateStart() {
    StageManager* m = StageMgr();
    IStageRoot& r = m->Root();
    m->OpenReward();
    r.SetMaxScoreProgress(m->Scoring().Score());
    r.SetBGMVolume(1.0f);
    r.PlayBGM(BGMName::Reward);
    r.RateRule();
    Later(m, 1.5f, [](StageManager& s) { s.Clear(); });
    r.ShowBanner();
}

void WaitReward::StateEnd() {
    IStageRoot& r = StageMgr()->Root();
    r.ShowInterstitial();
    r.HideBanner();
}

}  // namespace sudsy
