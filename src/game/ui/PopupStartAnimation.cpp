/*
 * Runs a self-closing start transition: showing it queues the delayed hide, then starts the
 * animation and its sound; hiding it also drops its entry from the station's line-up.
 */
#include "game/ui/PopupStartAnimation.h"

#include "engine/anim/Animator.h"
#include "game/audio/MusicSystem.h"
#include "game/ui/UIStation.h"
#include "game/util/Common.h"

namespace sudsy {

void PopupStartAnimation::Show() {
    GUIBase::Show();
    Close();
    PlayAnime();
    MusicSystem::Instance().PlaySound(SoundName::BubbleTransition);
}

void PopupStartAnimation::Hide() {
    GUIBase::Hide();
    if (UIStation::HasInstance()) UIStation::Instance().RemoveAction(eUI::StartAnimation);
}

void PopupStartAnimation::Close() {
    // The delayed call tests its Ref, so a popup destroyed before the 2.5 seconds are up is
    // skipped.
    engine::Ref<PopupStartAnimation> self(this);
    Common::Delay(delayTime, [self] {
        if (self) self->Hide();
    });
}

void PopupStartAnimation::PlayAnime() {
    if (engine::Animator* anime = startAnime.Get()) anime->Play("StartShow", 0, 0);
}

}  // namespace sudsy
