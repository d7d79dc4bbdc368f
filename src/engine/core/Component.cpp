/*
 * Ties a component's routines and delayed calls to its lifetime by filing them with the engine's
 * scheduler under its instance id, which is also the key for stopping them. Named operations live
 * in a table in the component; Invoke and InvokeRepeating schedule only the name, and
 * CallOperation looks it up when the time comes.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"

namespace engine {

Component::~Component() {
    // The scheduled calls capture `this`, so they must be cancelled before the component is gone.
    // TryCurrent allows for destruction when no engine is running.
    if (Engine* engine = Engine::TryCurrent()) {
        engine->scheduler().StopRoutinesOwnedBy(InstanceId());
        engine->scheduler().CancelOwned(InstanceId());
    }
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine::Current().scenes().RefreshComponent(*this);
}

// node_ is null until the component is attached, which counts as not active.
bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->IsLive(); }

Disposable Component::StartRoutine(std::function<Task<void>()> routine) {
    return Engine::Current().scheduler().StartRoutine(std::move(routine), InstanceId());
}

void Component::StopAllRoutines() { Engine::Current().scheduler().StopRoutinesOwnedBy(InstanceId()); }

void Component::RegisterOperation(std::string name, std::function<void()> operation) {
    operations_[std::move(name)] = std::move(operation);
}

void Component::CallOperation(const std::string& operation) {
    auto it = operations_.find(operation);
    if (it == operations_.end()) {
        LogError(fmt::format("{} has no operation named '{}' to call", TypeName(), operation));
        return;
    }
    auto op = it->second;  // the operation may re-register itself while it runs
    op();
}

bool Component::TryCallOperation(const std::string& operation) {
    auto it = operations_.find(operation);
    if (it == operations_.end()) return false;
    // Copied for the same reason as in CallOperation: replacing the table entry would destroy the
    // function while it runs.
    auto op = it->second;
    op();
    return true;
}

void Component::Invoke(const std::string& operation, float delay) {
    const uint64_t id = InstanceId();
    // The 0 is the period, for a single call. An operation registered again during the delay runs
    // in its new form, and an unknown name is logged only when the call falls due.
    Engine::Current().scheduler().AfterOwned(id, operation, delay, 0, [this, operation] {
        CallOperation(operation);
    });
}

void Component::InvokeRepeating(const std::string& operation, float firstDelay, float period) {
    const uint64_t id = InstanceId();
    Engine::Current().scheduler().AfterOwned(id, operation, firstDelay, period, [this, operation] {
        CallOperation(operation);
    });
}

void Component::CancelInvoke() { Engine::Current().scheduler().CancelOwned(InstanceId()); }

void Component::CancelInvoke(const std::string& operation) {
    Engine::Current().scheduler().CancelOwned(InstanceId(), operation);
}

bool Component::IsInvoking(const std::string& operation) const {
    return Engine::Current().scheduler().HasOwned(InstanceId(), operation);
}

}  // namespace engine
