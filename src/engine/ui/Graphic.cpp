/*
 * Enabling a graphic asks the engine for its renderer and event system services.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void Graphic::OnEnable() {
    Engine::Current().Service<Renderer>();
    Engine::Current().Service<EventSystem>();
}

}  // namespace engine
