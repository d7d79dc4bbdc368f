#pragma once
// The play's components that templates and scenes may name.
namespace engine {
class ComponentRegistry;
}

namespace sudsy {

// "Human", "Cat", "TapArea", "HitResult" and "Background" with their fields.
void RegisterPlayComponents(engine::ComponentRegistry& registry);

}  // namespace sudsy
