#pragma once
// The components of the asset subsystem that templates and scenes may name.
namespace engine {
class ComponentRegistry;
}

namespace sudsy {

// "Particle", "PreLoadSystem" and "PoolSystem".
void RegisterAssetComponents(engine::ComponentRegistry& registry);

}  // namespace sudsy
