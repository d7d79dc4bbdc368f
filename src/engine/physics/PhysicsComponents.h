#pragma once
// Registration of the collider component types for templates and scenes.
namespace engine {
class ComponentRegistry;
// "BoxCollider2D" {isTrigger, offset [x, y], size [x, y]}, "CircleCollider2D" {isTrigger, offset, radius}.
void RegisterPhysicsComponents(ComponentRegistry& registry);
}  // namespace engine
