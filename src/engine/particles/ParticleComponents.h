#pragma once
// Registration of the particle system component for templates and scenes.
namespace engine {
class ComponentRegistry;
// "ParticleSystem" {burstCount, lifetime [min, max], speed [min, max], angle [min, max],
// gravity [x, y], size [min, max], sizeOverLife [birth, death], startColor, endColor, radius,
// duration, loop, playOnAwake, worldSpace, sortingOrder, atlas (address), sprite (name in it)}.
void RegisterParticleComponents(ComponentRegistry& registry);
}  // namespace engine
