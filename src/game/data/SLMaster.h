#pragma once
// The save-load master: where the saved record lives and how its two slots are used.
// RootMaster keeps them in the preference store (on devices), EditorMaster in two files
// (inside the editor). Both read the current slot first and the backup when it cannot be read.
#include <memory>
#include <string>
#include <string_view>

#include "game/data/PlayerData.h"

namespace sudsy {

class SLMaster {
public:
    virtual ~SLMaster() = default;
    virtual PlayerData Load() = 0;
    virtual void Save(const PlayerData& data) = 0;
    virtual void DeleteSave() = 0;

    static PlayerData NewData() { return PlayerData(); }
    // EditorMaster inside the editor, RootMaster otherwise.
    static std::unique_ptr<SLMaster> GetSLMaster();

    // Where unreadable slot texts are kept when neither slot can be read.
    static std::string QuarantineName(std::string_view slot) { return std::string(slot) + ".quarantine"; }

protected:
    // Logs the slot's text and parses it; on failure logs why (information) and gives false.
    static bool TryParse(std::string_view slot, const std::string& text, PlayerData& out);
    // Both slots unreadable: says so, names both, and tells where their texts are kept.
    static void ReportBothUnreadable(std::string_view current, std::string_view backup);
};

}  // namespace sudsy
