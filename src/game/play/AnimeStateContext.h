#pragma once
#include "game/core/IStateContext.h"
#include "game/play/AnimeState.h"

namespace sudsy {

class AnimeStateContext final : public IStateContext {
public:
    AnimeStateContext() = default;
    // The current state's AnimeStateNow; None before any state is set.
    eHuman AnimeStateNow() const {
        auto* s = dynamic_cast<AnimeState*>(State());
        return s ? s->AnimeStateNow() : eHuman::None;
    }
};

}  // namespace sudsy
