/*
 * Resolves presses and contacts into pose, score and blood changes, with poses and bubbles
 * borrowed from the pool. A press swaps the pose and raises isTap, a trigger contact raises
 * isTrigger, and NowScore judges the two flags at the moment of contact. Pool and atlas requests
 * finish later as coroutines, so poses, bubbles and the light each keep a generation counter that
 * tells a late arrival whether it is still wanted. Without a stage manager the cat still changes
 * pose, but nothing is scored and no blood is lost.
 */
#include "game/play/Cat.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/assets/AtlasStation.h"
#include "game/assets/Particle.h"
#include "game/assets/PoolSystem.h"
#include "game/assets/ResourceStation.h"
#include "game/assets/eBundle.h"
#include "game/assets/eParticleName.h"
#include "game/assets/ePrefabName.h"
#include "game/assets/sFileExtension.h"
#include "game/audio/CatSoundName.h"
#include "game/audio/MusicSystem.h"
#include "game/audio/SuccessfulSoundName.h"
#include "game/data/BubbleScoreTable.h"
#include "game/data/ValueTable.h"
#include "game/play/HitResult.h"
#include "game/play/TapArea.h"
#include "game/stage/StageManager.h"
#include "game/util/Common.h"

namespace sudsy {

namespace {
using A = AnimeClipName;

// Gives a default-built table while the real one is null, so callers can read values before
// loading ends. The result may point into the shared table, so it must not outlive the last
// shared_ptr to it.
const ValueTable& Values(const std::shared_ptr<const ValueTable>& table) {
    static const ValueTable empty;
    return table ? *table : empty;
}

// Position index of a pose: the fail pose stands where the calm one does.
int PoseIndex(eCatName cat) {
    const int i = static_cast<int>(cat);
    if (cat == eCatName::Cat1_06) return 0;
    // Values outside 0 to 5 become -1, which SetPositions ignores.
    return (i >= 0 && i <= 5) ? i : -1;
}

std::string Prefab() { return std::string(sFileExtension::Prefab); }
}  // namespace

// Entry i is the place of pose i. LightCatPos can copy CatPos because CatPos is declared before it
// in the class, and members are initialised in that order.
Cat::Cat()
    : CatPos{{0, 1.9f, 0}, {-0.83f, 1.8f, 0}, {-0.27f, 1.85f, 0}, {-1.32f, 2.13f, 0}, {-0.52f, 2.4f, 0}, {0, 1.97f, 0}},
      LightCatPos(CatPos) {
    // Kept in enum order because NotifiedBlood indexes this list by band: the first five names
    // must run from the mildest blood level to the empty one.
    for (const auto& e : EnumTable<eBubbleName>::kEntries) BubbleName.emplace_back(e.name);
}

Cat::~Cat() = default;

// ---- press ----

void Cat::Struggle() {
    ChangeCat();
    if (stageMgr) {
        // A press is a miss when layer 1 shows one of these five clips. None of them is a strike
        // that BloodLossByStrike charges for, so the cat struggled with no strike under way.
        isMissing = stageMgr->IsName(1, A::HitIdle) || stageMgr->IsName(1, A::HitSuperIdle) ||
                    stageMgr->IsName(1, A::HitSuperIdleWithEye) || stageMgr->IsName(1, A::HitSuperShow) ||
                    stageMgr->IsName(1, A::HitSuperShowWithEye);
    } else {
        isMissing = false;
    }
    // The flag can be true only when there is a stage manager, so the pointer needs no second
    // check here.
    if (isMissing) {
        stageMgr->Scoring().MinusBlood(Values(valueTable).Hit_Self());
        LightRed();
    }
    // Each press schedules its own return; later presses do not cancel earlier ones.
    engine::Ref<Cat> self(this);
    // The callback holds a Ref, so a cat destroyed before the delay ends is left alone. With a
    // delay of 0.5 s, presses at 0 and 0.3 s set the cat back at 0.5 and at 0.8 s.
    Common::Delay(CatDelayTime(), [self] {
        if (Cat* c = self.Get()) c->SetFirstCat();
    });
}

void Cat::ChangeCat() {
    // One number picks the pose, its position and its light sprite, so eCatName, eCatSpriteName
    // and the position lists have to stay in step.
    const int n = Common::GetRandom(1, 5);
    // Must come before SetCat, which ignores a name already held: without it the same pose drawn
    // twice would not be taken anew, and a different one would appear beside the old.
    RecoverCat();
    SetCat(std::string(EnumName(static_cast<eCatName>(n))));
    SetPositions(n);
    StartRoutine([this, n]() { return SetLightSprite(std::string(EnumName(static_cast<eCatSpriteName>(n)))); });
    if (stageMgr) {
        stageMgr->Root().PlayTapAnime();
        stageMgr->Root().SetTapAnimeLayerWeight(1, 1);
    }
    // From here until SetFirstCat runs, a trigger contact scores instead of costing blood.
    isTap = true;
    const auto sound = static_cast<CatSoundName>(Common::GetRandom(0, 3));
    MusicSystem::Instance().PlaySound(std::string(EnumName(sound)));
}

// Ends a struggle. The blood is read now and not when the return was scheduled, so a strike that
// took the last of it in between leads to the fail pose.
void Cat::SetFirstCat() {
    const bool failed = stageMgr && stageMgr->Scoring().Blood() <= 0;
    firstCat = failed ? eCatName::Cat1_06 : eCatName::Cat1_01;
    const std::string_view name = EnumName(firstCat);
    // A held press sets the cat back on every frame: when the pose is already the only one
    // shown, taking it out of the pool and back again would change nothing.
    const bool shown = catPending_.empty() && CatID.size() == 1 && CatID.front() == name;
    if (!shown) {
        RecoverCat();
        SetCat(std::string(name));
    }
    isTap = false;
    if (stageMgr) stageMgr->Root().SetTapAnimeLayerWeight(1, 0);
    SetPositions(PoseIndex(firstCat));
    // The atlas request is skipped only when UI_Cat01 was the last light asked for and has already
    // arrived.
    if (lightSpriteName_ != EnumName(eCatSpriteName::UI_Cat01) || lightPending_)
        StartRoutine([this]() { return SetLightSprite(std::string(EnumName(eCatSpriteName::UI_Cat01))); });
}

// Shows the fail pose whatever the blood is. Unlike SetFirstCat it leaves isTap, firstCat and the
// tap layer's weight alone, and it asks for the light sprite None.
void Cat::SetFailCat() {
    RecoverCat();
    SetCat(std::string(EnumName(eCatName::Cat1_06)));
    SetPositions(0);
    StartRoutine([this]() { return SetLightSprite(std::string(EnumName(eCatSpriteName::None))); });
}

// ---- pooled objects ----

void Cat::SetCat(std::string objName) {
    if (CatList.count(objName) || std::find(catPending_.begin(), catPending_.end(), objName) != catPending_.end()) return;
    // Noted before the routine starts, because TakeCat erases the name on arrival; the other order
    // could leave a stale entry if the pool answered at once.
    catPending_.push_back(objName);
    StartRoutine([this, objName]() { return TakeCat(objName); });
}

engine::Task<void> Cat::TakeCat(std::string objName) {
    // Read before the wait and compared after it, so a RecoverCat in between is noticed.
    const int generation = catGeneration_;
    engine::Node* node = co_await PoolSystem::Instance().GetGameObject(eBundle::Cat, objName, Prefab(), thisTrans.Get());
    std::erase(catPending_, objName);
    // The name has already left the pending list, so a pose that could not be had can be asked for
    // again.
    if (!node) co_return;
    if (generation != catGeneration_) {
        // Recovered while it was on its way: the pose it was for is over.
        PoolSystem::Instance().Recover(node, true);
        co_return;
    }
    cat = node->GetComponent<engine::SpriteRenderer>();
    node->SetLocalScale({catScale, catScale, catScale});
    // SetPositions may have run before the object arrived; the index it stored is applied now.
    if (poseIndex_ >= 0 && poseIndex_ < static_cast<int>(CatPos.size())) node->SetLocalPosition(CatPos[poseIndex_]);
    CatList[objName] = node;
    CatID.push_back(objName);
}

// Works like SetCat with its own lists and counter. Bubbles of different names add up, since
// taking one does not recover the others.
void Cat::SetBubble(std::string objName) {
    if (BubbleList.count(objName) ||
        std::find(bubblePending_.begin(), bubblePending_.end(), objName) != bubblePending_.end())
        return;
    bubblePending_.push_back(objName);
    StartRoutine([this, objName]() { return TakeBubble(objName); });
}

engine::Task<void> Cat::TakeBubble(std::string objName) {
    const int generation = bubbleGeneration_;
    engine::Node* node = co_await PoolSystem::Instance().GetGameObject(eBundle::Bubble, objName, Prefab(), thisTrans.Get());
    std::erase(bubblePending_, objName);
    if (!node) co_return;
    if (generation != bubbleGeneration_) {
        PoolSystem::Instance().Recover(node, true);
        co_return;
    }
    bubble = node->GetComponent<engine::SpriteRenderer>();
    node->SetLocalScale({bubbleScale, bubbleScale, bubbleScale});
    // No position is set for a bubble, unlike a pose; only its scale is.
    BubbleList[objName] = node;
    BubbleID.push_back(objName);
}

// Hands the nodes back in the order they were taken. A node destroyed meanwhile gives a null Ref
// and is skipped, and both containers end up empty together.
void Cat::ReturnAll(std::map<std::string, engine::Ref<engine::Node>>& list, std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        auto it = list.find(id);
        if (it != list.end())
            if (engine::Node* n = it->second.Get()) PoolSystem::Instance().Recover(n, true);
    }
    list.clear();
    ids.clear();
}

