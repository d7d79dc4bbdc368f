#pragma once
// The save-load master: where the saved record lives and how its two slots are used.
// RootMaster keeps them in the preference store (on devices), EditorMaster in two files
// (inside the editor). Both read the current slot first and the backup when it cannot be read.
//
// A slot that could not be read at all (the store locked by another program, an I/O error) is
// not an empty slot: the load then gives what it could read, or a new record, and saving is
// suspended so the slots the player's record may still be in are never written over. Each
// later Save reads the slots again first; once that read succeeds, what they hold is merged
// with what this run added, and saving goes on as usual.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/ReadResult.h"
#include "game/data/PlayerData.h"

namespace sudsy {

class SLMaster {
public:
    virtual ~SLMaster() = default;
    virtual PlayerData Load() = 0;
    // Writes the record to both slots; true when both hold it. While saving is suspended the
    // slots are read again first, and on success `data` becomes the merged record that is saved.
    virtual bool Save(PlayerData& data) = 0;
    virtual void DeleteSave() = 0;

    static PlayerData NewData() { return PlayerData(); }
    // EditorMaster inside the editor, RootMaster otherwise.
    static std::unique_ptr<SLMaster> GetSLMaster();

    // The last load could not read the slots, and no later read has succeeded yet.
    bool IsSavingSuspended() const { return suspended_; }

    // Where unreadable slot texts are kept when neither slot can be read: "<slot>.quarantine", then
    // "<slot>.quarantine.2" and on when an earlier, different unreadable text is kept there already.
    static std::string QuarantineName(std::string_view slot, int n = 1);
    // What a quarantine name holds: Found (a text), Absent (free) or Failed.
    using QuarantineReader = std::function<engine::ReadResult<std::string>(const std::string& name)>;
    struct QuarantineSpot {
        std::string name;          // empty when every name is taken by other texts, or a read failed
        bool alreadyKept = false;  // `name` holds this very text already
        std::string readError;     // set when a name could not be read
        bool readFailed = false;
    };
    // The name to keep `text` under: the first free one, or the one already holding this text.
    static QuarantineSpot QuarantineNameFor(std::string_view slot, const std::string& text,
                                            const QuarantineReader& held);

    // The record to save once the slots can be read again: `stored` (what they hold) with what
    // this run changed since `base` (the record it started from) on top. Cats are united and a
    // cat unlocked in either stays unlocked; the best score takes the higher value; counts and
    // the score add this run's change; version and close time are this run's.
    static PlayerData MergeRun(const PlayerData& stored, const PlayerData& base, const PlayerData& run);

protected:
    // One pass over the slots, as a load makes it.
    struct SlotRead {
        bool complete = true;    // false: a slot (or the slot flag) could not be read
        PlayerData data;         // what was read, or a new record
        bool fromSlot = false;   // `data` came from a slot
        std::string why;         // !complete: what failed (empty when already logged)
    };
    static SlotRead Unreadable(std::string why) {
        SlotRead r;
        r.complete = false;
        r.why = std::move(why);
        return r;
    }

    // Ends a load: an incomplete read suspends saving (logged once) and remembers the record
    // the run starts from.
    PlayerData Settle(SlotRead read);
    // Begins a save: true when the slots may be written. While suspended, `reread` reads the
    // slots again; when it is complete, `data` is merged with it and saving resumes.
    bool MayWrite(PlayerData& data, const std::function<SlotRead()>& reread);

    // Logs the slot's text and parses it; on failure logs why (information) and gives false.
    static bool TryParse(std::string_view slot, const std::string& text, PlayerData& out);
    // Both slots unreadable: says so, names both, and tells where their texts were kept (the
    // names given; empty where nothing was kept).
    static void ReportBothUnreadable(std::string_view current, std::string_view backup,
                                     std::string_view currentKept, std::string_view backupKept);

private:
    bool suspended_ = false;
    PlayerData base_;
};

}  // namespace sudsy
