/*
 * Registers the asset subsystem's components under the kTypeName each class declares, so that
 * constant is the name files must use; none of them gets a binder for fields.
 */
#include "game/assets/AssetComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/assets/Particle.h"
#include "game/assets/PoolSystem.h"
#include "game/assets/PreLoadSystem.h"

namespace sudsy {

void RegisterAssetComponents(engine::ComponentRegistry& registry) {
    registry.Register<Particle>(std::string(Particle::kTypeName));
    registry.Register<PreLoadSystem>(std::string(PreLoadSystem::kTypeName));
    registry.Register<PoolSystem>(std::string(PoolSystem::kTypeName));
}

}  // namespace sudsy
