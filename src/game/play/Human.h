#pragma once
// The human whose hand strikes at the cat. Per attack cycle it draws from the tuning table how
// many strikes each phase has and how long the pauses are, counts the cycle's attacks and puts
// its animation state machine into the state the count calls for: normal strikes, the super
// show (which draws the blue or the red branch), angry strikes, one super strike, the release.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/OrderedMap.h"
#include "engine/math/Vec.h"
#include "game/core/IStateObject.h"
#include "game/core/IUpdateMono.h"
#include "game/play/AnimeClipName.h"
#include "game/play/AnimeStateContext.h"
#include "game/play/eHuman.h"

namespace engine {
class Animator;
class Node;
class SpriteRenderer;
}  // namespace engine

namespace sudsy {

class Particle;
class ValueTable;
class ProbabilityTable;
class StageManager;

class Human final : public engine::Component, public IUpdateMono, public IStateObject {
public:
    static constexpr std::string_view kTypeName = "Human";
    std::string_view TypeName() const override { return kTypeName; }
    Human();
    ~Human() override;

    // ---- animation controller ----
    static std::string_view ClipName(AnimeClipName clipName);
    void Play(AnimeClipName clipName, int layer, float time);
    void SetLayerWeight(int layer, float weight);
    // Whether the state current on `layer` (as of the controller's last update) is `clipName`.
    bool IsName(int layer, AnimeClipName clipName) const;
    void HumanAnimeSpeedCtrl(float speed);
    engine::Animator* HumanAnime() const;

    // ---- parameters ----
    void IsEnd(bool value);
    void IsRelease(bool value);  // also stores `released`
    void IsSuperShow(bool value);
    void IsSuperShowPro(bool value);
    void IsSuperHit(bool value);
    void ResetAnimeBool();
    bool Released() const { return released; }

    void PlayIdleAnime();

    // ---- states and the attack schedule ----
    void SetState(eHuman state);
    eHuman AnimeStateNow() const { return animeStateContext.AnimeStateNow(); }
    void RepeatAnimate();
    void PlayAnime();
    void AnimateControl(int count);
    void AddPlayTime();
    void PlayTimesListClear();
    int PlayTimesCount() const { return static_cast<int>(PlayTimesList.size()); }
    void DlayAnimateControlTime(float delayTime);
    void RandomNumber();
    void IdleTimeChange();
    float IdleSuperRandom() const;
    float IdleSuperHitWithEyeRandom() const;
    void SuperShowTurn();
    bool IsChangeSuperShow() const { return isChangeSuperShow; }
    bool IsChangeHit() const { return isChangeHit; }
    void ChangeHit(bool value) { isChangeHit = value; }
    int NormalHitTimes() const { return HitTimes; }
    float SetHitTime() const { return HitTime; }
    // Cancels every pending delayed call of the human (not the one-shot Delay timers).
    void CancleRepeatAnimate();
    void PlayEndAnime();
    void SetLeftHandBack();
    void BlueStarShow(bool value);
    void RedStarShow(bool value);
    void RecoverParticle();
    void PlayMadSound();
    void PlaySuperMadSound();
    void PlayWaveSound();

    // Operations that clips and template bindings may call (no play logic does).
    void NormalHit();
    void SuperHit();
    void SuperProHit();
    void DelayFirstHit();
    void StopHit();
    void PlayNormalRandom();
    void RandomIdleHitTime();

    // The cycle as drawn (read by tests and the bot).
    int Hit2TimesNow() const { return Hit2Times; }
    int Hit3TimesNow() const { return Hit3Times; }
    float IdleHitTimeNow() const { return IdleHitTime; }
    float IdleHit2TimeNow() const { return IdleHit2Time; }
    float IdleHit3TimeNow() const { return IdleHit3Time; }
    bool TablesLoaded() const { return !playAnime.empty(); }

    // The stage manager whose play's blood the next-cycle step reads (set by SetHuman).
    void SetStageManager(StageManager* stage) { stageMgr = stage; }
    // Tables given directly (tests); otherwise loaded on the first frame.
    void SetTables(std::shared_ptr<const ValueTable> values, std::shared_ptr<const ProbabilityTable> probabilities);

    // ---- dispatch ----
    void IsUpdate(bool value) { isupdate = value; }
    bool IsEnable() override { return isupdate; }
    bool IsActive() override { return true; }
    void UpdateDo() override {}
    void FixedUpdateDo() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- set in the template ----
    engine::Ref<engine::Node> leftHand, leftSleeve, leftArm, leftForearm;
    engine::Ref<engine::SpriteRenderer> bubbleEffect_1, bubbleEffect_2, EffectLine;
    engine::Ref<engine::Node> hand_Left_Sleeve, hand_Left, hand_LeftGroup;
    engine::Ref<engine::Node> blueStar, redStar;
    engine::Ref<Particle> particle;
    engine::Vec3 leftHandInitPos{2.5f, 1.56f, 0};
    engine::Vec3 leftSleeveInitPos{1.9f, 3.5f, 0};
    engine::Vec3 leftArmInitPos{2.94f, 0.71f, 0};
    engine::Vec3 leftForearmInitPos{2.94f, 0.37f, 0};

private:
    void NextCycle();
    void ScheduleRepeat(float firstDelay);
    int PlayBlood() const;
    // Whether the stage is in a play state (true without a stage, as in a bare test scene).
    bool InPlay() const;

    engine::Ref<engine::Animator> humanAnime;
    std::shared_ptr<const ProbabilityTable> probabilityTable;
    std::shared_ptr<const ValueTable> valueTable;
    engine::OrderedMap<std::string, int32_t> Probability;
    bool isChangeSuperShow = false;
    bool isChangeHit = false;
    std::string playAnime;
    std::vector<int32_t> PlayTimesList;
    bool released = false;
    int HitTimes = 0, Hit2Times = 0, Hit3Times = 0;
    float IdleHitTime = 0, IdleHit2Time = 0, IdleHit3Time = 0;
    float HitTime = 0;
    engine::Disposable hitDisposable, delayDisposable;
    bool isupdate = false;
    bool registered_ = false;
    // Grows with every RepeatAnimate: a late count or next cycle of an earlier play is dropped.
    int playEpoch_ = 0;
    bool repeatWhenLoaded_ = false;
    StageManager* stageMgr = nullptr;
    AnimeStateContext animeStateContext;
};

}  // namespace sudsy
