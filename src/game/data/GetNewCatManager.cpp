/*
 * Moves the counters to and from PlayerDataSystem and tells observers of a best score. It holds
 * only the observer lists, one per way. Neither setter calls Save, so a change stays in memory
 * until the record is saved.
 */
#include "game/data/GetNewCatManager.h"

#include "game/data/PlayerDataSystem.h"

namespace sudsy {

int64_t GetNewCatManager::Progress(eGetWay getWay) const {
    return PlayerDataSystem::Instance().GetWayProgress(getWay);
}

void GetNewCatManager::SetProgress(eGetWay getWay, int64_t progress) {
    if (getWay != eGetWay::MaxScore) return;
    // With a best of 120, a score of 119 is dropped, while 120 is stored and announced again.
    if (progress < Progress(eGetWay::MaxScore)) return;
    PlayerDataSystem::Instance().SetProgress(eGetWay::MaxScore, progress);
    Notify(eGetWay::MaxScore, progress);
}

void GetNewCatManager::AddProgress(eGetWay getWay) {
    if (getWay != eGetWay::PlayTimes) return;
    PlayerDataSystem::Instance().AddProgress(eGetWay::PlayTimes, 1);
}

void GetNewCatManager::Register(eGetWay getWay, iProgressObserver* observer) {
    if (!observer) return;
    observers[getWay].Add(observer);
    observer->Notified(Progress(getWay));
}

void GetNewCatManager::UnRegister(eGetWay getWay, iProgressObserver* observer) {
    auto it = observers.find(getWay);
    if (it != observers.end()) it->second.Remove(observer);
}

void GetNewCatManager::Notify(eGetWay getWay, int64_t progress) {
    // Uses find, so notifying a way nobody registered for creates no empty list.
    auto it = observers.find(getWay);
    if (it == observers.end()) return;
    // By index over the live list: an observer may register or leave while being told.
    ObserverList<iProgressObserver>& list = it->second;
    for (size_t i = 0; i < list.Size(); ++i) list.At(i)->Notified(progress);
}

}  // namespace sudsy
