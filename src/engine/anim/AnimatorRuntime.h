#pragma once
// The animator's per-instance state (inside the engine's animation code only).
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

namespace engine {

class IColorTarget;
class ISpriteTarget;
struct Sprite;

// Seconds a state without a clip counts as one play through, so exit times still work.
constexpr float kEmptyStateLength = 1;
inline float StateLength(const AnimState& s) { return s.clip ? s.clip->Length() : kEmptyStateLength; }

// One animated property of one node, shared by every track (of any clip) that animates it.
struct AnimBinding {
    std::string path;
    AnimProperty property;
    Ref<Node> node;
    Ref<Component> targetOwner;  // the colour or sprite target
    IColorTarget* color = nullptr;
    ISpriteTarget* sprite = nullptr;
    float base[4] = {0, 0, 0, 0};  // the value when the animator first ran
    std::shared_ptr<const Sprite> baseSprite;
    float value[4] = {0, 0, 0, 0};
    const std::shared_ptr<const Sprite>* valueSprite = nullptr;  // null: the base sprite
};

struct AnimLayerRun {
    int state = 0;
    double time = 0;  // seconds played in the current state
    bool entered = true;  // events at the start time still to fire
    int pending = -1;
    float pendingTime = 0;
    float weight = 1;
};

struct AnimPendingEvent {
    const AnimEvent* event;
    const AnimationClip* clip;
};

struct Animator::Runtime {
    std::vector<AnimLayerRun> layers;
    std::vector<bool> parameters;
    bool bound = false;
    std::vector<AnimBinding> bindings;
    // For each layer, state and track of its clip: the binding index, or -1.
    std::vector<std::vector<std::vector<int>>> trackBindings;
    std::vector<AnimPendingEvent> events;
    std::unordered_set<std::string> reportedMissing;
};

}  // namespace engine
