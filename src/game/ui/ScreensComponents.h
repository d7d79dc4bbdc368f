#pragma once
// Registers the collection, detail, options, rate popups, the collection's tile and the debug
// overlay with their field binders.
namespace engine {
class ComponentRegistry;
}

namespace sudsy {

void RegisterScreensComponents(engine::ComponentRegistry& registry);

}  // namespace sudsy
