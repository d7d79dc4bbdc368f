#pragma once
// An animator controller: bool parameters and layers of states. Each state plays a clip at a
// speed; transitions lead from a state (or from any state of the layer) to another when every
// condition on the bools holds and, if the transition has an exit time, once the state has
// played that far. Loaded from "*.controller" files (docs/formats.md).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/Asset.h"

namespace engine {

struct AnimCondition {
    int parameter = 0;  // index into the controller's parameters
    bool value = true;  // the transition needs the parameter to equal this
};

struct AnimTransition {
    int to = 0;  // state index in the same layer
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    // Normalised time of the source state (1 = its clip's end). Below 1 on a looping clip it
    // counts in every loop; otherwise from the state's start.
    float exitTime = 1;
    // Any-state transitions only: whether it may fire while its target is already current.
    bool canTransitionToSelf = false;
};

struct AnimState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: the state animates nothing
    float speed = 1;
    std::vector<AnimTransition> transitions;  // checked in order; the first that holds fires
};

struct AnimLayer {
    std::string name;
    float defaultWeight = 1;
    int defaultState = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> anyState;  // checked before the current state's own
    // -1 when the layer has no state of that name.
    int FindState(std::string_view stateName) const;
};

struct AnimParameter {
    std::string name;
    bool defaultValue = false;
};

class AnimatorController final : public Asset {
public:
    static constexpr std::string_view kKind = "AnimatorController";
    std::string_view Kind() const override { return kKind; }

    std::vector<AnimParameter> parameters;
    std::vector<AnimLayer> layers;

    // -1 when there is no parameter of that name.
    int FindParameter(std::string_view name) const;
};

}  // namespace engine
