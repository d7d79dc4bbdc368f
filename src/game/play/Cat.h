#pragma once
// The cat in the tub and the place where every strike is resolved. A press makes it struggle
// for CATDELAYTIME; a strike (the hand's trigger touching the cat's collider) on a struggling
// cat scores, on a calm cat costs blood by the kind of strike. It also shows the blood level as
// bubbles and lights up red on a loss.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vec.h"
#include "engine/task/Task.h"
#include "game/play/PlayEnums.h"
#include "game/play/Scoring.h"

namespace engine {
class Animator;
class Node;
class SpriteRenderer;
class Collider2D;
}  // namespace engine

namespace sudsy {

class HitResult;
class ValueTable;
class BubbleScoreTable;
class StageManager;

class Cat final : public engine::Component, public Scoring::iScoreObserver {
public:
    static constexpr std::string_view kTypeName = "Cat";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float catScale = 0.9f;
    static constexpr float bubbleScale = 0.8f;

    Cat();
    ~Cat() override;

    void Struggle();
    void UnStruggle() {}
    void ChangeCat();
    void SetFirstCat();
    void SetFailCat();
    void SetCat(std::string objName);
    void SetBubble(std::string objName);
    void RecoverCat();
    void RecoverBubble();
    void ResetCatAllBool();
    void ResetCatLight();
    void NowScore();
    void HideAllResultHit();
    void StopResultHit();
    void ContinueResultHit();
    void CreateHitResult(bool isTap, bool isTrigger);

    void NotifiedScore(int32_t) override {}
    void NotifiedBlood(int32_t blood) override;

    // ---- state (read by tests, the bot and the pause popup) ----
    bool IsTap() const { return isTap; }
    bool IsTrigger() const { return isTrigger; }
    bool IsMissing() const { return isMissing; }
    eCatName FirstCat() const { return firstCat; }
    const std::string& BubbleNameNow() const { return bubbleName; }
    // Names of the cat and bubble objects held, in the order taken.
    const std::vector<std::string>& CatIDs() const { return CatID; }
    const std::vector<std::string>& BubbleIDs() const { return BubbleID; }
    // The name of the light sprite last asked for.
    const std::string& LightSpriteName() const { return lightSpriteName_; }

    // Set by SetCat of the stage manager.
    void SetStageManager(StageManager* stage);
    // Tables given directly (tests); otherwise loaded on the first frame.
    void SetTables(std::shared_ptr<const ValueTable> values, std::shared_ptr<const BubbleScoreTable> bubbles);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    // ---- set in the template ----
    engine::Ref<engine::Node> thisTrans;
    engine::Ref<engine::SpriteRenderer> catLight;
    std::vector<engine::Vec3> CatPos;
    std::vector<engine::Vec3> LightCatPos;
    engine::Vec3 particlePos{0, 1.6f, 0};

private:
    engine::Task<void> TakeCat(std::string objName);
    engine::Task<void> TakeBubble(std::string objName);
    engine::Task<void> SetLightSprite(std::string spriteName);
    engine::Task<void> TapParticle();
    void SetPositions(int index);
    void LightRed();
    void BloodLossByStrike();
    float CatDelayTime() const;
    void ReturnAll(std::map<std::string, engine::Ref<engine::Node>>& list, std::vector<std::string>& ids);

    engine::Ref<engine::Animator> catLightAnime;
    engine::Ref<engine::SpriteRenderer> cat;
    engine::Ref<engine::SpriteRenderer> bubble;
    std::map<std::string, engine::Ref<engine::Node>> CatList, BubbleList;
    std::vector<std::string> CatID, BubbleID;
    // Objects asked for and not yet arrived, so two quick requests take one object.
    std::vector<std::string> catPending_, bubblePending_;
    std::shared_ptr<const ValueTable> valueTable;
    std::shared_ptr<const BubbleScoreTable> bubbleTable;
    bool isTap = false;
    bool isTrigger = false;
    bool isMissing = false;
    eCatName firstCat = eCatName::Cat1_01;
    std::vector<engine::Ref<HitResult>> AllHitResultList;
    std::vector<std::string> BubbleName;
    std::string bubbleName;
    std::string lightSpriteName_;
    // Raised by every recovery, so an object still on its way for an earlier pose goes back.
    int catGeneration_ = 0, bubbleGeneration_ = 0, lightGeneration_ = 0;
    int poseIndex_ = 0;
    bool lightPending_ = false;  // a light sprite is still on its way
    StageManager* stageMgr = nullptr;
};

}  // namespace sudsy
