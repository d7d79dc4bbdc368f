// The one list of game component registrations. Each subsystem offers a Register...Components
// function; add it here.
#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/assets/AssetComponents.h"
#include "game/audio/MusicComponents.h"
#include "game/play/PlayComponents.h"
#include "game/ui/ScreensComponents.h"
#include "game/ui/UIComponents.h"

namespace sudsy {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    RegisterAssetComponents(registry);
    RegisterMusicComponents(registry);
    RegisterPlayComponents(registry);
    RegisterUIComponents(registry);
    RegisterScreensComponents(registry);
}

}  // namespace sudsy
