/*
 * Connects animators to the frame loop: the constructor hooks the Animators phase, and each run of
 * the hook passes the frame's game time to UpdateAll, which walks the registered animators.
 */
#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

AnimatorSystem::AnimatorSystem(Engine& engine) {
    engine.AddPhaseHook(FramePhase::Animators, [&engine] {
        // Looked up afresh each frame, so the hook does nothing without the service.
        if (AnimatorSystem* s = engine.TryService<AnimatorSystem>()) s->UpdateAll(engine.time().DeltaTime());
    });
}

AnimatorSystem* AnimatorSystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->TryService<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::UpdateAll(float deltaTime) {
    animators_.Pass([deltaTime](Animator& a) { a.Update(deltaTime); },
                    [](Animator& a) { return fmt::format("Animator on '{}'", a.GetNode().Name()); });
}

}  // namespace engine