void Cat::RecoverCat() {
    // Outdates the requests still waiting: one made at generation 3 finds 4 on arrival and returns
    // its node to the pool.
    ++catGeneration_;
    catPending_.clear();
    ReturnAll(CatList, CatID);
}

void Cat::RecoverBubble() {
    // Separate from the cat's counter, so a change of pose leaves the bubbles and their requests
    // untouched.
    ++bubbleGeneration_;
    bubblePending_.clear();
    ReturnAll(BubbleList, BubbleID);
}

// Clears the flags only; returns already scheduled by Struggle or NowScore still run.
void Cat::ResetCatAllBool() {
    isTap = false;
    isTrigger = false;
    isMissing = false;
}

void Cat::ResetCatLight() { Common::Play(catLightAnime.Get(), A::Idle, 0, 0); }

// ---- light and positions ----

engine::Task<void> Cat::SetLightSprite(std::string spriteName) {
    // Recorded before the wait, so SetFirstCat compares against the light last asked for, even if
    // it has not arrived.
    lightSpriteName_ = spriteName;
    const int generation = ++lightGeneration_;
    lightPending_ = true;
    auto sprite = co_await AtlasStation::Instance().GetSprite(eBundle::CatAtlas, spriteName);
    if (generation != lightGeneration_) co_return;  // a later pose asked for another light
    // Reached by the newest request only. An older one that finishes first leaves above and cannot
    // clear the flag while the newer is on its way.
    lightPending_ = false;
    if (engine::SpriteRenderer* light = catLight.Get()) {
        light->SetSprite(std::move(sprite));
        light->GetNode().SetLocalScale({catScale, catScale, catScale});
    }
}

