/*
 * Keeps the player record in memory and leaves loading, saving and deleting to an SLMaster. Load
 * belongs before Save, which refuses while there is no SLMaster, so a blank record does not
 * replace a stored one. The score setters save at once, while the cat and counter methods change
 * only memory and need a later Save.
 */
#include "game/data/PlayerDataSystem.h"

#include <fmt/format.h>

#include <limits>

#include "engine/core/Log.h"
#include "game/data/PlayerPrefsSystem.h"

namespace sudsy {

void PlayerDataSystem::Init() { Load(); }

void PlayerDataSystem::Load() {
    SLMaster = sudsy::SLMaster::GetSLMaster();
    PlayerData = SLMaster->Load();
}

bool PlayerDataSystem::Save() {
    if (PlayerPrefsSystem::IsDelete()) return false;
    if (!SLMaster) {
        engine::LogWarning("PlayerData is not loaded yet: nothing saved");
        return false;
    }
    return SLMaster->Save(PlayerData);
}

void PlayerDataSystem::Delete() {
    engine::LogInfo("Delete All PlayerData");
    // Lets a delete work without a Load before it.
    if (!SLMaster) SLMaster = sudsy::SLMaster::GetSLMaster();
    SLMaster->DeleteSave();
}

void PlayerDataSystem::SetScore(int32_t score) {
    PlayerData.Score = score;
    Save();
}

void PlayerDataSystem::AddScore() {
    if (PlayerData.Score < std::numeric_limits<int32_t>::max()) PlayerData.Score += 1;
    Save();
}

bool PlayerDataSystem::IsUnlockedCat(const std::string& id) const {
    const CatSaveData* cat = PlayerData.CatSaveData.Find(id);
    return cat && cat->Unlocked;
}

bool PlayerDataSystem::IsNewCat(const std::string& id) const {
    const CatSaveData* cat = PlayerData.CatSaveData.Find(id);
    return cat && cat->IsNew;
}

// The argument becomes the cat's Unlocked field, so true adds a cat that is already unlocked. A
// cat already present is left as it is; use UnlockCat to change it.
void PlayerDataSystem::AddCat(const std::string& id, bool locked) {
    if (PlayerData.CatSaveData.Contains(id)) return;
    PlayerData.CatSaveData.Insert(id, CatSaveData(id, locked));
    engine::LogErrorByDesign(fmt::format("AdCat {0}, {1}", id, locked ? "True" : "False"));
}

void PlayerDataSystem::UnlockCat(const std::string& id) {
    if (CatSaveData* cat = PlayerData.CatSaveData.Find(id)) {
        cat->Unlock();
        return;
    }
    engine::LogError(fmt::format("UnlockCat {0}: no such cat in the player data", id));
}

int64_t PlayerDataSystem::GetWayProgress(eGetWay way) const {
    const int64_t* counter = PlayerData.GetWayProgress.Find(way);
    return counter ? *counter : 0;
}

void PlayerDataSystem::AddProgress(eGetWay way, int64_t amount) {
    // The builtin stores the wrapped sum even when it overflows, so the limit is then assigned
    // over it: the maximum plus 1 stays the maximum.
    if (int64_t* counter = PlayerData.GetWayProgress.Find(way)) {
        // A counter read from an edited save may sit at the limit: stay there.
        if (__builtin_add_overflow(*counter, amount, counter))
            *counter = amount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        return;
    }
    PlayerData.GetWayProgress.Insert(way, amount);
}

void PlayerDataSystem::SetProgress(eGetWay way, int64_t value) { PlayerData.GetWayProgress.Set(way, value); }

// Runs through the observers in reverse. No method above calls it, so code that changes the record
// must do so.
void PlayerDataSystem::NotifyChange() {
    observers.ForEachReversed([](iPlayerDataObserver& o) { o.OnChange(); });
}

}  // namespace sudsy
