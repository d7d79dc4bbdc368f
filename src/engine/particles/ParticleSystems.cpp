#include "engine/particles/ParticleSystems.h"

#include <algorithm>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

ParticleSystems::ParticleSystems(Engine& engine) {
    engine.Service<AnimatorSystem>();  // its hook first, so particles follow this frame's poses
    engine.AddPhaseHook(FramePhase::Animators, [&engine] {
        if (ParticleSystems* s = engine.TryService<ParticleSystems>()) s->SimulateAll(engine.time().DeltaTime());
    });
}

ParticleSystems* ParticleSystems::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->TryService<ParticleSystems>() : nullptr;
}

void ParticleSystems::Add(ParticleSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void ParticleSystems::Remove(ParticleSystem& system) {
    auto it = std::find(systems_.begin(), systems_.end(), &system);
    if (it == systems_.end()) return;
    if (simulating_)
        *it = nullptr;
    else
        systems_.erase(it);
}

size_t ParticleSystems::Count() const {
    return static_cast<size_t>(std::count_if(systems_.begin(), systems_.end(), [](ParticleSystem* s) { return s; }));
}

void ParticleSystems::SimulateAll(float deltaTime) {
    simulating_ = true;
    const size_t count = systems_.size();  // systems started by a handler wait for the next frame
    for (size_t i = 0; i < count; ++i)
        if (ParticleSystem* s = systems_[i]) s->Simulate(deltaTime);
    simulating_ = false;
    std::erase(systems_, nullptr);
}

}  // namespace engine
