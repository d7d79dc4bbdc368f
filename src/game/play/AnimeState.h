#pragma once
// Base of the human's animation states. A bare AnimeState is the state of None.
#include <string_view>

#include "game/core/IState.h"
#include "game/play/AnimeClipName.h"
#include "game/play/eHuman.h"

namespace sudsy {

class Human;

class AnimeState : public IState {
public:
    // The owner is the human (Human implements IStateObject).
    explicit AnimeState(IStateObject* human) : IState(human) {}
    void StateStart() override {}
    void StateUpdate() override {}
    void StateEnd() override {}
    virtual eHuman AnimeStateNow() const { return eHuman::None; }
    // The owner as Human; defined beside Human.
    Human* humanCtrl() const;

protected:
    // The owner's operations of the same name, for the states.
    std::string_view ClipName(AnimeClipName clipName) const;
    void Play(AnimeClipName clipName, int layer, float time) const;
    void SetLayerWeight(int layer, float weight) const;
    void IsEnd(bool value) const;
    void IsRelease(bool value) const;
    void ResetAnimeBool() const;
    void IsSuperShow(bool value) const;
    void IsSuperShowPro(bool value) const;
    void IsSuperHit(bool value) const;
    void SuperShowTurn() const;
    void RandomNumber() const;
    void IdleTimeChange() const;
    bool IsChangeSuperShow() const;
    void ChangeHit(bool active) const;
    float IdleSuperRandom() const;
    float IdleSuperWithEyeRandom() const;
};

}  // namespace sudsy
