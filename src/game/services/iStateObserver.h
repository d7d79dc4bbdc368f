#pragma once
#include "engine/device/Device.h"

namespace sudsy {

// Hears every change of the device's internet reachability.
class iStateObserver {
public:
    virtual ~iStateObserver() = default;
    virtual void Notified(engine::NetworkReachability reachability) = 0;
};

}  // namespace sudsy
