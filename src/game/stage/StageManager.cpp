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
    if (dispatchRegistered_ && UpdateSystem::HasInstance()) UpdateSystem::Instance().RemoveFormList(this);
    if (cat) cat->SetStageManager(nullptr);
}

// ---- state changes ----

void StageManager::Initialize() {
    std::weak_ptr<int> alive = lifetime_;
    engine::Engine::Current().scheduler().StartRoutine([this, alive]() -> engine::Task<void> {
        auto table = co_await ResourceStation::LoadJson<ValueTable>();
        if (!alive.expired()) Initialized(std::move(table));
    });
}

void StageManager::Initialize(std::shared_ptr<const ValueTable> table) { Initialized(std::move(table)); }

void StageManager::Initialized(std::shared_ptr<const ValueTable> table) {
    valueTable = std::move(table);
    if (TapArea* tap = root->GetTapArea()) tap->SetStageManager(this);
    UpdateSystem::Instance().AddToList(this);
    dispatchRegistered_ = true;
    SetState(eStageState::MainUI);
}

void StageManager::SetState(eStageState state) {
    std::shared_ptr<sudsy::StageState> next;
    switch (state) {
        case eStageState::None: next = std::make_shared<sudsy::StageState>(this); break;
        case eStageState::MainUI: next = std::make_shared<StageMain>(this); break;
        case eStageState::Tutorial: next = std::make_shared<StageTutorial>(this); break;
        case eStageState::GamePlay: next = std::make_shared<GamePlay>(this); break;
        case eStageState::ContinuePlay: next = std::make_shared<sudsy::ContinuePlay>(this); break;
        case eStageState::WaitRevive: next = std::make_shared<WaitRevive>(this); break;
        case eStageState::WaitReward: next = std::make_shared<WaitReward>(this); break;
        case eStageState::Fail: next = std::make_shared<Fail>(this); break;
        default: return;  // Pause and values outside the enumeration
    }
    stageStateContext.SetState(std::move(next));
    if (state == eStageState::Fail && human) human->SetState(eHuman::AnimeFail);
}

void StageManager::StartRevive() { SetState(revived ? eStageState::WaitReward : eStageState::WaitRevive); }

void StageManager::OnPauseClosed() {
    if (auto* play = dynamic_cast<PlayStateBase*>(stageStateContext.State())) play->PauseClosed();
}

// ---- composite operations ----

void StageManager::SetMain() {
    root->SetMain(false);
    ResetScoreAndBlood();
    revived = false;
}

void StageManager::SetPlay() {
    root->SetBackground(valueTable ? valueTable->Background_Play() : std::string(), true);
    root->HideCanvasMain();
    root->PauseUnable(true);
    PlayIdelAnime();
    root->RecoverTubAnime();
}

void StageManager::ResetScoreAndBlood() {
    scoring.SetScoreValue(0);
    scoring.NotifyScore(0);
    scoring.SetBloodValue(sudsy::Scoring::SetBlood);
    scoring.NotifyBlood(sudsy::Scoring::SetBlood);
}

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
        if (!alive.expired()) revived = false;
    });
}

// ---- queries ----

bool StageManager::Released() const { return human && human->Released(); }

bool StageManager::IsName(int layer, AnimeClipName clipName) const { return human && human->IsName(layer, clipName); }

void StageManager::SetCat(Cat* c) {
    if (cat && cat != c) cat->SetStageManager(nullptr);
    cat = c;
    if (cat) cat->SetStageManager(this);
}

void StageManager::SetHuman(Human* h) {
    if (human && human != h) human->SetStageManager(nullptr);
    human = h;
    if (human) human->SetStageManager(this);
}

// ---- forwarding ----

void StageManager::Struggle() { if (cat) cat->Struggle(); }
void StageManager::UnStruggle() { if (cat) cat->UnStruggle(); }
void StageManager::SetFailCat() { if (cat) cat->SetFailCat(); }
void StageManager::SetFirstCat() { if (cat) cat->SetFirstCat(); }
void StageManager::RecoverBubble() { if (cat) cat->RecoverBubble(); }
void StageManager::ResetCatAllBool() { if (cat) cat->ResetCatAllBool(); }
void StageManager::ResetCatLight() { if (cat) cat->ResetCatLight(); }
void StageManager::RecoverAllCat() { if (cat) cat->RecoverCat(); }
void StageManager::HideHitResult() { if (cat) cat->HideAllResultHit(); }
void StageManager::StopResultHit() { if (cat) cat->StopResultHit(); }
void StageManager::ContinueResultHit() { if (cat) cat->ContinueResultHit(); }

void StageManager::PlayIdelAnime() { if (human) human->PlayIdleAnime(); }
void StageManager::ResetLeftHand() { if (human) human->SetLeftHandBack(); }
void StageManager::PlayTimesListClear() { if (human) human->PlayTimesListClear(); }
void StageManager::ResetAnimeBool() { if (human) human->ResetAnimeBool(); }
void StageManager::RepeatAnimate() { if (human) human->RepeatAnimate(); }
void StageManager::IdleTimeChange() { if (human) human->IdleTimeChange(); }
void StageManager::CancleRepeatAnimate() { if (human) human->CancleRepeatAnimate(); }
void StageManager::PlayEndAnime() { if (human) human->PlayEndAnime(); }
void StageManager::HumanAnimeSpeedCtrl(float speed) { if (human) human->HumanAnimeSpeedCtrl(speed); }
void StageManager::Play(AnimeClipName clipName, int layer, float time) { if (human) human->Play(clipName, layer, time); }

void StageManager::FixedUpdateDo() { stageStateContext.StateUpdate(); }

}  // namespace sudsy
