#pragma once
// How the game reaches the preference store: engine.Service<PreferenceStoreHost>().Store().
// Until a store is installed, the first Store() opens the SQLite store
// "<data folder>/prefs.sqlite3" (Device::DataFolder, so --data-dir moves it). Tests install a
// MemoryPreferenceStore first, so they never touch the user's data folder:
//   engine.Service<PreferenceStoreHost>().Install(std::make_unique<MemoryPreferenceStore>());
#include <memory>

#include "engine/device/PreferenceStore.h"

namespace engine {

class Engine;

class PreferenceStoreHost {
public:
    explicit PreferenceStoreHost(Engine& engine) : engine_(engine) {}

    PreferenceStore& Store();
    void Install(std::unique_ptr<PreferenceStore> store) { store_ = std::move(store); }
    bool HasStore() const { return store_ != nullptr; }

private:
    Engine& engine_;
    std::unique_ptr<PreferenceStore> store_;
};

}  // namespace engine
