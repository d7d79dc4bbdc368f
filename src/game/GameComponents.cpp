// The one list of game component registrations. Each subsystem offers a Register...Components
// function; add it here.
#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/assets/AssetComponents.h"
#include "game/audio/MusicComponents.h"

namespace sudsy {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    RegisterAssetComponents(registry);
    RegisterMusicComponents(registry);
}

}  // namespace sudsy
