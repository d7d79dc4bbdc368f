#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

AnimatorSystem::AnimatorSystem(Engine& engine) {
    engine.AddPhaseHook(FramePhase::Animators, [&engine] {
        if (AnimatorSystem* s = engine.TryService<AnimatorSystem>()) s->UpdateAll(engine.time().DeltaTime());
    });
}

AnimatorSystem* AnimatorSystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->TryService<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::Add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (updating_)
        *it = nullptr;  // compacted after the update
    else
        animators_.erase(it);
}

size_t AnimatorSystem::Count() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::UpdateAll(float deltaTime) {
    updating_ = true;
    // Animators started by an event during this pass wait for the next frame.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]) {
            try {
                a->Update(deltaTime);
            } catch (const std::exception& e) {
                LogError(fmt::format("Animator on '{}' failed: {}", a->GetNode().Name(), e.what()));
            }
        }
    updating_ = false;
    std::erase(animators_, nullptr);
}

}  // namespace engine
