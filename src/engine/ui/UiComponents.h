#pragma once
// Registers the UI components (canvases, images, texts, widgets) with the fields templates and
// scenes give them (see docs/formats.md).
namespace engine {

class ComponentRegistry;
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
