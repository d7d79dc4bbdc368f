#pragma once
// The save-load master: where the saved record lives and how its two slots are used.
// RootMaster keeps them in the preference store (on devices), EditorMaster in two files
// (inside the editor). Both read the current slot first and the backup when it cannot be read.
#include <functional>
#include <memory>
#include <optional>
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

    // Where unreadable slot texts are kept when neither slot can be read: "<slot>.quarantine", then
    // "<slot>.quarantine.2" and on when an earlier, different unreadable text is kept there already.
    static std::string QuarantineName(std::string_view slot, int n = 1);
    // What a quarantine name holds (nullopt: nothing).
    using QuarantineReader = std::function<std::optional<std::string>(const std::string& name)>;
    // The name to keep `text` under: the first free one, or the one already holding this very text
    // (then `alreadyKept` is set). Empty when every name is taken by other texts.
    static std::string QuarantineNameFor(std::string_view slot, const std::string& text,
                                         const QuarantineReader& held, bool& alreadyKept);

protected:
    // Logs the slot's text and parses it; on failure logs why (information) and gives false.
    static bool TryParse(std::string_view slot, const std::string& text, PlayerData& out);
    // Both slots unreadable: says so, names both, and tells where their texts were kept (the
    // names given; empty where nothing was kept).
    static void ReportBothUnreadable(std::string_view current, std::string_view backup,
                                     std::string_view currentKept, std::string_view backupKept);
};

}  // namespace sudsy
