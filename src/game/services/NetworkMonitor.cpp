/*
 * Turns polling into change events: UpdateDo compares the device's reachability with the stored
 * one and calls the observers only when they differ.
 */
#include "game/services/NetworkMonitor.h"

#include "engine/core/Engine.h"
#include "game/core/UpdateSystem.h"

namespace sudsy {

engine::NetworkReachability NetworkMonitor::Current() {
    return engine::Engine::Current().Service<engine::Device>().InternetReachability();
}

void NetworkMonitor::Initialize() {
    // Sampled before joining the dispatch; with the NotReachable default, starting online would be
    // reported as a change.
    nowNetworkState = Current();
    UpdateSystem::Instance().AddToList(this);
}

void NetworkMonitor::Register(iStateObserver* observer) { observers.Add(observer); }

void NetworkMonitor::Notify(engine::NetworkReachability reachability) {
    observers.ForEach([reachability](iStateObserver& o) { o.Notified(reachability); });
}

void NetworkMonitor::UpdateDo() {
    const engine::NetworkReachability now = Current();
    if (now == nowNetworkState) return;
    // Stored before notifying, so an observer that asks NowNetworkState sees the new value.
    nowNetworkState = now;
    Notify(now);
}

}  // namespace sudsy
