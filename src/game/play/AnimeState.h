#pragma once
// Base of the human's animation states. A bare AnimeState is the state of None.
#include "game/core/IState.h"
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
};

}  // namespace sudsy
