/*
 * Opens the SQLite store on the first Store() call unless Install() supplied another, and keeps it
 * for the calls that follow.
 */
#include "engine/device/PreferenceStoreHost.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/device/SqlitePreferenceStore.h"

namespace engine {

PreferenceStore& PreferenceStoreHost::Store() {
    if (!store_) {
        const auto folder = engine_.Service<Device>().DataFolder();
        store_ = std::make_unique<SqlitePreferenceStore>(folder / SqlitePreferenceStore::kFileName);
    }
    return *store_;
}

}  // namespace engine
