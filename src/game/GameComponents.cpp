// The one list of game component registrations. Each subsystem offers a Register...Components
// function; add it here.
#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/assets/AssetComponents.h"

namespace sudsy {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    RegisterAssetComponents(registry);
}

}  // namespace sudsy
