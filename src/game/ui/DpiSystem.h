#pragma once
// Classifies the screen once into an aspect-ratio class and hands the class's layout record to
// every registered observer.
#include <filesystem>

#include "engine/core/OrderedMap.h"
#include "engine/task/Task.h"
#include "game/core/Singleton.h"
#include "game/ui/IDpiObserver.h"
#include "game/ui/eDPI.h"
#include "game/ui/sDpiValue.h"
#include "game/util/ObserverList.h"

namespace sudsy {

class DpiSystem : public Singleton<DpiSystem>, public IDpiSubject {
public:
    static constexpr std::string_view kTypeName = "DpiSystem";

    // Classifies the screen and stores the class; logs the sizes and the result.
    static void SetDPI();
    // The stored class; 0 (no class) before the first SetDPI.
    static eDPI NowDPI();
    // The record of the stored class (the 16:9 record, with an error, before any SetDPI).
    static sDpiValue GetDpiValue();
    // The class of a screen of this size (height / width, rounded as the game always has).
    static eDPI Classify(float width, float height, float* ratioTimes100 = nullptr);
    // The layout record of each class, in class order.
    static const engine::OrderedMap<eDPI, sDpiValue>& DpiValues();
    // The built-in records, used where the layout file lacks or breaks a value.
    static const engine::OrderedMap<eDPI, sDpiValue>& DefaultDpiValues();
    // Replaces the records of this run with those of the layout file (Settings/Layout.json);
    // a missing file is an info line, every fault an error line naming file and place.
    static void LoadLayout(const std::filesystem::path& file);

    // Adds the observer once and gives it the current record at once.
    void Register(IDpiObserver* observer) override;
    void UnRegister(IDpiObserver* observer) override { DpiObservers.Remove(observer); }
    void Notify() override { Notify(GetDpiValue()); }
    // Each observer in registration order, re-reading the list at every step.
    void Notify(sDpiValue dpiValue);
    // Waits a frame at a time until the game scene is loading, then notifies.
    engine::Task<void> DelayInit();

private:
    ObserverList<IDpiObserver> DpiObservers;
};

}  // namespace sudsy
