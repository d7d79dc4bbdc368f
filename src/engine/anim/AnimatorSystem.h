#pragma once
// Runs every running Animator once per frame in the Animators phase, in the order they started
// (an engine service; animators register themselves while enabled and live).
#include <cstddef>
#include <vector>

namespace engine {

class Engine;
class Animator;

class AnimatorSystem {
public:
    explicit AnimatorSystem(Engine& engine);
    static AnimatorSystem* Find();

    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t Count() const;
    // One update of every animator by `deltaTime` seconds.
    void UpdateAll(float deltaTime);

private:
    std::vector<Animator*> animators_;  // null where one left during an update
    bool updating_ = false;
};

}  // namespace engine
