#include "game/ui/PopupQuit.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "game/audio/MusicSystem.h"

namespace sudsy {

void PopupQuit::Start() {
    engine::Ref<PopupQuit> self(this);
    if (engine::Button* b = ButtonQuit.Get()) b->onClick.Add([self] {
        if (self) self->Quit();
    });
    if (engine::Button* b = ButtonClose.Get()) b->onClick.Add([self] {
        if (self) self->Close();
    });
}

void PopupQuit::Show() {
    GUIBase::Show();
    ShowPopupScale(QuitGroup.Get());
}

void PopupQuit::Hide() { GUIBase::Hide(); }

// The executable ends the frame loop on this request and tells every object that the
// application quits, which saves.
void PopupQuit::Quit() {
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
    engine::Engine::Current().Service<engine::Device>().Quit();
}

void PopupQuit::Close() {
    MusicSystem::Instance().PlaySound(SoundName::ButtonNo);
    Hide();
}

}  // namespace sudsy
