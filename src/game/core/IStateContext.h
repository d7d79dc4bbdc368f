#pragma once
// Holds the current state; every change ends the current state and starts the new one.
#include <memory>

#include "game/core/IState.h"

namespace sudsy {

class IStateContext {
public:
    virtual ~IStateContext() = default;
    IState* State() const { return state_.get(); }

    // Ends the current state (if any), stores `state` (which may be empty) and starts it.
    // Setting the current state again ends and restarts it. A StateStart that sets another
    // state hands over at once; every state stays alive until its own change has unwound.
    void SetState(std::shared_ptr<IState> state);
    // One step of the current state, if any.
    void StateUpdate();

protected:
    IStateContext() = default;

private:
    std::shared_ptr<IState> state_;
};

}  // namespace sudsy
