/*
 * Keeps the enabled particle systems in one update list and advances them from a phase hook with
 * the engine's frame time. Systems add and remove themselves as they are enabled and disabled.
 */
#include "engine/particles/ParticleSystems.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

ParticleSystems::ParticleSystems(Engine& engine) {
    engine.Service<AnimatorSystem>();  // its hook first, so particles follow this frame's poses
    engine.AddPhaseHook(FramePhase::Animators, [&engine] {
        // Looked up on every call, so the hook does nothing when the service is absent.
        if (ParticleSystems* s = engine.TryService<ParticleSystems>()) s->SimulateAll(engine.time().DeltaTime());
    });
}

ParticleSystems* ParticleSystems::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->TryService<ParticleSystems>() : nullptr;
}

void ParticleSystems::SimulateAll(float deltaTime) {
    systems_.Pass([deltaTime](ParticleSystem& s) { s.Simulate(deltaTime); },
                  [](ParticleSystem& s) { return fmt::format("Particle system on '{}'", s.GetNode().Name()); });
}

}  // namespace engine
