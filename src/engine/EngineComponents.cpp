// The one list of engine component registrations. Each subsystem offers a Register...Components
// function; add it here.
#include "engine/anim/AnimComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/audio/AudioComponents.h"
#include "engine/particles/ParticleComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterPhysicsComponents(registry);
    RegisterAudioComponents(registry);
    RegisterAnimationComponents(registry);
    RegisterParticleComponents(registry);
    RegisterRenderComponents(registry);
    RegisterUiComponents(registry);
}

}  // namespace engine
