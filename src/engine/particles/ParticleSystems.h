#pragma once
// Simulates every running ParticleSystem once per frame in game time (an engine service; its
// pass runs in the Animators phase, after the animators that were made before it).
#include <cstddef>

#include "engine/core/UpdateList.h"

namespace engine {

class Engine;
class ParticleSystem;

class ParticleSystems {
public:
    explicit ParticleSystems(Engine& engine);
    // The running engine's service, or null.
    static ParticleSystems* Find();

    void Add(ParticleSystem& system) { systems_.Add(system); }
    void Remove(ParticleSystem& system) { systems_.Remove(system); }
    size_t Count() const { return systems_.Count(); }
    // Advances every system by `deltaTime`; one that fails is logged and the rest go on.
    void SimulateAll(float deltaTime);

private:
    UpdateList<ParticleSystem> systems_;
};

}  // namespace engine
