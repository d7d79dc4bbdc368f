/*
 * Keeps the animator's requests and queries apart from its per-frame work. The setters write into
 * the Runtime behind `run_`, where the update picks up parameters, weights and pending states, and
 * the queries read back what it left there. The controller is shared and const, so playback
 * progress lives in the runtime, whose layers and parameters match the controller's by index;
 * ResetRuntime builds both lists and has to follow every change of controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/AnimatorRuntime.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

// Defined here because the unique_ptr needs the complete Runtime to delete it. `run_` is set from
// the start, so LayerCount works without a controller.
Animator::Animator() : run_(std::make_unique<Runtime>()) {}
Animator::~Animator() = default;

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // A fresh runtime also drops the bindings, which are indexed by the old controller's layers,
    // states and tracks.
    run_ = std::make_unique<Runtime>();
    ResetRuntime();
}

// Leaves the bindings and their base values alone, so a re-enabled animator still blends from the
// values first captured, not from its last pose.
void Animator::ResetRuntime() {
    Runtime& r = *run_;
    r.layers.clear();
    r.parameters.clear();
    if (!controller_) return;
    for (const AnimLayer& layer : controller_->layers) {
        AnimLayerRun run;
        // -1 marks a layer without states, which the update skips. Otherwise the index is forced
        // into range: default 5 of 3 states becomes 2.
        run.state = layer.states.empty() ? -1 : std::clamp(layer.defaultState, 0, static_cast<int>(layer.states.size()) - 1);
        run.weight = std::clamp(layer.defaultWeight, 0.0f, 1.0f);
        r.layers.push_back(run);
    }
    for (const AnimParameter& p : controller_->parameters) r.parameters.push_back(p.defaultValue);
}

void Animator::Rebind() {
    // States, times and parameters carry on; only the bindings are rebuilt. Both lists go
    // together, since the track bindings are indices into the other.
    run_->bound = false;
    run_->bindings.clear();
    run_->trackBindings.clear();
}

void Animator::OnEnable() {
    // Only a re-enable resets, so a Play or SetBool made before the first enable survives.
    if (wasDisabled_) ResetRuntime();
    wasDisabled_ = false;
    Engine::Current().Service<AnimatorSystem>().Add(*this);
}

void Animator::OnDisable() {
    wasDisabled_ = true;
    if (AnimatorSystem* s = AnimatorSystem::Find()) s->Remove(*this);
}

bool Animator::CheckLayer(int layer, const char* what) const {
    if (controller_ && layer >= 0 && layer < static_cast<int>(run_->layers.size())) return true;
    if (controller_)
        LogWarning(fmt::format("Animator on '{}': the controller '{}' has no layer {} ({})", GetNode().Name(),
                               controller_->Name(), layer, what));
    else
        LogWarning(fmt::format("Animator on '{}' has no controller ({} on layer {})", GetNode().Name(), what, layer));
    return false;
}

// ---- requests ----

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_) {
        LogWarning(fmt::format("Animator on '{}' has no controller to play '{}'", GetNode().Name(), stateName));
        return;
    }
    int state = -1;
    if (layer < 0) {
        // `layer` follows the search and stops on the layer that matched: found in the second
        // layer, it ends as 1.
        for (size_t i = 0; i < controller_->layers.size() && state < 0; ++i) {
            state = controller_->layers[i].FindState(stateName);
            layer = static_cast<int>(i);
        }
    } else if (CheckLayer(layer, "play")) {
        state = controller_->layers[layer].FindState(stateName);
    } else {
        return;
    }
    if (state < 0) {
        LogWarning(fmt::format("Animator on '{}': the controller '{}' has no state '{}' on layer {}", GetNode().Name(),
                               controller_->Name(), stateName, layer));
        return;
    }
    // One slot per layer: a later Play before the next update replaces this one.
    run_->layers[layer].pending = state;
    run_->layers[layer].pendingTime = normalizedTime;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int p = controller_ ? controller_->FindParameter(name) : -1;
    if (p < 0) {
        LogWarning(fmt::format("Animator on '{}': parameter '{}' does not exist", GetNode().Name(), name));
        return;
    }
    run_->parameters[p] = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int p = controller_ ? controller_->FindParameter(name) : -1;
    if (p < 0) {
        LogWarning(fmt::format("Animator on '{}': parameter '{}' does not exist", GetNode().Name(), name));
        return false;
    }
    return run_->parameters[p];
}

int Animator::LayerCount() const { return static_cast<int>(run_->layers.size()); }

void Animator::SetLayerWeight(int layer, float weight) {
    if (CheckLayer(layer, "layer weight")) run_->layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    return CheckLayer(layer, "layer weight") ? run_->layers[layer].weight : 0.0f;
}

// ---- queries ----

std::string_view Animator::CurrentStateName(int layer) const {
    if (!controller_ || layer < 0 || layer >= LayerCount() || run_->layers[layer].state < 0) return {};
    return controller_->layers[layer].states[run_->layers[layer].state].name;
}

bool Animator::IsName(int layer, std::string_view name) const {
    const std::string_view state = CurrentStateName(layer);
    if (state.empty()) return false;
    if (name == state) return true;
    const std::string& layerName = controller_->layers[layer].name;
    // The length test comes first, keeping the index in range and the two parts from overlapping:
    // "Base.Run" needs 4 + 1 + 3 = 8 characters.
    return name.size() == layerName.size() + 1 + state.size() && name.starts_with(layerName) &&
           name[layerName.size()] == '.' && name.ends_with(state);
}

float Animator::NormalizedTime(int layer) const {
    // An empty name covers a missing controller, layer or state, so the indexing below is in
    // range. For example, 1.5 seconds into a 0.5 second clip gives 3.
    if (CurrentStateName(layer).empty()) return 0;
    const AnimLayerRun& run = run_->layers[layer];
    return static_cast<float>(run.time / StateLength(controller_->layers[layer].states[run.state]));
}

}  // namespace engine
