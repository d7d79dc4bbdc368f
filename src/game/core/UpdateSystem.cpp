/*
 * Forwards the scheduler's frame and fixed-step ticks to the registered objects. Start subscribes
 * both passes, and both walk the same list, so one registration serves both. OnDestroy ends the
 * subscriptions before it empties the list. The list holds plain pointers it does not own, so an
 * object must be removed before it is destroyed.
 */
#include "game/core/UpdateSystem.h"

#include <algorithm>

namespace sudsy {

void UpdateSystem::AddToList(IUpdateMono* updateMono) {
    if (std::find(updateMonos_.begin(), updateMonos_.end(), updateMono) != updateMonos_.end()) return;
    updateMonos_.push_back(updateMono);
}

void UpdateSystem::RemoveFormList(IUpdateMono* updateMono) {
    auto it = std::find(updateMonos_.begin(), updateMonos_.end(), updateMono);
    if (it != updateMonos_.end()) updateMonos_.erase(it);
}

void UpdateSystem::UpdatePass() {
    for (size_t i = 0; i < updateMonos_.size(); ++i) {
        IUpdateMono* m = updateMonos_[i];
        // Asked anew in each pass, so an inactive object keeps its place and resumes without
        // registering again.
        if (!m || !m->IsActive() || !m->IsEnable()) continue;
        m->UpdateDo();
    }
}

void UpdateSystem::FixedPass() {
    for (size_t i = 0; i < updateMonos_.size(); ++i) {
        IUpdateMono* m = updateMonos_[i];
        if (!m || !m->IsActive() || !m->IsEnable()) continue;
        m->FixedUpdateDo();
    }
}

void UpdateSystem::Awake() {
    // One dispatcher serves the start-up scene and the game scene.
    engine::DontDestroyOnLoad(&GetNode());
    updateMonos_.reserve(64);
}

void UpdateSystem::Start() {
    auto& scheduler = engine::Engine::Current().scheduler();
    frameStream_ = scheduler.EveryFrame([this](int64_t) { UpdatePass(); });
    fixedStream_ = scheduler.EveryFixedStep([this](int64_t) { FixedPass(); });
}

void UpdateSystem::OnDestroy() {
    frameStream_.Dispose();
    fixedStream_.Dispose();
    updateMonos_.clear();
}

}  // namespace sudsy
