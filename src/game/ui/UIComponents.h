#pragma once
// Registers the game root, the start-up loader, the UI station, the screens, the popups and the
// localised text components with their field binders.
namespace engine {
class ComponentRegistry;
}

namespace sudsy {

void RegisterUIComponents(engine::ComponentRegistry& registry);

}  // namespace sudsy
