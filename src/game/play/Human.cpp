/*
 * Drives the human's animator through cycles of strikes. RepeatAnimate draws the numbers of a
 * cycle and schedules PlayAnime; each PlayAnime raises the count, and AnimateControl turns the
 * count into a state until the release ends the cycle and NextCycle begins another. The tables
 * load asynchronously, and a start asked for earlier is remembered until SetTables delivers them.
 * Each start raises playEpoch_, which lets delayed calls from an earlier play drop out.
 */
#include "game/play/Human.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/task/Scheduler.h"
#include "engine/task/Task.h"
#include "game/assets/Particle.h"
#include "game/assets/PoolSystem.h"
#include "game/assets/ResourceStation.h"
#include "game/audio/MusicSystem.h"
#include "game/audio/SuperMadSoundName.h"
#include "game/core/UpdateSystem.h"
#include "game/data/ProbabilityTable.h"
#include "game/data/ValueTable.h"
#include "game/play/AnimeStates.h"
#include "game/play/PlayEnums.h"
#include "game/stage/StageManager.h"
#include "game/util/Common.h"

namespace sudsy {

// Defined here because the cast needs the full Human type. It is unchecked, so a state must be
// built with a Human as its object.
Human* AnimeState::humanCtrl() const { return static_cast<Human*>(StateObject()); }

namespace {
using A = AnimeClipName;
using P = eAnimeParametersName;

// Reads made before SetTables get default values instead of going through a null pointer.
const ValueTable& Values(const std::shared_ptr<const ValueTable>& table) {
    static const ValueTable empty;
    return table ? *table : empty;
}
}  // namespace

Human::Human() = default;
Human::~Human() = default;

// ---- animation controller ----

std::string_view Human::ClipName(AnimeClipName clipName) { return EnumName(clipName); }

engine::Animator* Human::HumanAnime() const { return humanAnime.Get(); }

void Human::Play(AnimeClipName clipName, int layer, float time) { Common::Play(humanAnime.Get(), clipName, layer, time); }

void Human::SetLayerWeight(int layer, float weight) { Common::SetLayerWeight(humanAnime.Get(), layer, weight); }

// False when there is no animator, so code that chooses by clip falls through to its last case.
bool Human::IsName(int layer, AnimeClipName clipName) const {
    engine::Animator* a = humanAnime.Get();
    return a && a->IsName(layer, ClipName(clipName));
}

void Human::HumanAnimeSpeedCtrl(float speed) {
    if (engine::Animator* a = humanAnime.Get()) a->SetSpeed(speed);
}

// ---- parameters ----

namespace {
void SetParameter(engine::Animator* a, P parameter, bool value) {
    if (a) a->SetBool(EnumName(parameter), value);
}
}  // namespace

void Human::IsEnd(bool value) { SetParameter(humanAnime.Get(), P::IsEnd, value); }
void Human::IsRelease(bool value) {
    SetParameter(humanAnime.Get(), P::IsRelease, value);
    // Kept beside the animator's parameter because PlayEndAnime asks for it later.
    released = value;
}
void Human::IsSuperShow(bool value) { SetParameter(humanAnime.Get(), P::IsSuperShow, value); }
void Human::IsSuperShowPro(bool value) { SetParameter(humanAnime.Get(), P::IsSuperShowPro, value); }
void Human::IsSuperHit(bool value) { SetParameter(humanAnime.Get(), P::IsSuperHit, value); }

// Goes through the setters, so the released copy is cleared together with the animator's
// parameter.
void Human::ResetAnimeBool() {
    IsRelease(false);
    IsEnd(false);
    IsSuperShow(false);
    IsSuperShowPro(false);
    IsSuperHit(false);
}

void Human::PlayIdleAnime() {
    Play(A::Style1Idle, 0, 0);
    Play(A::HitIdle, 1, 0);
    Play(A::Emoji_Idle1, 2, 0);
}

// ---- states ----

void Human::SetState(eHuman state) {
    // A new object is made on every call, even for the state already set, so no data carries over
    // from one strike to the next.
    std::shared_ptr<AnimeState> next;
    switch (state) {
        case eHuman::None: next = std::make_shared<AnimeState>(this); break;
        case eHuman::Normal: next = std::make_shared<Nomal>(this); break;
        case eHuman::SuperShow: next = std::make_shared<sudsy::SuperShow>(this); break;
        case eHuman::Mad: next = std::make_shared<Mad>(this); break;
        case eHuman::SuperMad: next = std::make_shared<SuperMad>(this); break;
        case eHuman::SuperHitWithEye: next = std::make_shared<SuperHitWithEye>(this); break;
        // The qualifier is needed because Human has a method named SuperHit that hides the class.
        case eHuman::SuperHit: next = std::make_shared<sudsy::SuperHit>(this); break;
        case eHuman::Release: next = std::make_shared<Release>(this); break;
        case eHuman::AnimeFail: next = std::make_shared<AnimeFail>(this); break;
        // An unknown value leaves the current state in place.
        default: return;
    }
    animeStateContext.SetState(std::move(next));
}

// ---- the attack schedule ----

void Human::ScheduleRepeat(float firstDelay) {
    // The name doubles as the loaded mark: it stays empty until SetTables fills it.
    if (playAnime.empty()) return;  // the tables have not loaded yet
    // HitTime is handed over as the interval here, so callers set it first.
    InvokeRepeating(playAnime, firstDelay, HitTime);
}

void Human::RepeatAnimate() {
    if (!TablesLoaded()) {
        // A play that starts before the tables are in: attack once they are.
        repeatWhenLoaded_ = true;
        return;
    }
    // Outdates the delayed counts and next cycles of the play before.
    ++playEpoch_;
    // Has to run before IdleHitTime is copied, or the new cycle would keep the old pace.
    RandomNumber();
    HitTime = IdleHitTime;
    const ValueTable& v = Values(valueTable);
    // The first strike has its own range. With 2 s drawn here and an interval of 3.5 s, strikes
    // fall at 2, 5.5 and 9 s unless IdleTimeChange reschedules them.
    const float DelayStartTime = Common::GetRandom(v.IdleTimeMin(), v.IdleTimeMax());
    ScheduleRepeat(DelayStartTime);
    engine::LogInfo(fmt::format("DelayStartTime: {0}", DelayStartTime));
}

void Human::PlayAnime() {
    // Added before counting, so the count passed on includes this strike.
    PlayTimesList.push_back(1);
    AnimateControl(PlayTimesCount());
}

// Maps the count to a state. With HitTimes 3 and Hit2Times 2, counts 1 and 2 are Normal, 3 is
// SuperShow, 4 is Mad, 5 is SuperHit and 6 is Release. When isChangeHit is set, Hit3Times takes
// the place of Hit2Times and the red states that of Mad and SuperHit.
void Human::AnimateControl(int count) {
    HumanAnimeSpeedCtrl(1);
    const int c = HitTimes, a = Hit2Times, b = Hit3Times;
    if (count < c) SetState(eHuman::Normal);
    if (count == c) SetState(eHuman::SuperShow);
    if (count <= c) return;
    const bool red = isChangeHit;
    // Set on every count past HitTimes, also when SuperHit or Release replaces it further down in
    // the same call.
    SetState(red ? eHuman::SuperMad : eHuman::Mad);
    const int phase = red ? b : a;
    if (count == c + phase) SetState(red ? eHuman::SuperHitWithEye : eHuman::SuperHit);
    if (count == c + phase + 1) {
        SetState(eHuman::Release);
        engine::Ref<Human> self(this);
        // Captured so that a play started within the 1.5 s does not get a second cycle from this
        // one.
        const int epoch = playEpoch_;
        Common::Delay(1.5f, [self, epoch] {
            if (Human* h = self.Get(); h && h->playEpoch_ == epoch) h->NextCycle();
        });
        // The next cycle counts from the beginning again.
        PlayTimesListClear();
    }
}

// Raises the count without choosing a state; DlayAnimateControlTime can act on it afterwards.
void Human::AddPlayTime() { PlayTimesList.push_back(1); }

void Human::PlayTimesListClear() { PlayTimesList.clear(); }

void Human::DlayAnimateControlTime(float delayTime) {
    engine::Ref<Human> self(this);
    const int epoch = playEpoch_;
    Common::Delay(delayTime, [self, epoch] {
        // A play left (main screen, retry, loss) or started anew since: the late count would
        // strike outside its cycle.
        Human* h = self.Get();
        if (!h || h->playEpoch_ != epoch || !h->InPlay()) return;
        // The count is read when the delay ends, so strikes added in the meantime are included.
        h->AnimateControl(h->PlayTimesCount());
    });
}

// Goes on only while blood is left and the stage is in play; otherwise it cancels what is
// scheduled. It leaves playEpoch_ alone, since a new cycle belongs to the same play.
void Human::NextCycle() {
    if (PlayBlood() <= 0 || !InPlay()) {
        CancelInvoke();
        return;
    }
    RandomNumber();
    HitTime = IdleHitTime;
    ScheduleRepeat(1.5f);
}

bool Human::InPlay() const {
    // A human without a stage manager counts as in play, and PlayBlood gives it the starting
    // blood, so the cycles run without a stage.
    return !stageMgr || stageMgr->IsNow(eStageState::GamePlay) || stageMgr->IsNow(eStageState::ContinuePlay);
}

int Human::PlayBlood() const { return stageMgr ? stageMgr->Scoring().Blood() : Scoring::SetBlood; }

// Draws all numbers of a cycle together. AnimateControl tests the counts for equality, so
// redrawing them in mid-cycle could step over SuperShow or Release. The fixed parts 1, 0.75 and
// 0.5 are floors under the gaps: a draw of 0.5 in each range gives 1.5, 1.25 and 1 s.
void Human::RandomNumber() {
    const ValueTable& v = Values(valueTable);
    IdleHitTime = Common::GetRandom(v.IdleHitTimeMin(), v.IdleHitTimeMax()) + 1.0f;
    IdleHit2Time = Common::GetRandom(v.IdleHit2TimeMin(), v.IdleHit2TimeMax()) + 0.75f;
    IdleHit3Time = Common::GetRandom(v.IdleHit3TimeMin(), v.IdleHit3TimeMax()) + 0.5f;
    HitTimes = Common::GetRandom(v.HitTimesMin(), v.HitTimesMax());
    Hit2Times = Common::GetRandom(v.Hit2TimesMin(), v.Hit2TimesMax());
    Hit3Times = Common::GetRandom(v.Hit3TimesMin(), v.Hit3TimesMax());
}

// Sets the gap to the next strike by the idle style on layer 0. During any other clip the running
// schedule is kept.
void Human::IdleTimeChange() {
    if (IsName(0, A::Style1Idle)) HitTime = IdleHitTime;
    else if (IsName(0, A::Style2Idle)) HitTime = IdleHit2Time;
    else if (IsName(0, A::Style3Idle)) HitTime = IdleHit3Time;
    else return;
    CancelInvoke();
    // A single call replaces the repeating one, so the strike after it needs another call here or
    // a new ScheduleRepeat.
    if (!playAnime.empty()) Invoke(playAnime, HitTime);
}

float Human::IdleSuperRandom() const {
    const ValueTable& v = Values(valueTable);
    return Common::GetRandom(v.IdleSuperHitMin(), v.IdleSuperHitMax());
}

float Human::IdleSuperHitWithEyeRandom() const {
    const ValueTable& v = Values(valueTable);
    return Common::GetRandom(v.IdleSuperHitWithEyeMin(), v.IdleSuperHitWithEyeMax());
}

void Human::SuperShowTurn() {
    const std::string drawn = Common::GetSystemRandomElement(Probability);
    // A drawn name that is no clip becomes None and so counts as a change; only SuperShow itself
    // leaves the flag false.
    const AnimeClipName clip = EnumParse<AnimeClipName>(drawn).value_or(A::None);
    isChangeSuperShow = clip != A::SuperShow;
}

void Human::CancleRepeatAnimate() {
    // Without this, tables arriving after the cancel would still start the attack.
    repeatWhenLoaded_ = false;
    CancelInvoke();
}

void Human::PlayEndAnime() {
    // The wait before the shower sound depends on how the play ends: 0.1 s from Style1Idle and
    // 0.15 s from Style2Idle. From elsewhere it is 0.5 s before the release, 1.2 s during
    // StyleRelease and 2 s after it.
    float delay = 0.1f;
    if (IsName(0, A::Style1Idle)) {
        IsEnd(true);
    } else {
        IsEnd(true);
        const char* line;
        if (IsName(0, A::Style2Idle)) delay = 0.15f, line = "HITPLAYSOUND_1";
        else if (!released) delay = 0.5f, line = "HITPLAYSOUND_3";
        else if (IsName(0, A::StyleRelease)) delay = 1.2f, line = "HITPLAYSOUND_2";
        else delay = 2.0f, line = "HITPLAYSOUND_2.5";
        engine::LogInfo(line);
    }
    // Captures nothing, so the sound comes even if this human is gone by then.
    Common::Delay(delay, [] { MusicSystem::Instance().PlaySound(SoundName::Showerhead); });
    // Stops the scheduled strikes. A NextCycle still waiting after a release is not stopped here;
    // it checks blood and stage itself.
    CancelInvoke();
    Play(A::HitIdle, 1, 0);
    BlueStarShow(false);
    RedStarShow(false);
}

// Puts the left arm's parts back to their stored places and angles. Each part is optional, and a
// missing one is skipped.
void Human::SetLeftHandBack() {
    if (engine::Node* n = leftHand.Get()) n->SetLocalPosition(leftHandInitPos);
    if (engine::Node* n = leftSleeve.Get()) {
        n->SetLocalPosition(leftSleeveInitPos);
        n->SetLocalScale({1, 1, 1});
        n->SetLocalRotation(0);
    }
    if (engine::Node* n = leftArm.Get()) n->SetLocalPosition(leftArmInitPos);
    if (engine::Node* n = leftForearm.Get()) {
        n->SetLocalPosition(leftForearmInitPos);
        n->SetLocalRotation(0);
    }
    // Hidden by alpha alone, so the colours themselves are kept.
    for (auto* r : {bubbleEffect_1.Get(), bubbleEffect_2.Get(), EffectLine.Get()})
        if (r) r->SetColor(Common::SetColorAlpha(r->GetColor(), 0));
    if (engine::Node* n = hand_Left_Sleeve.Get()) n->SetActive(false);
    if (engine::Node* n = hand_Left.Get()) n->SetActive(true);
    if (engine::Node* n = hand_LeftGroup.Get()) n->SetActive(true);
}

void Human::BlueStarShow(bool value) {
    if (engine::Node* n = blueStar.Get()) n->SetActive(value);
}

void Human::RedStarShow(bool value) {
    if (engine::Node* n = redStar.Get()) n->SetActive(value);
}

void Human::RecoverParticle() {
    if (Particle* p = particle.Get()) PoolSystem::Instance().Recover(&p->GetNode());
}

void Human::PlayMadSound() {
    MusicSystem& m = MusicSystem::Instance();
    m.PlaySoundLoop(std::string(EnumName(SoundName::Mad)));
    m.SetSoundLoopVolume(0.5f);
    m.SetLoopSoundMute(false);
}

// Two loops sound together: one of the super mad sounds on the first and Mad on the second, where
// PlayMadSound uses just the first.
void Human::PlaySuperMadSound() {
    MusicSystem& m = MusicSystem::Instance();
    const auto which = static_cast<SuperMadSoundName>(Common::GetRandom(0, 2));
    m.PlaySoundLoop(std::string(EnumName(which)));
    m.PlaySoundLoop_2(std::string(EnumName(SoundName::Mad)));
    m.SetSoundLoopVolume(0.5f);
    m.SetLoopSoundMute(false);
}

void Human::PlayWaveSound() { MusicSystem::Instance().PlayWaveSound(std::string(EnumName(SoundName::SuperHitWave))); }

// ---- operations for clips and bindings ----

void Human::NormalHit() {
    // A second way to pace strikes, beside the invoke schedule: the gap is drawn anew for every
    // strike, and the loop runs until its handle is disposed, as StopHit does.
    hitDisposable = StartRoutine([this]() -> engine::Task<void> {
        for (;;) {
            const ValueTable& v = Values(valueTable);
            HitTime = Common::GetRandom(v.IdleHitTimeMin(), v.IdleHitTimeMax()) + 1.0f;
            PlayAnime();
            // HitTime is read after PlayAnime, so a change made to it during the strike applies to
            // this wait.
            co_await engine::WaitSeconds(HitTime);
        }
    });
}

// The same loop as NormalHit, with the second range and a floor of 0.75 s.
void Human::SuperHit() {
    hitDisposable = StartRoutine([this]() -> engine::Task<void> {
        for (;;) {
            const ValueTable& v = Values(valueTable);
            HitTime = Common::GetRandom(v.IdleHit2TimeMin(), v.IdleHit2TimeMax()) + 0.75f;
            PlayAnime();
            co_await engine::WaitSeconds(HitTime);
        }
    });
}

// The same loop again, with the third range and a floor of 0.5 s.
void Human::SuperProHit() {
    hitDisposable = StartRoutine([this]() -> engine::Task<void> {
        for (;;) {
            const ValueTable& v = Values(valueTable);
            HitTime = Common::GetRandom(v.IdleHit3TimeMin(), v.IdleHit3TimeMax()) + 0.5f;
            PlayAnime();
            co_await engine::WaitSeconds(HitTime);
        }
    });
}

void Human::DelayFirstHit() {
    const ValueTable& v = Values(valueTable);
    const float DelayStartTime = Common::GetRandom(v.IdleTimeMin(), v.IdleTimeMax());
    engine::Ref<Human> self(this);
    // The handle is kept so that StopHit can also cancel a first strike that has not come yet.
    delayDisposable = Common::Delay(DelayStartTime, [self] {
        if (Human* h = self.Get()) h->NormalHit();
    });
}

void Human::StopHit() {
    hitDisposable.Dispose();
    delayDisposable.Dispose();
    hitDisposable = {};
    delayDisposable = {};
}

// Draws nothing: the strikes follow at whatever HitTime holds now.
void Human::PlayNormalRandom() { ScheduleRepeat(0.1f); }

// Changes the stored gap only; HitTime takes it over when IdleTimeChange next runs during
// Style1Idle.
void Human::RandomIdleHitTime() {
    const ValueTable& v = Values(valueTable);
    IdleHitTime = Common::GetRandom(v.IdleHitTimeMin(), v.IdleHitTimeMax()) + 1.0f;
}

// ---- tables, dispatch, lifecycle ----

void Human::SetTables(std::shared_ptr<const ValueTable> values, std::shared_ptr<const ProbabilityTable> probabilities) {
    valueTable = std::move(values);
    probabilityTable = std::move(probabilities);
    Probability = probabilityTable ? probabilityTable->Probabilitys() : engine::OrderedMap<std::string, int32_t>{};
    // Filled in after the tables, since a non-empty name lets ScheduleRepeat go ahead.
    playAnime = std::string(EnumName(eFunctionName::PlayAnime));
    if (repeatWhenLoaded_) {
        // Cleared before the call, because RepeatAnimate raises it again if the tables still do
        // not count as loaded.
        repeatWhenLoaded_ = false;
        RepeatAnimate();
    }
}

void Human::FixedUpdateDo() {
    // There is no state to update before the first SetState.
    if (animeStateContext.State()) animeStateContext.StateUpdate();
}

void Human::Awake() {
    // Must be the same name that SetTables stores in playAnime, because the invokes find the
    // operation by it.
    RegisterOperation(std::string(EnumName(eFunctionName::PlayAnime)), [this] { PlayAnime(); });
    // Clips may call these through animation events.
    RegisterOperation("NormalHit", [this] { NormalHit(); });
    RegisterOperation("SuperHit", [this] { SuperHit(); });
    RegisterOperation("SuperProHit", [this] { SuperProHit(); });
    RegisterOperation("DelayFirstHit", [this] { DelayFirstHit(); });
    RegisterOperation("StopHit", [this] { StopHit(); });
}

void Human::Start() {
    humanAnime = GetNode().GetComponent<engine::Animator>();
    // Only a warning: the animation helpers accept a missing animator, and the schedule runs on
    // without it.
    if (!humanAnime) engine::LogWarning(fmt::format("Human '{}' has no Animator on its node", GetNode().Name()));
    if (!TablesLoaded()) {
        StartRoutine([this]() -> engine::Task<void> {
            auto values = co_await ResourceStation::LoadJson<ValueTable>();
            auto probabilities = co_await ResourceStation::LoadJson<ProbabilityTable>();
            SetTables(std::move(values), std::move(probabilities));
        });
    }
    UpdateSystem::Instance().AddToList(this);
    registered_ = true;
}

void Human::OnDestroy() {
    // A human destroyed before Start was not added to the list, and at shutdown the update system
    // may already be gone.
    if (registered_ && UpdateSystem::HasInstance()) UpdateSystem::Instance().RemoveFormList(this);
}

}  // namespace sudsy