void Cat::SetPositions(int index) {
    if (index < 0 || index > 5) return;
    // Stored even when no pose object is there yet, because TakeCat reads it. An index out of
    // range keeps the former pose index.
    poseIndex_ = index;
    if (engine::SpriteRenderer* c = cat.Get(); c && index < static_cast<int>(CatPos.size()))
        c->GetNode().SetLocalPosition(CatPos[index]);
    if (engine::SpriteRenderer* l = catLight.Get(); l && index < static_cast<int>(LightCatPos.size()))
        l->GetNode().SetLocalPosition(LightCatPos[index]);
}

void Cat::LightRed() {
    // The enumerator's own name is the colour in hex: FF 26 28 is 255, 38, 40.
    if (engine::SpriteRenderer* l = catLight.Get()) l->SetColor(Common::HexToColor(std::string(EnumName(eColorName::FF2628))));
    Common::Play(catLightAnime.Get(), A::show, 0, 0);
}

float Cat::CatDelayTime() const { return stageMgr ? stageMgr->Root().CatDelayTime() : 0.5f; }

// ---- strikes ----

void Cat::OnTriggerEnter2D(engine::Collider2D& other) {
    // The play area's box lies over the cat for good; touching it is no strike, even when a
    // scene makes it a trigger.
    if (other.GetNode().GetComponent<TapArea>()) return;
    // A collider that is not a trigger clears the flag, so NowScore then neither scores nor takes
    // blood.
    isTrigger = other.IsTrigger();
    NowScore();
}

