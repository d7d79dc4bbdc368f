#pragma once
// Registers the drawing components (camera, sprites, world texts) with the fields templates and
// scenes give them (see docs/formats.md).
namespace engine {

class ComponentRegistry;
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
