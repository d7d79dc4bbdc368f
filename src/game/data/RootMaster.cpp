/*
 * Loads and saves the record in two preference-store slots, with a stored flag naming the current
 * one. A load reads the flag, then the current slot, then the backup if needed, and hands the
 * outcome to Settle. A save must first pass MayWrite, which may repeat that read and merge, and
 * then writes current slot, backup and flag in that order. A failed read ends the pass as
 * unreadable and is never taken for an empty slot.
 */
#include "game/data/RootMaster.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/data/PlayerPrefsSystem.h"

namespace sudsy {

// Goes through the defaulting getter, so a flag that cannot be read gives GameSave1. Loading and
// saving read the flag with its status instead and stop on failure.
std::string RootMaster::UseKey() {
    return std::string(PlayerPrefsSystem::IsLoadBackupData() ? SaveKey2 : SaveKey1);
}

std::string RootMaster::UseKeyBackup() {
    return std::string(PlayerPrefsSystem::IsLoadBackupData() ? SaveKey1 : SaveKey2);
}

SLMaster::SlotRead RootMaster::ReadRoot() {
    const engine::ReadResult<bool> flag = PlayerPrefsSystem::ReadIsLoadBackupData();
    if (flag.Failed()) return Unreadable(flag.error);
    const bool backupFirst = flag.ValueOr(false);
    return LoadRoot(std::string(backupFirst ? SaveKey2 : SaveKey1), std::string(backupFirst ? SaveKey1 : SaveKey2));
}

SLMaster::SlotRead RootMaster::LoadRoot(const std::string& key, const std::string& backupKey) {
    engine::PreferenceStore& store = PlayerPrefsSystem::Store();
    const engine::ReadResult<std::string> current = store.ReadString(key);
    if (current.Failed()) return Unreadable(current.error);
    std::optional<engine::ReadResult<std::string>> backup;
    if (current.Absent()) {
        // The backup is looked at early only to tell a first start from a lost current slot. The
        // result is kept, so the fallback below does not read it again.
        backup = store.ReadString(backupKey);
        if (backup->Failed()) return Unreadable(backup->error);
        if (backup->Absent()) return {};  // the first start
    }

    SlotRead read;
    read.fromSlot = true;
    const std::string& text = current.value;  // empty when absent
    engine::LogInfo("Load Root " + key);
    engine::LogInfo(text);
    if (TryParse(key, text, read.data)) return read;

    // An absent current slot reads as empty, so it lands here too and the backup is used.
    if (!backup) backup = store.ReadString(backupKey);
    // The current text is unusable and the backup may still hold the record, so this counts as an
    // incomplete read and saving is suspended.
    if (backup->Failed()) return Unreadable(backup->error);
    const std::string& backupText = backup->value;
    engine::LogInfo("Load Root Backup " + backupKey);
    engine::LogInfo(backupText);
    if (TryParse(backupKey, backupText, read.data)) return read;

    bool readFailed = false;
    std::string readError;
    // Both texts are copied aside before the load reports a new record, because the next save
    // writes over both slots.
    const std::string keptAs = Quarantine(key, text, readFailed, readError);
    const std::string backupKeptAs = readFailed ? std::string() : Quarantine(backupKey, backupText, readFailed, readError);
    // The slots stay as they are and a later save repeats this pass. A text already copied is then
    // found under its quarantine key and not stored twice.
    if (readFailed) return Unreadable(readError);
    ReportBothUnreadable(key, backupKey, keptAs, backupKeptAs);
    return {};
}

std::string RootMaster::Quarantine(const std::string& key, const std::string& text, bool& readFailed,
                                   std::string& readError) {
    if (text.empty()) return {};
    engine::PreferenceStore& store = PlayerPrefsSystem::Store();
    const QuarantineSpot spot =
        QuarantineNameFor(key, text, [&store](const std::string& n) { return store.ReadString(n); });
    if (spot.readFailed) {
        readFailed = true;
        readError = spot.readError;
        return {};
    }
    if (spot.name.empty()) {
        engine::LogError(fmt::format("Save slot {}: every quarantine key is taken; its unreadable text is not kept", key));
        return {};
    }
    if (spot.alreadyKept) return spot.name;
    if (!store.SetString(spot.name, text)) {
        engine::LogError(fmt::format("Save slot {}: its unreadable text could not be kept as {}", key, spot.name));
        return {};
    }
    return spot.name;
}

bool RootMaster::Save(PlayerData& data) {
    // The slots are reread only while saving is suspended. In that case data may come back as the
    // merged record, and that is what gets written below.
    if (!MayWrite(data, [] { return ReadRoot(); })) return false;
    const engine::ReadResult<bool> flag = PlayerPrefsSystem::ReadIsLoadBackupData();
    if (flag.Failed()) {
        // Without the flag the current slot is unknown: writing might put the only copy of
        // the newest record in the slot the next load reads second. Try again next time.
        engine::LogInfo(fmt::format("Save skipped: the slot flag cannot be read ({})", flag.error));
        return false;
    }
    const bool backupFirst = flag.ValueOr(false);
    return SaveRoot(std::string(backupFirst ? SaveKey2 : SaveKey1), std::string(backupFirst ? SaveKey1 : SaveKey2),
                    backupFirst, data);
}

// With the flag false, GameSave1 is written, then GameSave2, and the flag becomes true, so the
// next load and the next save start with GameSave2. If the first write fails, the backup is left
// alone with the older record. If the second fails, the flag stays and the next load still starts
// with the slot holding the new record.
bool RootMaster::SaveRoot(const std::string& key, const std::string& backupKey, bool flag, const PlayerData& data) {
    engine::PreferenceStore& store = PlayerPrefsSystem::Store();
    const std::string text = data.ToJson();
    if (!store.SetString(key, text)) {
        engine::LogInfo(fmt::format("Save to {} failed; nothing more is written", key));
        return false;
    }
    if (text.empty()) return false;
    if (!store.SetString(backupKey, text)) {
        engine::LogInfo(fmt::format("Save to {} failed; {} holds the new record", backupKey, key));
        return false;
    }
    // Must come last. Both slots hold the same record by now, so even a flag that kept its old
    // value leads to the new one.
    PlayerPrefsSystem::SetIsLoadBackupData(!flag);
    return true;
}

// The flag and the quarantine keys are left alone. With both slots absent, the next load takes the
// first-start path.
void RootMaster::DeleteSave() {
    engine::PreferenceStore& store = PlayerPrefsSystem::Store();
    store.DeleteKey(SaveKey1);
    store.DeleteKey(SaveKey2);
    PlayerPrefsSystem::SetIsDelete(true);
}

}  // namespace sudsy
