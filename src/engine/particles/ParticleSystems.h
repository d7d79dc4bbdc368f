#pragma once
// Simulates every running ParticleSystem once per frame in game time (an engine service; its
// pass runs in the Animators phase, after the animators that were made before it).
#include <cstddef>
#include <vector>

namespace engine {

class Engine;
class ParticleSystem;

class ParticleSystems {
public:
    explicit ParticleSystems(Engine& engine);
    static ParticleSystems* Find();

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    size_t Count() const;
    void SimulateAll(float deltaTime);

private:
    std::vector<ParticleSystem*> systems_;  // null where one left during a pass
    bool simulating_ = false;
};

}  // namespace engine
