#pragma once
// Runs every running Animator once per frame in the Animators phase, in the order they started
// (an engine service; animators register themselves while enabled and live).
#include <cstddef>

#include "engine/core/UpdateList.h"

namespace engine {

class Engine;
class Animator;

class AnimatorSystem {
public:
    explicit AnimatorSystem(Engine& engine);
    // The running engine's service, or null.
    static AnimatorSystem* Find();

    void Add(Animator& animator) { animators_.Add(animator); }
    void Remove(Animator& animator) { animators_.Remove(animator); }
    size_t Count() const { return animators_.Count(); }
    // One update of every animator by `deltaTime` seconds; one that fails is logged and the
    // rest go on.
    void UpdateAll(float deltaTime);

private:
    UpdateList<Animator> animators_;
};

}  // namespace engine
