#pragma once
// Registration of the animation component types for templates and scenes.
namespace engine {
class ComponentRegistry;
// "Animator" {controller: address of a .controller, speed}.
void RegisterAnimationComponents(ComponentRegistry& registry);
}  // namespace engine
