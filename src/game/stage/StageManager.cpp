/*
 * Moves the game between its stage states and gives those states one place to reach scoring,
 * screens, cat and human. Initialize comes first: it stores the table, links the tap area, joins
 * the frame dispatch and enters MainUI. From then on SetState replaces the state object and
 * FixedUpdateDo steps the current one. The cat and the human arrive separately through SetCat and
 * SetHuman, and operations forwarded to either do nothing while it is absent.
 */
#include "game/stage/StageManager.h"

#include "engine/core/Engine.h"
#include "engine/task/Scheduler.h"
#include "game/assets/ResourceStation.h"
#include "game/core/UpdateSystem.h"
#include "game/data/ValueTable.h"
#include "game/play/Cat.h"
#include "game/play/Human.h"
#include "game/play/TapArea.h"
#include "game/stage/StageStates.h"

namespace sudsy {

// The owner as StageManager.
StageManager* StageState::StageMgr() const { return static_cast<StageManager*>(StateObject()); }

StageManager::StageManager(std::unique_ptr<IStageRoot> r) : root(std::move(r)) {}

StageManager::~StageManager() {
    // A manager destroyed before its table arrived was never added to the dispatch, and at
    // shutdown the dispatch itself may already be gone.
    if (dispatchRegistered_ && UpdateSystem::HasInstance()) UpdateSystem::Instance().RemoveFormList(this);
    // The cat, the human and the tap area were each given a plain pointer to this manager, so
    // those still existing must drop it now.
    if (Cat* c = cat.Get()) c->SetStageManager(nullptr);
    if (Human* h = human.Get()) h->SetStageManager(nullptr);
    if (TapArea* t = tapArea.Get()) t->SetStageManager(nullptr);
}

// ---- state changes ----

void StageManager::Initialize() {
    std::weak_ptr<int> alive = lifetime_;
    engine::Engine::Current().scheduler().StartRoutine([this, alive]() -> engine::Task<void> {
        auto table = co_await ResourceStation::LoadJson<ValueTable>();
        // The load can finish after the manager is destroyed; the weak token is captured by value,
        // so testing it does not touch `this`.
        if (!alive.expired()) Initialized(std::move(table));
    });
}

void StageManager::Initialize(std::shared_ptr<const ValueTable> table) { Initialized(std::move(table)); }

void StageManager::Initialized(std::shared_ptr<const ValueTable> table) {
    // The table may be null; SetPlay allows for that.
    valueTable = std::move(table);
    tapArea = root->GetTapArea();
    if (TapArea* tap = tapArea.Get()) tap->SetStageManager(this);
    UpdateSystem::Instance().AddToList(this);
    dispatchRegistered_ = true;
    // Comes last, so the first state finds the table, the tap area and the dispatch in place.
    SetState(eStageState::MainUI);
}

// Builds a fresh state object for each change, even when the requested state is the current one,
// so nothing stored in the old object carries over.
void StageManager::SetState(eStageState state) {
    std::shared_ptr<sudsy::StageState> next;
    switch (state) {
        // The class name is qualified because the member function StageState hides it inside this
        // class; ContinuePlay below needs the same.
        case eStageState::None: next = std::make_shared<sudsy::StageState>(this); break;
        case eStageState::MainUI: next = std::make_shared<StageMain>(this); break;
        case eStageState::Tutorial: next = std::make_shared<StageTutorial>(this); break;
        case eStageState::GamePlay: next = std::make_shared<GamePlay>(this); break;
        case eStageState::ContinuePlay: next = std::make_shared<sudsy::ContinuePlay>(this); break;
        case eStageState::WaitRevive: next = std::make_shared<WaitRevive>(this); break;
        case eStageState::WaitReward: next = std::make_shared<WaitReward>(this); break;
        case eStageState::Fail: next = std::make_shared<Fail>(this); break;
        // Returning here leaves the current state running, so after StartPause StateNow still
        // names the state from before.
        default: return;  // Pause and values outside the enumeration
    }
    stageStateContext.SetState(std::move(next));
    // The human is told after the context has taken the new state, and only for Fail.
    if (Human* h = human.Get(); state == eStageState::Fail && h) h->SetState(eHuman::AnimeFail);
}

// Allows one revive per run: the first call finds `revived` false and goes to WaitRevive, Revive
// then sets it, and a later call goes to WaitReward. SetMain and the tutorial popup's callback
// clear it again.
void StageManager::StartRevive() { SetState(revived ? eStageState::WaitReward : eStageState::WaitRevive); }

void StageManager::OnPauseClosed() {
    // The cast gives null when the current state is not a play state, so closing the popup
    // elsewhere has no effect.
    if (auto* play = dynamic_cast<PlayStateBase*>(stageStateContext.State())) play->PauseClosed();
}

// ---- composite operations ----

void StageManager::SetMain() {
    root->SetMain(false);
    ResetScoreAndBlood();
    revived = false;
}

void StageManager::SetPlay() {
    // Without a table the background name is empty, and the remaining steps still run.
    root->SetBackground(valueTable ? valueTable->Background_Play() : std::string(), true);
    root->HideCanvasMain();
    root->PauseUnable(true);
    PlayIdelAnime();
    root->RecoverTubAnime();
}

void StageManager::ResetScoreAndBlood() {
    // Each value is stored first and announced second, so an observer that reads the scoring back
    // gets the new number.
    scoring.SetScoreValue(0);
    scoring.NotifyScore(0);
    scoring.SetBloodValue(sudsy::Scoring::SetBlood);
    scoring.NotifyBlood(sudsy::Scoring::SetBlood);
}

// Returns the cat, the human and the bath to their starting condition and lifts the pause flag.
// Score, blood and `revived` are not reset here; ResetScoreAndBlood and SetMain do that.
void StageManager::Clear() {
    RecoverBubble();
    SetFirstCat();
    PlayTimesListClear();
    root->RecoverTubAnime();
    ResetAnimeBool();
    ResetCatAllBool();
    root->PauseUnable(true);
    isPause = false;
    ResetCatLight();
}

// Refills the blood but leaves the score alone, unlike ResetScoreAndBlood, so the run continues
// with its points.
void StageManager::Revive() {
    revived = true;
    scoring.SetBloodValue(sudsy::Scoring::SetBlood);
    scoring.NotifyBlood(sudsy::Scoring::SetBlood);
}

void StageManager::OpenRevive() { root->OpenPopup(eUI::Revive, {}); }
void StageManager::OpenReward() { root->OpenPopup(eUI::Reward, {}); }
void StageManager::OpenStartAnimation() { root->OpenPopup(eUI::StartAnimation, {}); }

void StageManager::SetTutorial() {
    std::weak_ptr<int> alive = lifetime_;
    root->OpenPopup(eUI::Tutorial, [this, alive] {
        // The popup loads asynchronously, so `revived` keeps its old value until this runs, and
        // the manager may be gone by then.
        if (!alive.expired()) revived = false;
    });
}

// ---- queries ----

bool StageManager::Released() const {
    // With no human set, or one already destroyed, the answer is false; IsName follows the same
    // rule.
    const Human* h = human.Get();
    return h && h->Released();
}

bool StageManager::IsName(int layer, AnimeClipName clipName) const {
    const Human* h = human.Get();
    return h && h->IsName(layer, clipName);
}

void StageManager::SetCat(Cat* c) {
    // The previous cat is detached so that it no longer points here. Passing the same cat again
    // skips this, and passing null only detaches.
    if (Cat* old = cat.Get(); old && old != c) old->SetStageManager(nullptr);
    cat = c;
    if (c) c->SetStageManager(this);
}

void StageManager::SetHuman(Human* h) {
    if (Human* old = human.Get(); old && old != h) old->SetStageManager(nullptr);
    human = h;
    if (h) h->SetStageManager(this);
}

// ---- forwarding ----

void StageManager::Struggle() { if (Cat* c = cat.Get()) c->Struggle(); }
// Each forwarder fetches the object anew through its reference, because the scene may destroy the
// cat or the human at any time between calls.
void StageManager::UnStruggle() { if (Cat* c = cat.Get()) c->UnStruggle(); }
void StageManager::SetFailCat() { if (Cat* c = cat.Get()) c->SetFailCat(); }
void StageManager::SetFirstCat() { if (Cat* c = cat.Get()) c->SetFirstCat(); }
void StageManager::RecoverBubble() { if (Cat* c = cat.Get()) c->RecoverBubble(); }
void StageManager::ResetCatAllBool() { if (Cat* c = cat.Get()) c->ResetCatAllBool(); }
void StageManager::ResetCatLight() { if (Cat* c = cat.Get()) c->ResetCatLight(); }
void StageManager::RecoverAllCat() { if (Cat* c = cat.Get()) c->RecoverCat(); }
void StageManager::HideHitResult() { if (Cat* c = cat.Get()) c->HideAllResultHit(); }
void StageManager::StopResultHit() { if (Cat* c = cat.Get()) c->StopResultHit(); }
void StageManager::ContinueResultHit() { if (Cat* c = cat.Get()) c->ContinueResultHit(); }

void StageManager::PlayIdelAnime() { if (Human* h = human.Get()) h->PlayIdleAnime(); }
void StageManager::ResetLeftHand() { if (Human* h = human.Get()) h->SetLeftHandBack(); }
void StageManager::PlayTimesListClear() { if (Human* h = human.Get()) h->PlayTimesListClear(); }
void StageManager::ResetAnimeBool() { if (Human* h = human.Get()) h->ResetAnimeBool(); }
void StageManager::RepeatAnimate() { if (Human* h = human.Get()) h->RepeatAnimate(); }
void StageManager::IdleTimeChange() { if (Human* h = human.Get()) h->IdleTimeChange(); }
void StageManager::CancleRepeatAnimate() { if (Human* h = human.Get()) h->CancleRepeatAnimate(); }
void StageManager::PlayEndAnime() { if (Human* h = human.Get()) h->PlayEndAnime(); }
void StageManager::HumanAnimeSpeedCtrl(float speed) { if (Human* h = human.Get()) h->HumanAnimeSpeedCtrl(speed); }
void StageManager::Play(AnimeClipName clipName, int layer, float time) { if (Human* h = human.Get()) h->Play(clipName, layer, time); }

// Runs on the fixed step, while UpdateDo is empty. IsEnable reports the flag set through IsUpdate,
// which starts out false.
void StageManager::FixedUpdateDo() { stageStateContext.StateUpdate(); }

}  // namespace sudsy
