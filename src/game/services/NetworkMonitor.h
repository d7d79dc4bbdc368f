#pragma once
// Watches the device's internet reachability once per frame through the frame dispatch and
// tells its observers when it changes (the ad clients reload when the network comes back).
#include "engine/device/Device.h"
#include "game/core/IUpdateMono.h"
#include "game/core/Singleton.h"
#include "game/services/iStateSubject.h"
#include "game/util/ObserverList.h"

namespace sudsy {

class NetworkMonitor final : public Singleton<NetworkMonitor>, public IUpdateMono, public iStateSubject {
public:
    // Takes the current reachability as the starting point and registers with the dispatch.
    void Initialize();

    // ---- iStateSubject ----
    // Appends unless already registered.
    void Register(iStateObserver* observer) override;
    void Notify(engine::NetworkReachability reachability) override;

    // ---- IUpdateMono ----
    // The check: a reachability other than the last one seen is stored and notified.
    void UpdateDo() override;
    void FixedUpdateDo() override {}
    bool IsEnable() override { return true; }
    bool IsActive() override { return true; }

    engine::NetworkReachability NowNetworkState() const { return nowNetworkState; }

private:
    static engine::NetworkReachability Current();

    engine::NetworkReachability nowNetworkState = engine::NetworkReachability::NotReachable;
    ObserverList<iStateObserver> observers;
};

}  // namespace sudsy
