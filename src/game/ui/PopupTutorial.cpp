/*
 * Alternates two instruction pages and holds the game still behind them. Show flips the page, then
 * DelayButtonActive decides when the close button works and time stops: at once, or after
 * delayTime if the start animation is open. Close undoes this by hiding the popup, moving the
 * stage to GamePlay and setting the time scale back to 1.
 */
#include "game/ui/PopupTutorial.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "game/audio/MusicSystem.h"
#include "game/core/GameSystem.h"
#include "game/stage/StageManager.h"
#include "game/ui/UIStation.h"
#include "game/util/Common.h"

namespace sudsy {

namespace {
void SetTimeScale(float scale) { engine::Engine::Current().time().SetTimeScale(scale); }
}  // namespace

void PopupTutorial::Start() {
    if (engine::Button* button = close.Get()) {
        engine::Ref<PopupTutorial> self(this);
        button->onClick.Add([self] {
            if (self) self->Close();
        });
    }
}

void PopupTutorial::Show() {
    GUIBase::Show();
    // The flag starts false, so the first showing makes it true and brings up type2; the second
    // brings up type1.
    isActive = !isActive;
    ShowType();
}

void PopupTutorial::ShowType() {
    if (engine::Node* page = type1.Get()) page->SetActive(!isActive);
    if (engine::Node* page = type2.Get()) page->SetActive(isActive);
    DelayButtonActive();
}

void PopupTutorial::DelayButtonActive() {
    if (UIStation::IsOpen(eUI::StartAnimation)) {
        SetButtonActive(false);
        engine::Ref<PopupTutorial> self(this);
        // Time keeps its scale during these 1.5 seconds and is stopped only once the button can be
        // tapped.
        Common::Delay(delayTime, [self] {
            if (!self) return;
            self->SetButtonActive(true);
            SetTimeScale(0);
        });
        return;
    }
    SetButtonActive(true);
    SetTimeScale(0);
}

void PopupTutorial::SetButtonActive(bool enabled) {
    if (engine::Button* button = close.Get()) button->SetInteractable(enabled);
}

void PopupTutorial::Close() {
    // A tap while the button is still waiting does nothing.
    if (engine::Button* button = close.Get(); button && !button->Interactable()) return;
    Hide();
    if (GameSystem::HasInstance()) GameSystem::StageMgr().SetState(eStageState::GamePlay);
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
    SetTimeScale(1);
}

void PopupTutorial::Hide() {
    GUIBase::Hide();
    if (UIStation::HasInstance()) UIStation::Instance().RemoveAction(eUI::Tutorial);
    // The button stays disabled while hidden; DelayButtonActive enables it again on the next
    // showing.
    SetButtonActive(false);
}

}  // namespace sudsy
