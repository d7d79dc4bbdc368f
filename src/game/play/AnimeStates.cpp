/*
 * Carries out the human's attack phases at the moment each one starts. A state sets the animation
 * layers' weights, starts clips or sets flags on the human, and leaves later sounds and the super
 * strikes to delayed callbacks. Across the strikes, layer 0 takes the Style clip, layer 1 the Hit
 * clip and layer 2 the Emoji clip. The AnimeState members at the top just pass calls on to the
 * human, so the states use either route.
 */
#include "game/play/AnimeStates.h"

#include "engine/core/Object.h"
#include "game/audio/MusicSystem.h"
#include "game/play/Human.h"
#include "game/util/Common.h"

namespace sudsy {

namespace {
using A = AnimeClipName;

// A one-shot delay on the human that does nothing once the human is gone.
void Later(Human* human, float seconds, void (*action)(Human&)) {
    // The callback holds a Ref instead of the raw pointer, which could dangle by the time it runs.
    // It checks that the human exists, not which state it is in.
    engine::Ref<Human> ref(human);
    Common::Delay(seconds, [ref, action] {
        if (Human* h = ref.Get()) action(*h);
    });
}
}  // namespace

// ---- the base's forwarding members ----

std::string_view AnimeState::ClipName(AnimeClipName clipName) const { return Human::ClipName(clipName); }
// This and the forwarders below use humanCtrl() without a null test, so a state needs a living
// human as its owner.
void AnimeState::Play(AnimeClipName clipName, int layer, float time) const { humanCtrl()->Play(clipName, layer, time); }
void AnimeState::SetLayerWeight(int layer, float weight) const { humanCtrl()->SetLayerWeight(layer, weight); }
void AnimeState::IsEnd(bool value) const { humanCtrl()->IsEnd(value); }
void AnimeState::IsRelease(bool value) const { humanCtrl()->IsRelease(value); }
void AnimeState::ResetAnimeBool() const { humanCtrl()->ResetAnimeBool(); }
void AnimeState::IsSuperShow(bool value) const { humanCtrl()->IsSuperShow(value); }
void AnimeState::IsSuperShowPro(bool value) const { humanCtrl()->IsSuperShowPro(value); }
void AnimeState::IsSuperHit(bool value) const { humanCtrl()->IsSuperHit(value); }
void AnimeState::SuperShowTurn() const { humanCtrl()->SuperShowTurn(); }
void AnimeState::RandomNumber() const { humanCtrl()->RandomNumber(); }
void AnimeState::IdleTimeChange() const { humanCtrl()->IdleTimeChange(); }
bool AnimeState::IsChangeSuperShow() const { return humanCtrl()->IsChangeSuperShow(); }
void AnimeState::ChangeHit(bool active) const { humanCtrl()->ChangeHit(active); }
float AnimeState::IdleSuperRandom() const { return humanCtrl()->IdleSuperRandom(); }
float AnimeState::IdleSuperWithEyeRandom() const { return humanCtrl()->IdleSuperHitWithEyeRandom(); }

// ---- the states ----

void Nomal::StateStart() {
    // Layer 2 must be raised again here, because SuperShow, Release and AnimeFail set its weight
    // to 0.
    SetLayerWeight(2, 1);
    SetLayerWeight(1, 1);
    Play(A::Hit, 1, 0);
    Play(A::Style1Idle, 0, 0);
    Play(A::Emoji_Idle1, 2, 0);
    ResetAnimeBool();
}

void SuperShow::StateStart() {
    Human* h = humanCtrl();
    // The turn comes before the question, so IsChangeSuperShow answers for the state after this
    // turn.
    SuperShowTurn();
    // False takes the blue branch and true the red. Both flags are written in each branch, so they
    // never stay set together.
    if (!IsChangeSuperShow()) {
        IsSuperShow(true);
        IsSuperShowPro(false);
        ChangeHit(false);
        Later(h, delayMadTime, [](Human& x) { x.PlayMadSound(); });
        h->BlueStarShow(true);
    } else {
        IsSuperShow(false);
        IsSuperShowPro(true);
        ChangeHit(true);
        Later(h, delayMadTime, [](Human& x) { x.PlaySuperMadSound(); });
        h->RedStarShow(true);
    }
    // Scheduled last but heard first: this sound waits 0.5 s, the mad sound 0.7 s. It goes through
    // Later so that it is skipped once the human is gone.
    Later(h, delayShowTime, [](Human&) { MusicSystem::Instance().PlaySound(SoundName::SuperShow); });
    SetLayerWeight(2, 0);
}

// Clears both flags whichever branch was taken, so neither outlasts the show.
void SuperShow::StateEnd() {
    IsSuperShow(false);
    IsSuperShowPro(false);
}

void Mad::StateStart() {
    Human* h = humanCtrl();
    h->IdleTimeChange();
    h->SetLayerWeight(1, 1);
    h->SetLayerWeight(2, 1);
    h->Play(A::Hit_15, 1, 0);
    h->Play(A::Style2Idle, 0, 0);
    h->Play(A::Emoji_Idle2, 2, 0);
}

// Same steps as Mad, but with the red branch's clips on layers 0 and 1; the emoji clip is shared.
void SuperMad::StateStart() {
    Human* h = humanCtrl();
    h->IdleTimeChange();
    h->SetLayerWeight(2, 1);
    h->SetLayerWeight(1, 1);
    h->Play(A::Hit_2, 1, 0);
    h->Play(A::Style3Idle, 0, 0);
    h->Play(A::Emoji_Idle2, 2, 0);
}

void SuperHit::StateStart() {
    Human* h = humanCtrl();
    // The repeat is cancelled before the super strike's clips start; the delayed step below sets
    // the next control time instead.
    h->CancleRepeatAnimate();
    h->SetLayerWeight(1, 1);
    h->SetLayerWeight(2, 1);
    h->Play(A::HitSuperShow, 1, 0);
    h->Play(A::Style2Idle, 0, 0);
    h->Play(A::Emoji_Idle2, 2, 0);
    h->AddPlayTime();
    // The random wait is drawn now, once. The callback is a plain function pointer and cannot
    // capture, so it works only through the Human it is given.
    Later(h, IdleSuperRandom(), [](Human& x) {
        x.IsSuperHit(true);
        x.PlayWaveSound();
        x.DlayAnimateControlTime(Common::SUPERHITOVERTIME);
    });
    // Runs at once, not in the callback, so the volume is set before the delayed PlayWaveSound.
    MusicSystem::Instance().SetWaveSoundVolume(1);
}

void SuperHitWithEye::StateStart() {
    Human* h = humanCtrl();
    h->CancleRepeatAnimate();
    h->SetLayerWeight(1, 1);
    h->SetLayerWeight(2, 1);
    h->Play(A::HitSuperShowWithEye, 1, 0);
    h->Play(A::Style3Idle, 0, 0);
    h->Play(A::Emoji_Idle2, 2, 0);
    Later(h, 0.4f, [](Human&) { MusicSystem::Instance().PlaySound(SoundName::SuperShowProWithEye); });
    h->AddPlayTime();
    // Follows SuperHit's pattern with its own random range and its own overtime constant.
    Later(h, IdleSuperWithEyeRandom(), [](Human& x) {
        x.IsSuperHit(true);
        x.PlayWaveSound();
        x.DlayAnimateControlTime(Common::SUPERHITWITHEYEOVERTIME);
    });
    MusicSystem::Instance().SetWaveSoundVolume(1);
}

void Release::StateStart() {
    Human* h = humanCtrl();
    h->SetLayerWeight(1, 1);
    h->SetLayerWeight(2, 0);
    h->Play(A::HitIdle, 1, 0);
    h->IsRelease(true);
    h->CancleRepeatAnimate();
    // No state in this file turns the loop sound back on.
    MusicSystem::Instance().SetLoopSoundMute(true);
}

void AnimeFail::StateStart() {
    Human* h = humanCtrl();
    h->PlayEndAnime();
    MusicSystem::Instance().SetLoopSoundMute(true);
    // Takes the emoji layer out of the picture, as Release does.
    h->SetLayerWeight(2, 0);
}

}  // namespace sudsy
