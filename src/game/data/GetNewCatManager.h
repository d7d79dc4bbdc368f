#pragma once
// The progress counters by which cats are unlocked: the best score (only rises) and the number
// of plays (grows by one per play). The counters live in the player data; this manager is their
// only writer and tells each way's observers when the best score changes.
#include <cstdint>
#include <map>

#include "game/data/eGetWay.h"
#include "game/util/ObserverList.h"

namespace sudsy {

namespace progress {
class iProgressObserver {
public:
    virtual ~iProgressObserver() = default;
    virtual void Notified(int64_t progress) = 0;
};
class iProgressSubject {
public:
    virtual ~iProgressSubject() = default;
    virtual void Register(eGetWay getWay, iProgressObserver* observer) = 0;
    virtual void UnRegister(eGetWay getWay, iProgressObserver* observer) = 0;
    virtual void Notify(eGetWay getWay, int64_t progress) = 0;
};
}  // namespace progress

class GetNewCatManager : public progress::iProgressSubject {
public:
    // Reached as GetNewCatManager::iProgressObserver and GetNewCatManager::iProgressSubject.
    using iProgressObserver = progress::iProgressObserver;
    using iProgressSubject = progress::iProgressSubject;

    // The way's counter, 0 when it has none.
    int64_t Progress(eGetWay getWay) const;
    // MaxScore only: stores a score that equals or beats the best and notifies.
    void SetProgress(eGetWay getWay, int64_t progress);
    // PlayTimes only: one more play; nobody is notified.
    void AddProgress(eGetWay getWay);

    // Adds the observer once, and tells it the current progress on every call.
    void Register(eGetWay getWay, iProgressObserver* observer) override;
    void UnRegister(eGetWay getWay, iProgressObserver* observer) override;
    // Each observer of the way, in registration order.
    void Notify(eGetWay getWay, int64_t progress) override;

private:
    std::map<eGetWay, ObserverList<iProgressObserver>> observers;
};

}  // namespace sudsy
