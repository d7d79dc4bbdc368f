/*
 * Offers three ways out of a pause and puts the sound into the state each one needs. Opening mutes
 * the looping sound. Resuming decides from the human's current animation whether the loop may be
 * heard again, then sets time running and tells the stage; the other two exits move the stage to a
 * new state, clear it and keep the loop muted.
 */
#include "game/ui/PopupPause.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/audio/MusicSystem.h"
#include "game/core/GameSystem.h"
#include "game/play/Cat.h"
#include "game/play/Human.h"
#include "game/stage/StageManager.h"

namespace sudsy {

namespace {
void SetTimeScale(float scale) { engine::Engine::Current().time().SetTimeScale(scale); }

// Ties a button to a member function of the popup. A button that is not set is skipped, and a
// click after the popup is gone finds an empty Ref and calls nothing.
template <class Fn>
void Bind(engine::Button* button, PopupPause* popup, Fn handler) {
    if (!button) return;
    engine::Ref<PopupPause> self(popup);
    button->onClick.Add([self, handler] {
        if (PopupPause* p = self.Get()) (p->*handler)();
    });
}
}  // namespace

void PopupPause::Start() {
    Bind(close.Get(), this, &PopupPause::Close);
    Bind(backMain.Get(), this, &PopupPause::BackMain);
    Bind(tryAgain.Get(), this, &PopupPause::TryAgain);
}

void PopupPause::Show() {
    GUIBase::Show();
    MusicSystem::Instance().SetLoopSoundMute(true);
}

void PopupPause::Hide() { GUIBase::Hide(); }

void PopupPause::Close() {
    Hide();
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
    BackGameSound();
    // Time runs again before the stage is told, so whatever the stage starts in answer does not
    // begin at the paused scale.
    SetTimeScale(1);
    // A play that lost its last blood while paused goes on to its loss now.
    if (GameSystem::HasInstance()) GameSystem::StageMgr().OnPauseClosed();
}

// Has three outcomes: without a human, or in an animation outside the four below, the loop is
// muted; in one of the four before the release, it is unmuted; in one of the four after the
// release, it is left as it was, which is muted since Show.
void PopupPause::BackGameSound() {
    Human* human = GameSystem::HasInstance() ? GameSystem::StageMgr().GetHuman() : nullptr;
    auto& music = MusicSystem::Instance();
    if (!human) {
        music.SetLoopSoundMute(true);
        return;
    }
    const bool windingUp = human->IsName(0, AnimeClipName::Style2Idle) || human->IsName(0, AnimeClipName::Style3Idle) ||
                           human->IsName(0, AnimeClipName::SuperShow) || human->IsName(0, AnimeClipName::SuperShowPro);
    if (!windingUp) music.SetLoopSoundMute(true);
    else if (!human->Released()) music.SetLoopSoundMute(false);
}

// The state changes before the stage is cleared, and the loop is muted after the button sound is
// started. Without a GameSystem only the sound part is done.
void PopupPause::BackMain() {
    Hide();
    auto& music = MusicSystem::Instance();
    if (GameSystem::HasInstance()) {
        StageManager& stage = GameSystem::StageMgr();
        stage.SetState(eStageState::MainUI);
        if (Human* human = stage.GetHuman()) human->SetLeftHandBack();
        if (Cat* cat = stage.GetCat()) cat->HideAllResultHit();
        stage.Clear();
        music.PlaySound(SoundName::ButtonYes);
        music.SetLoopSoundMute(true);
        // The human is asked for again after Clear, so no pointer from before it is reused.
        if (Human* human = stage.GetHuman()) human->CancleRepeatAnimate();
    } else {
        music.PlaySound(SoundName::ButtonYes);
        music.SetLoopSoundMute(true);
    }
    // The wave sound is separate from the loop and has to be silenced by its own volume.
    music.SetWaveSoundVolume(0);
}

void PopupPause::TryAgain() {
    Hide();
    auto& music = MusicSystem::Instance();
    if (GameSystem::HasInstance()) {
        StageManager& stage = GameSystem::StageMgr();
        stage.SetState(eStageState::Tutorial);
        stage.Clear();
        if (Cat* cat = stage.GetCat()) cat->HideAllResultHit();
        music.PlaySound(SoundName::ButtonYes);
        music.SetLoopSoundMute(true);
        if (Human* human = stage.GetHuman()) human->CancleRepeatAnimate();
    } else {
        music.PlaySound(SoundName::ButtonYes);
        music.SetLoopSoundMute(true);
    }
    music.SetWaveSoundVolume(0);
}

}  // namespace sudsy
