#pragma once
#include "engine/device/Device.h"
#include "game/services/iStateObserver.h"

namespace sudsy {

// Tells its observers, in registration order, of each change of the internet reachability.
// There is no unregistration: observers live as long as the subject.
class iStateSubject {
public:
    virtual ~iStateSubject() = default;
    virtual void Register(iStateObserver* observer) = 0;
    virtual void Notify(engine::NetworkReachability reachability) = 0;
};

}  // namespace sudsy
