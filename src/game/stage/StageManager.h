#pragma once
// The flow of the game between the main screen and the result of a play: the current stage
// state, the play's scoring, the cat and the human, composite operations for the play states and
// the popups, and forwarding operations to the cat and the human. A plain object owned by the
// game root.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "game/core/IStateObject.h"
#include "game/core/IUpdateMono.h"
#include "game/play/AnimeClipName.h"
#include "game/play/Scoring.h"
#include "game/stage/IStageRoot.h"
#include "game/stage/StageStateContext.h"
#include "game/stage/eStageState.h"

namespace sudsy {

class Cat;
class Human;
class TapArea;
class ValueTable;

class StageManager final : public IUpdateMono, public IStateObject {
public:
    // The game's own root (GameSystem and the stations).
    StageManager();
    // Another root (tests, tools).
    explicit StageManager(std::unique_ptr<IStageRoot> root);
    ~StageManager() override;

    // ---- state changes ----
    // Loads the tuning table, registers with the frame dispatch and enters MainUI.
    void Initialize();
    // Initialize with a table at hand (tests).
    void Initialize(std::shared_ptr<const ValueTable> table);
    // Pause and values outside the enumeration change nothing.
    void SetState(eStageState state);
    void StartMain() { SetState(eStageState::MainUI); }
    void StartTutorial() { SetState(eStageState::Tutorial); }
    void StartPlaying() { SetState(eStageState::GamePlay); }
    void ContinuePlay() { SetState(eStageState::ContinuePlay); }
    void StartReward() { SetState(eStageState::WaitReward); }
    void StartFail() { SetState(eStageState::Fail); }
    void StartPause() { SetState(eStageState::Pause); }
    void StartRevive();
    eStageState StageState() const { return stageStateContext.StateNow(); }
    eStageState StateNow() const { return stageStateContext.StateNow(); }
    bool IsNow(eStageState state) const { return StateNow() == state; }

    // The pause popup has closed (after resuming time). A play state whose blood is 0 or less
    // was held by the popup on its way to Fail; it goes on to Fail now.
    void OnPauseClosed();

    // ---- composite operations ----
    void SetMain();
    void SetPlay();
    void ResetScoreAndBlood();
    void Clear();
    void Revive();
    void OpenRevive();
    void OpenReward();
    void OpenStartAnimation();
    void SetTutorial();

    // ---- flags and queries ----
    sudsy::Scoring& Scoring() { return scoring; }
    const sudsy::Scoring& Scoring() const { return scoring; }
    bool Revived() const { return revived; }
    bool Paused() const { return isPause; }
    void IsPause(bool value) { isPause = value; }
    void IsUpdate(bool value) { isupdate = value; }
    bool Released() const;
    bool IsName(int layer, AnimeClipName clipName) const;
    void SetCat(Cat* cat);
    void SetHuman(Human* human);
    Cat* GetCat() const { return cat.Get(); }
    Human* GetHuman() const { return human.Get(); }
    const std::shared_ptr<const ValueTable>& GetValueTable() const { return valueTable; }
    IStageRoot& Root() { return *root; }
    // Watched by delayed actions: expired once the manager is gone.
    std::weak_ptr<int> Lifetime() const { return lifetime_; }

    // ---- forwarding to the cat ----
    void Struggle();
    void UnStruggle();
    void SetFailCat();
    void SetFirstCat();
    void RecoverBubble();
    void ResetCatAllBool();
    void ResetCatLight();
    void RecoverAllCat();
    void HideHitResult();
    void StopResultHit();
    void ContinueResultHit();

    // ---- forwarding to the human ----
    void PlayIdelAnime();
    void ResetLeftHand();
    void PlayTimesListClear();
    void ResetAnimeBool();
    void RepeatAnimate();
    void IdleTimeChange();
    void CancleRepeatAnimate();
    void PlayEndAnime();
    void HumanAnimeSpeedCtrl(float speed);
    void Play(AnimeClipName clipName, int layer, float time);

    // ---- scoring observers ----
    void Register(sudsy::Scoring::iScoreObserver* observer) { scoring.Register(observer); }
    void UnRegister(sudsy::Scoring::iScoreObserver* observer) { scoring.UnRegister(observer); }

    // ---- dispatch ----
    bool IsActive() override { return true; }
    bool IsEnable() override { return isupdate; }
    void UpdateDo() override {}
    void FixedUpdateDo() override;

private:
    void Initialized(std::shared_ptr<const ValueTable> table);

    // Delayed actions hold a weak copy, so they do nothing once the manager is gone.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

    std::unique_ptr<IStageRoot> root;
    std::shared_ptr<const ValueTable> valueTable;
    // References, not pointers: the scene's objects may go before the manager does.
    engine::Ref<Cat> cat;
    engine::Ref<Human> human;
    engine::Ref<TapArea> tapArea;
    sudsy::Scoring scoring;
    bool revived = false;
    bool isPause = false;
    bool isupdate = false;
    bool dispatchRegistered_ = false;
    sudsy::StageStateContext stageStateContext;
};

}  // namespace sudsy
