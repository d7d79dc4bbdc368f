// The one list of engine component registrations. Each subsystem offers a Register...Components
// function; add it here.
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace engine
