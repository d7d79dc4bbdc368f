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
    engine::Ref<Human> ref(human);
    Common::Delay(seconds, [ref, action] {
        if (Human* h = ref.Get()) action(*h);
    });
}
}  // namespace

void Nomal::StateStart() {
    Human* h = humanCtrl();
    h->SetLayerWeight(2, 1);
    h->SetLayerWeight(1, 1);
    h->Play(A::Hit, 1, 0);
    h->Play(A::Style1Idle, 0, 0);
    h->Play(A::Emoji_Idle1, 2, 0);
    h->ResetAnimeBool();
}

void SuperShow::StateStart() {
    Human* h = humanCtrl();
    h->SuperShowTurn();
    if (!h->IsChangeSuperShow()) {
        h->IsSuperShow(true);
        h->IsSuperShowPro(false);
        h->ChangeHit(false);
        Later(h, delayMadTime, [](Human& x) { x.PlayMadSound(); });
        h->BlueStarShow(true);
    } else {
        h->IsSuperShow(false);
        h->IsSuperShowPro(true);
        h->ChangeHit(true);
        Later(h, delayMadTime, [](Human& x) { x.PlaySuperMadSound(); });
        h->RedStarShow(true);
    }
    Later(h, delayShowTime, [](Human&) { MusicSystem::Instance().PlaySound(SoundName::SuperShow); });
    h->SetLayerWeight(2, 0);
}

void SuperShow::StateEnd() {
    Human* h = humanCtrl();
    h->IsSuperShow(false);
    h->IsSuperShowPro(false);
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
    h->CancleRepeatAnimate();
    h->SetLayerWeight(1, 1);
    h->SetLayerWeight(2, 1);
    h->Play(A::HitSuperShow, 1, 0);
    h->Play(A::Style2Idle, 0, 0);
    h->Play(A::Emoji_Idle2, 2, 0);
    h->AddPlayTime();
    Later(h, h->IdleSuperRandom(), [](Human& x) {
        x.IsSuperHit(true);
        x.PlayWaveSound();
        x.DlayAnimateControlTime(Common::SUPERHITOVERTIME);
    });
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
    Later(h, h->IdleSuperHitWithEyeRandom(), [](Human& x) {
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
    MusicSystem::Instance().SetLoopSoundMute(true);
}

void AnimeFail::StateStart() {
    Human* h = humanCtrl();
    h->PlayEndAnime();
    MusicSystem::Instance().SetLoopSoundMute(true);
    h->SetLayerWeight(2, 0);
}

}  // namespace sudsy
