/*
 * Ends the old state before storing and starting the new one; local shared pointers keep a state
 * alive while it replaces itself.
 */
#include "game/core/IStateContext.h"

namespace sudsy {

void IStateContext::SetState(std::shared_ptr<IState> state) {
    std::shared_ptr<IState> ending = state_;  // kept alive through its StateEnd
    if (ending) ending->StateEnd();
    state_ = state;
    if (state) state->StateStart();
}

void IStateContext::StateUpdate() {
    std::shared_ptr<IState> current = state_;
    if (current) current->StateUpdate();
}

}  // namespace sudsy
