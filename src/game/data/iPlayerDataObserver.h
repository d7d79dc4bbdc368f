/*
 * Defines a change signal without data: subjects take observers as raw pointers, and OnChange does
 * not say what changed, so observers must look.
 */
#pragma once
// The player data's observer pair.

namespace sudsy {

class iPlayerDataObserver {
public:
    virtual ~iPlayerDataObserver() = default;
    virtual void OnChange() = 0;
};

class iPlayerDataSubject {
public:
    virtual ~iPlayerDataSubject() = default;
    virtual void Register(iPlayerDataObserver* observer) = 0;
    virtual void UnRegister(iPlayerDataObserver* observer) = 0;
    virtual void NotifyChange() = 0;
};

}  // namespace sudsy
