#pragma once
namespace engine {
class ComponentRegistry;
}

namespace sudsy {

// Registers every game component type that scenes and templates may name.
void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace sudsy
