#pragma once
// Registers the drawing and UI components (camera, sprites, texts, canvases, widgets) with
// the fields templates and scenes give them (see docs/formats.md).
namespace engine {

class ComponentRegistry;
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
