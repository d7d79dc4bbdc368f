/*
 * Asks for a rating and leaves by one of two ways: at once on close, or a quarter second after the
 * rate button has stored the answer and opened the store page. The pending hide is kept in
 * waitToHide_, which is disposed on each hide and on destruction, so it belongs to one opening
 * only.
 */
#include "game/ui/PopupRate.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "game/audio/MusicSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/play/AnimeClipName.h"
#include "game/ui/PopupOption.h"
#include "game/ui/UIStation.h"
#include "game/util/Common.h"

namespace sudsy {

std::string PopupRate::RATE_URL() { return PopupOption::RATE_URL(); }

void PopupRate::PopShow(const std::vector<std::any>&) { UIStation::Show<PopupRate>(); }

void PopupRate::Start() {
    engine::Ref<PopupRate> self(this);
    if (engine::Button* b = rate.Get()) b->onClick.Add([self] {
        if (self) self->RateUs();
    });
    if (engine::Button* b = close.Get()) b->onClick.Add([self] {
        if (self) self->Close();
    });
}

void PopupRate::Show() {
    GUIBase::Show();
    MusicSystem::Instance().PlaySound(SoundName::Fuse);
    ShowPopupScale(RectTransScaleGroup.Get());
    PlayAnime();
}

void PopupRate::Hide() {
    // A hide still pending from this opening must not survive it, or it would close the popup
    // again just after a quick reopening.
    waitToHide_.Dispose();
    GUIBase::Hide();
    if (UIStation::HasInstance()) UIStation::Instance().RemoveAction(eUI::Rate);
}

void PopupRate::PlayAnime() {
    if (engine::Animator* a = star.Get()) Common::Play(a, AnimeClipName::RateStar, 0, 0.0f);
}

// The store's answer is not observed: the popup goes away regardless.
void PopupRate::RateUs() {
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
    // Stored before the store page opens, so the answer is already set when the player leaves the
    // game.
    PlayerPrefsSystem::SetIsRate(true);
    engine::Engine::Current().Service<engine::Device>().OpenURL(RATE_URL());
    WaitToHide();
}

void PopupRate::WaitToHide() {
    // A second press restarts the quarter second and leaves one pending hide instead of two.
    waitToHide_.Dispose();
    engine::Ref<PopupRate> self(this);
    waitToHide_ = Common::Delay(0.25f, [self] {
        if (self && self->IsOpen()) self->Hide();
    });
}

void PopupRate::Close() {
    MusicSystem::Instance().PlaySound(SoundName::ButtonNo);
    Hide();
}

}  // namespace sudsy
