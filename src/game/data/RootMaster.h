#pragma once
// The two save slots in the preference store, "GameSave1" and "GameSave2". The flag
// IsLoadBackupData says which one is current; each complete save writes the current slot, then
// the backup, then inverts the flag.
#include <string>
#include <string_view>

#include "game/data/SLMaster.h"

namespace sudsy {

class RootMaster final : public SLMaster {
public:
    static constexpr std::string_view SaveKey1 = "GameSave1";
    static constexpr std::string_view SaveKey2 = "GameSave2";

    static std::string UseKey();        // "GameSave2" when IsLoadBackupData, else "GameSave1"
    static std::string UseKeyBackup();  // the other one

    PlayerData Load() override { return Settle(ReadRoot()); }
    bool Save(PlayerData& data) override;
    // Deletes both slots and sets IsDelete, so nothing more is saved in this run.
    void DeleteSave() override;

private:
    // Reads the slot flag, then the slots it names.
    static SlotRead ReadRoot();
    static SlotRead LoadRoot(const std::string& key, const std::string& backupKey);
    static bool SaveRoot(const std::string& key, const std::string& backupKey, bool flag, const PlayerData& data);
    // Keeps an unreadable text under a quarantine key that holds no other text; gives the key, or
    // empty when there was nothing to keep or it could not be kept. A quarantine key that cannot
    // be read fails the whole load (`readError`), so nothing is written over it.
    static std::string Quarantine(const std::string& key, const std::string& text, bool& readFailed,
                                  std::string& readError);
};

}  // namespace sudsy
