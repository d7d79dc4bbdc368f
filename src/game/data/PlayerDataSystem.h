#pragma once
// The one player record of the run: loaded once at start-up, changed in memory by its readers
// and writers, and written to both save slots when the application is paused or quits.
// Only SetScore and AddScore save by themselves.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "game/core/Singleton.h"
#include "game/data/PlayerData.h"
#include "game/data/SLMaster.h"
#include "game/data/iPlayerDataObserver.h"
#include "game/util/ObserverList.h"

namespace sudsy {

class PlayerDataSystem : public Singleton<PlayerDataSystem>, public iPlayerDataSubject {
public:
    static constexpr std::string_view kTypeName = "PlayerDataSystem";

    // ---- lifecycle ----
    // Chooses the save-load master and loads the record.
    void Init();
    // Writes the record to both slots, unless a delete happened in this run. Before Init there
    // is no loaded record, and writing the empty one would wipe the player's save: nothing
    // is written then. While the slots could not be read, nothing is written either until a
    // read of them succeeds (see SLMaster). True when both slots hold the record.
    bool Save();
    // Deletes both slots; nothing more is saved in this run.
    void Delete();
    void SetDefault() { PlayerData.SetDefault(); }

    // ---- record fields ----
    const std::string& GetAppVersion() const { return PlayerData.AppVersion; }
    void SetAppVersion(std::string version) { PlayerData.AppVersion = std::move(version); }
    const engine::DateTime& GetCloseAppTime() const { return PlayerData.CloseAppTime; }
    void SetCloseAppTime(const engine::DateTime& time) { PlayerData.CloseAppTime = time; }
    int32_t CurrentScore() const { return PlayerData.Score; }
    void SetScore(int32_t score);
    void AddScore();
    void ResetScore() { PlayerData.Score = 0; }

    // ---- cats ----
    const engine::OrderedMap<std::string, CatSaveData>& Cats() const { return PlayerData.CatSaveData; }
    bool HasCat(const std::string& id) const { return PlayerData.CatSaveData.Contains(id); }
    bool IsUnlockedCat(const std::string& id) const;
    bool IsNewCat(const std::string& id) const;
    // Adds the cat unless held (the flag becomes Unlocked).
    void AddCat(const std::string& id, bool locked);
    void UnlockCat(const std::string& id);

    // ---- progress counters ----
    int64_t GetWayProgress(eGetWay way) const;
    void AddProgress(eGetWay way, int64_t amount);
    void SetProgress(eGetWay way, int64_t value);

    // ---- observers: notified from the last registered to the first ----
    void Register(iPlayerDataObserver* observer) override { observers.Add(observer); }
    void UnRegister(iPlayerDataObserver* observer) override { observers.Remove(observer); }
    void NotifyChange() override;

    const sudsy::PlayerData& Data() const { return PlayerData; }
    bool IsLoaded() const { return SLMaster != nullptr; }
    // The load could not read the slots and saving waits until they can be read.
    bool IsSavingSuspended() const { return SLMaster && SLMaster->IsSavingSuspended(); }

private:
    void Load();

    sudsy::PlayerData PlayerData;
    std::unique_ptr<sudsy::SLMaster> SLMaster;
    ObserverList<iPlayerDataObserver> observers;
};

}  // namespace sudsy
