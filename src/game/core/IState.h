#pragma once
#include "game/core/IStateObject.h"

namespace sudsy {

// One state of a state machine; its owner is fixed at construction.
class IState {
public:
    explicit IState(IStateObject* stateObject) : stateObject_(stateObject) {}
    virtual ~IState() = default;
    IStateObject* StateObject() const { return stateObject_; }

    virtual void StateStart() = 0;
    virtual void StateUpdate() = 0;
    virtual void StateEnd() = 0;

private:
    IStateObject* stateObject_;
};

}  // namespace sudsy
