#pragma once
#include "game/core/IStateContext.h"
#include "game/stage/StageState.h"

namespace sudsy {

class StageStateContext final : public IStateContext {
public:
    StageStateContext() = default;
    // The current state's StateNow; None before any state is set.
    eStageState StateNow() const {
        auto* s = dynamic_cast<StageState*>(State());
        return s ? s->StateNow() : eStageState::None;
    }
};

}  // namespace sudsy
