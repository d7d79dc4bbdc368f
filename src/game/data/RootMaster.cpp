#include "game/data/RootMaster.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/data/PlayerPrefsSystem.h"

namespace sudsy {

std::string RootMaster::UseKey() {
    return std::string(PlayerPrefsSystem::IsLoadBackupData() ? SaveKey2 : SaveKey1);
}

std::string RootMaster::UseKeyBackup() {
    return std::string(PlayerPrefsSystem::IsLoadBackupData() ? SaveKey1 : SaveKey2);
}

PlayerData RootMaster::LoadRoot(const std::string& key, const std::string& backupKey) {
    engine::PreferenceStore& store = PlayerPrefsSystem::Store();
    if (!store.HasKey(key) && !store.HasKey(backupKey)) return NewData();

    PlayerData data;
    const std::string text = store.GetString(key, "");
    engine::LogInfo("Load Root " + key);
    engine::LogInfo(text);
    if (TryParse(key, text, data)) return data;

    // An absent current slot reads as empty, so it lands here too and the backup is used.
    const std::string backupText = store.GetString(backupKey, "");
    engine::LogInfo("Load Root Backup " + backupKey);
    engine::LogInfo(backupText);
    if (TryParse(backupKey, backupText, data)) return data;

    const std::string keptAs = Quarantine(key, text);
    const std::string backupKeptAs = Quarantine(backupKey, backupText);
    ReportBothUnreadable(key, backupKey, keptAs, backupKeptAs);
    return NewData();
}

std::string RootMaster::Quarantine(const std::string& key, const std::string& text) {
    if (text.empty()) return {};
    engine::PreferenceStore& store = PlayerPrefsSystem::Store();
    bool alreadyKept = false;
    const std::string name = QuarantineNameFor(key, text, [&store](const std::string& n) -> std::optional<std::string> {
        if (!store.HasKey(n)) return std::nullopt;
        return store.GetString(n, "");
    }, alreadyKept);
    if (name.empty()) {
        engine::LogError(fmt::format("Save slot {}: every quarantine key is taken; its unreadable text is not kept", key));
        return {};
    }
    if (alreadyKept) return name;
    if (!store.SetString(name, text)) {
        engine::LogError(fmt::format("Save slot {}: its unreadable text could not be kept as {}", key, name));
        return {};
    }
    return name;
}

void RootMaster::SaveRoot(const std::string& key, const std::string& backupKey, const PlayerData& data) {
    engine::PreferenceStore& store = PlayerPrefsSystem::Store();
    const std::string text = data.ToJson();
    if (!store.SetString(key, text)) {
        engine::LogInfo(fmt::format("Save to {} failed; nothing more is written", key));
        return;
    }
    if (text.empty()) return;
    if (!store.SetString(backupKey, text)) {
        engine::LogInfo(fmt::format("Save to {} failed; {} holds the new record", backupKey, key));
        return;
    }
    PlayerPrefsSystem::SetIsLoadBackupData(!PlayerPrefsSystem::IsLoadBackupData());
}

void RootMaster::DeleteSave() {
    engine::PreferenceStore& store = PlayerPrefsSystem::Store();
    store.DeleteKey(SaveKey1);
    store.DeleteKey(SaveKey2);
    PlayerPrefsSystem::SetIsDelete(true);
}

}  // namespace sudsy
