#pragma once
// The screen-ratio observer pair: observers get the layout record of the screen's class when
// they register and whenever the subject notifies.
#include "game/ui/sDpiValue.h"

namespace sudsy {

class IDpiObserver {
public:
    virtual ~IDpiObserver() = default;
    virtual void UpdateDPI(sDpiValue dpiValue) = 0;
};

class IDpiSubject {
public:
    virtual ~IDpiSubject() = default;
    virtual void Register(IDpiObserver* observer) = 0;
    virtual void UnRegister(IDpiObserver* observer) = 0;
    virtual void Notify() = 0;
};

}  // namespace sudsy