void Cat::OnTriggerExit2D(engine::Collider2D& other) {
    if (other.GetNode().GetComponent<TapArea>()) return;
    isTrigger = false;
}

// Runs once per contact, from OnTriggerEnter2D. A pose change during a contact is not judged again
// until the next one begins.
void Cat::NowScore() {
    if (!stageMgr) return;
    if (isTap && isTrigger) {
        stageMgr->Scoring().AddScore(Values(valueTable).AddScore());
        // The emoji on layer 2 follows the idle style on layer 0; during any other clip the score
        // still counts, but no emoji is started.
        if (stageMgr->IsName(0, A::Style1Idle)) stageMgr->Play(A::EmojiHit_Style1, 2, 0);
        else if (stageMgr->IsName(0, A::Style2Idle)) stageMgr->Play(A::EmojiHit_Style2, 2, 0);
        else if (stageMgr->IsName(0, A::Style3Idle)) stageMgr->Play(A::EmojiHit_Style3, 2, 0);
        const auto sound = static_cast<SuccessfulSoundName>(Common::GetRandom(0, 3));
        MusicSystem::Instance().PlaySound(std::string(EnumName(sound)));
        StartRoutine([this]() { return TapParticle(); });
    }
    if (!isTap && isTrigger) {
        BloodLossByStrike();
        LightRed();
        engine::Ref<Cat> self(this);
        // The cat is already calm, but SetFirstCat reads the blood again and so moves to the fail
        // pose if this strike took the last of it.
        Common::Delay(CatDelayTime(), [self] {
            if (Cat* c = self.Get()) c->SetFirstCat();
        });
        MusicSystem::Instance().PlaySound(SoundName::Water);
        stageMgr->Root().PlayTubAnime();
    }
    // Outside both branches: the sound goes with these two clips whether the contact scored, cost
    // blood or did neither.
    if (stageMgr->IsName(1, A::HitSuperWithEye) || stageMgr->IsName(1, A::HitSuper))
        MusicSystem::Instance().PlaySound(SoundName::SuperHitHit);
}

// Prices the strike by the clip on layer 1; other clips cost nothing. It uses stageMgr unchecked,
// which NowScore has tested before calling.
void Cat::BloodLossByStrike() {
    const ValueTable& v = Values(valueTable);
    int32_t loss = 0;
    if (stageMgr->IsName(1, A::Hit)) loss = v.Hit_Normal();
    else if (stageMgr->IsName(1, A::Hit_15) || stageMgr->IsName(1, A::Hit_2)) loss = v.Hit_Super();
    else if (stageMgr->IsName(1, A::HitSuper)) loss = v.Hit_SuperX2();
    else if (stageMgr->IsName(1, A::HitSuperWithEye)) loss = v.Hit_SuperX3();
    else return;
    stageMgr->Scoring().MinusBlood(loss);
}

// The particle becomes a child of the cat, so particlePos is relative to the cat.
engine::Task<void> Cat::TapParticle() {
    Particle* p = co_await PoolSystem::Instance().Get<Particle>(eBundle::Particle,
                                                                std::string(EnumName(eParticleName::ParticleTap)),
                                                                Prefab(), thisTrans.Get());
    if (!p) co_return;
    p->SetLocalPosition(particlePos);
    p->SetLocalScale({2, 2, 2});
}

