#pragma once
// What the whole-game tests read off the running game between frames: the stage, the score and
// soap, where the hand's strike is, and whether the tutorial's button works yet.
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "game/core/GameSystem.h"
#include "game/play/Human.h"
#include "game/stage/StageManager.h"
#include "game/ui/UIStation.h"

namespace testsupport {

inline sudsy::eStageState Stage() {
    using namespace sudsy;
    return GameSystem::HasInstance() ? GameSystem::StageMgr().StateNow() : eStageState::None;
}
inline int Score() { return sudsy::GameSystem::StageMgr().Scoring().Score(); }
inline int Blood() { return sudsy::GameSystem::StageMgr().Scoring().Blood(); }

// In a normal strike, before its hand comes down: a press now makes the cat struggle through
// the contact.
inline bool StrikeWindingDown() {
    sudsy::Human* human = sudsy::GameSystem::StageMgr().GetHuman();
    engine::Animator* anime = human ? human->HumanAnime() : nullptr;
    if (!anime) return false;
    const bool strike = anime->IsName(1, "Hit") || anime->IsName(1, "Hit_15") || anime->IsName(1, "Hit_2");
    const float t = anime->NormalizedTime(1);
    return strike && t >= 0.35f && t < 0.5f;
}

// The tutorial is open and its close button works (once the start animation is over).
inline bool TutorialCloseWorks() {
    using namespace sudsy;
    auto* tutorial = UIStation::Registered(eUI::Tutorial);
    engine::Node* close = tutorial ? tutorial->GetNode().Find("Panel/Close") : nullptr;
    engine::Button* button = close ? close->GetComponent<engine::Button>() : nullptr;
    return tutorial && tutorial->IsOpen() && button && button->Interactable();
}

}  // namespace testsupport
