#pragma once

namespace sudsy {

// An object that takes per-frame and per-fixed-step work from the UpdateSystem.
class IUpdateMono {
public:
    virtual ~IUpdateMono() = default;
    virtual void UpdateDo() = 0;
    virtual void FixedUpdateDo() = 0;
    virtual bool IsEnable() = 0;
    virtual bool IsActive() = 0;
};

}  // namespace sudsy