// ---- bubbles ----

void Cat::NotifiedBlood(int32_t blood) {
    const BubbleScoreTable empty;
    const BubbleScoreTable& t = bubbleTable ? *bubbleTable : empty;
    int band;
    // The thresholds must fall from _1 to _4. With 80, 60, 40 and 20, blood 80 shows nothing, 70
    // gives band 0, 60 and 50 band 1, 10 band 3 and 0 band 4. Bands jumped over are not filled in:
    // a fall from 70 to 10 adds only band 3.
    if (blood >= t.BubbleScore_1()) return;
    if (blood > t.BubbleScore_2()) band = 0;
    else if (blood > t.BubbleScore_3()) band = 1;
    else if (blood > t.BubbleScore_4()) band = 2;
    else if (blood > 0) band = 3;
    else band = 4;
    bubbleName = BubbleName[static_cast<size_t>(band)];
    SetBubble(bubbleName);
}

// ---- labels ----

void Cat::HideAllResultHit() {
    for (auto& r : AllHitResultList)
        if (HitResult* h = r.Get()) h->GetNode().SetActive(false);
}

void Cat::StopResultHit() {
    for (auto& r : AllHitResultList)
        if (HitResult* h = r.Get()) h->StopAnime();
}

void Cat::ContinueResultHit() {
    for (auto& r : AllHitResultList)
        if (HitResult* h = r.Get()) h->ContinuePlayAnime();
}

void Cat::CreateHitResult(bool tap, bool trigger) {
    // Read at the time of the call, so the label goes under the parent that was current then. It
    // hangs from the stage's node and not from the cat.
    engine::Node* parent = stageMgr ? stageMgr->Root().GameTrans() : nullptr;
    StartRoutine([this, tap, trigger, parent]() -> engine::Task<void> {
        HitResult* label = co_await PoolSystem::Instance().Get<HitResult>(
            eBundle::Animator, std::string(EnumName(ePrefabName::HitResult)), Prefab(), parent);
        if (!label) co_return;
        label->Show(tap, trigger);
        label->GetNode().SetLocalPosition({0, 0, 0});
        label->GetNode().SetLocalScale({1, 1, 1});
        AllHitResultList.emplace_back(label);
    });
}

// ---- wiring and lifecycle ----

void Cat::SetStageManager(StageManager* stage) {
    // Setting the same stage again must not register the cat twice. On a change, the old scoring
    // is left first so that it no longer notifies this cat.
    if (stageMgr == stage) return;
    if (stageMgr) stageMgr->Scoring().UnRegister(this);
    stageMgr = stage;
    // Registering tells the current score at once, which the cat ignores.
    if (stageMgr) stageMgr->Scoring().Register(this);
}

void Cat::SetTables(std::shared_ptr<const ValueTable> values, std::shared_ptr<const BubbleScoreTable> bubbles) {
    valueTable = std::move(values);
    bubbleTable = std::move(bubbles);
}

void Cat::Awake() {
    if (!thisTrans) thisTrans = &GetNode();
}

void Cat::Start() {
    if (engine::SpriteRenderer* l = catLight.Get()) catLightAnime = l->GetNode().GetComponent<engine::Animator>();
    // If only one table was given, both are loaded and the given one is replaced.
    if (!valueTable || !bubbleTable) {
        StartRoutine([this]() -> engine::Task<void> {
            auto values = co_await ResourceStation::LoadJson<ValueTable>();
            auto bubbles = co_await ResourceStation::LoadJson<BubbleScoreTable>();
            SetTables(std::move(values), std::move(bubbles));
        });
    }
}

void Cat::OnDestroy() {
    // The scoring must not be left with an observer that is gone. Clearing the pointer makes later
    // calls take their branches without a stage.
    if (stageMgr) stageMgr->Scoring().UnRegister(this);
    stageMgr = nullptr;
}

}  // namespace sudsy
