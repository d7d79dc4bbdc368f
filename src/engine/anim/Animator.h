#pragma once
// The animator component: runs an AnimatorController on its node and the nodes below it.
//
// Once per frame, in the Animators phase and in game time (so it stands still at time scale 0
// and at speed 0), each layer:
//   1. takes the play request made since the last update, if any;
//   2. advances its current state by deltaTime x animator speed x state speed, and collects the
//      clip events passed on the way (layers of weight 0 fire none);
//   3. takes at most one transition (any-state transitions first, then the state's own).
// Then the pose is written: every property that any clip of the controller animates starts from
// its value when the animator first ran, and each layer of weight > 0, in order, blends its
// current state's value over it by its weight (sprite and active: taken when the weight is at
// least 0.5). Last, the collected events call the named operations of this node's components.
//
// Queries (current state, normalised time) answer as of the last update: a play request shows
// only after the next one. A disabled animator keeps its pose; enabled again it starts over from
// the default states and parameter values.
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Animator final : public Component {
public:
    // Play without a start time: a state already current goes on; another starts at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator();
    ~Animator() override;
    std::string_view TypeName() const override { return "Animator"; }

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    // The state becomes current on `layer` (-1: the first layer that has it) at normalised time
    // `normalizedTime`, at the next update. An unknown state or layer logs a warning.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Unknown parameters log a warning (and read as false).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    int LayerCount() const;
    // Clamped to 0..1; unknown layers log a warning (and read as 0).
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    // The whole controller's playback speed (negative counts as 0).
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }

    // ---- as of the last update ----
    // "" for an unknown layer or without a controller.
    std::string_view CurrentStateName(int layer) const;
    // The state's name, or "Layer.State".
    bool IsName(int layer, std::string_view name) const;
    // Time in the current state over its clip's length (1 = one play through; grows past 1).
    float NormalizedTime(int layer) const;

    // Finds the animated nodes again at the next update (after nodes below were replaced), taking
    // their values then as the pose's starting point.
    void Rebind();

    // Engine side: one update (the Animators phase calls it with the frame's game time).
    void Update(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

    struct Runtime;  // the animator's code only (AnimatorRuntime.h)

private:
    void ResetRuntime();
    // Calls the clip events collected by this update on the node's components.
    void DeliverEvents();
    bool CheckLayer(int layer, const char* what) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::unique_ptr<Runtime> run_;
    float speed_ = 1;
    bool wasDisabled_ = false;
};

}  // namespace engine
