#pragma once
// The components of the asset subsystem that templates and scenes may name.
namespace engine {
class ComponentRegistry;
}

namespace sudsy {

// "Particle" and "PreLoadSystem".
void RegisterAssetComponents(engine::ComponentRegistry& registry);

}  // namespace sudsy
