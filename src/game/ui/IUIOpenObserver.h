#pragma once
// The popup layer's two observer pairs: whether any popup is open or waiting, and whether an
// outside party holds the queue of deferred openings.
namespace sudsy {

class IUIOpenObserver {
public:
    virtual ~IUIOpenObserver() = default;
    virtual void SwitchObserver(bool haveAnyPopupOpen) = 0;
};

class IUIOpenSubject {
public:
    virtual ~IUIOpenSubject() = default;
    virtual void RegisterUIOpen(IUIOpenObserver* observer) = 0;
    virtual void UnRegisterUIOpen(IUIOpenObserver* observer) = 0;
    virtual void NotifyUIOpen(bool haveAnyPopupOpen) = 0;
};

class IUIControllingObserver {
public:
    virtual ~IUIControllingObserver() = default;
    virtual void ControllingObserver(bool controlling) = 0;
};

class IUIControllingSubject {
public:
    virtual ~IUIControllingSubject() = default;
    virtual void RegisterUIControlling(IUIControllingObserver* observer) = 0;
    virtual void UnRegisterUIControlling(IUIControllingObserver* observer) = 0;
    virtual void NotifyUIControlling(bool controlling) = 0;
};

}  // namespace sudsy
