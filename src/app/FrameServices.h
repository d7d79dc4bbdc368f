#pragma once
// The engine services every run of the executable has: the renderer (drawing, screenshots),
// the event system (pointer routing), the device's screenshots taken through the renderer, and
// the asset kinds of the subsystems (audio clips).
namespace engine {
class Engine;
}

namespace sudsy::app {

void InstallFrameServices(engine::Engine& engine);
// What lasts beyond the run: the preference store in the data folder. Only the executable
// installs it, after the data folder is known; tests use memory stores.
void InstallPersistentServices(engine::Engine& engine);

}  // namespace sudsy::app
