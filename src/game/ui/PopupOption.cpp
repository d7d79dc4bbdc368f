/*
 * Shows the music and sound switches and acts on their taps. Each switch inverts the stored mute
 * preference through the music system, then picks its picture by reading that preference again, so
 * the picture follows what was stored and not a copy kept here. Opening the popup reads both
 * preferences afresh.
 */
#include "game/ui/PopupOption.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/MusicSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/ui/UIStation.h"

namespace sudsy {

namespace {

void PutSprite(engine::Image* image, const std::vector<std::shared_ptr<const engine::Sprite>>& sprites, bool muted) {
    // Slot 0 holds the picture for playing and slot 1 the one for muted. Both lists start with two
    // null entries, so a slot left unfilled keeps the image as it is.
    const size_t index = muted ? 1 : 0;
    if (image && index < sprites.size() && sprites[index]) image->SetSprite(sprites[index]);
}

}  // namespace

std::string PopupOption::RATE_URL() {
    return fmt::format("market://details?id={0}", engine::Engine::Current().Service<engine::Device>().PackageId());
}

void PopupOption::PopShow(const std::vector<std::any>&) { UIStation::Show<PopupOption>(); }

void PopupOption::Start() {
    engine::Ref<PopupOption> self(this);
    // The handlers hold a Ref and test it, so a click that arrives after the popup is destroyed
    // does nothing. Each Start adds handlers; a second one would make a tap switch twice and end
    // where it began.
    if (engine::Button* b = BGMButton.Get()) b->onClick.Add([self] {
        if (self) self->SwitchBGMMute(self->BGM ? &self->BGM->GetNode() : nullptr);
    });
    if (engine::Button* b = SoundButton.Get()) b->onClick.Add([self] {
        if (self) self->SwitchSoundMute(self->Sound ? &self->Sound->GetNode() : nullptr);
    });
    if (engine::Button* b = ButtonRateUs.Get()) b->onClick.Add([self] {
        if (self) self->RateUs();
    });
    if (engine::Button* b = ButtonClose.Get()) b->onClick.Add([self] {
        if (self) self->Close();
    });
}

void PopupOption::Show() {
    GUIBase::Show();
    ShowPopupScale(popupGroup.Get());
    SetBGMSprite();
    SetSoundSprite();
}

void PopupOption::Hide() {
    GUIBase::Hide();
    // The action is removed on every way of hiding, not just on the close button. The instance
    // test keeps a hide without a UIStation from reaching for one.
    if (UIStation::HasInstance()) UIStation::Instance().RemoveAction(eUI::Option);
}

void PopupOption::SetBGMSprite() { PutSprite(BGM.Get(), SpriteBGM, PlayerPrefsSystem::IsMuteBGM()); }

void PopupOption::SetSoundSprite() { PutSprite(Sound.Get(), SpriteSound, PlayerPrefsSystem::IsMuteSound()); }

void PopupOption::SwitchBGMMute(engine::Node*) {
    MusicSystem& music = MusicSystem::Instance();
    music.SetBGMMute(!PlayerPrefsSystem::IsMuteBGM());
    music.PlaySound(SoundName::ButtonYes);
    SetBGMSprite();
}

// The confirmation comes after the switch, so muting is silent and unmuting is heard.
void PopupOption::SwitchSoundMute(engine::Node*) {
    MusicSystem& music = MusicSystem::Instance();
    music.SetSoundMute(!PlayerPrefsSystem::IsMuteSound());
    music.PlaySound(SoundName::ButtonYes);
    SetSoundSprite();
    // True is passed whichever way the switch went: turning sound on again does not bring the loop
    // back while the popup is open.
    music.SetLoopSoundMute(true);
}

// The popup stays open; the store's answer is not ours to see.
void PopupOption::RateUs() {
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
    engine::Engine::Current().Service<engine::Device>().OpenURL(RATE_URL());
}

void PopupOption::Close() {
    MusicSystem::Instance().PlaySound(SoundName::ButtonNo);
    Hide();
}

}  // namespace sudsy
