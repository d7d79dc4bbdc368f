#pragma once
// Told once when the game root has finished initialising (the loader removes the loading
// screen, the ads facade starts its banner).
namespace sudsy {

class IInitialObserver {
public:
    virtual ~IInitialObserver() = default;
    virtual void OnInitialEnd() = 0;
};

class IInitialSubject {
public:
    virtual ~IInitialSubject() = default;
    // Appends unless already present.
    virtual void Register(IInitialObserver* observer) = 0;
    // Calls OnInitialEnd on every observer in registration order.
    virtual void NotifyEnd() = 0;
};

}  // namespace sudsy
