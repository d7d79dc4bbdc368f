/*
 * Holds what the save-load masters share: choosing one, deciding when saving is allowed, merging,
 * parsing and naming quarantine keys. Settle ends a load and, after an incomplete read, sets
 * suspended_ and keeps the starting record in base_. MayWrite begins a save and, while suspended,
 * rereads the slots and uses MergeRun to put the run's changes on top of them. A master must
 * therefore pass its load through Settle and ask MayWrite before it writes.
 */
#include "game/data/SLMaster.h"

#include <fmt/format.h>

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/data/EditorMaster.h"
#include "game/data/RootMaster.h"

namespace sudsy {

namespace {

// Applies to stored the change a run made: stored 50 with a run going from 0 to 20 gives 70, and
// one going from 30 to 10 gives 30.
template <class T>
T AddChange(T stored, T changeFrom, T changeTo) {
    // Counters read from an edited save may sit at a limit: stay there.
    T change = 0, sum = 0;
    // The builtins return true when the result does not fit T. The difference is then pinned to
    // the limit on the side it was heading for.
    if (__builtin_sub_overflow(changeTo, changeFrom, &change))
        change = changeTo > changeFrom ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    // A sum can only overflow in the direction of the change, so the sign of the change picks the
    // limit.
    if (__builtin_add_overflow(stored, change, &sum))
        sum = change > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    return sum;
}

}  // namespace

std::unique_ptr<SLMaster> SLMaster::GetSLMaster() {
    if (engine::Engine::Current().Service<engine::Device>().IsEditor()) return std::make_unique<EditorMaster>();
    return std::make_unique<RootMaster>();
}

PlayerData SLMaster::Settle(SlotRead read) {
    suspended_ = !read.complete;
    // The explicit move is needed: data is a member of the parameter, and a plain return would
    // copy it.
    if (!suspended_) return std::move(read.data);
    // Copied before the record is moved out below. MergeRun later measures the run's changes from
    // this copy.
    base_ = read.data;
    const std::string text = fmt::format(
        "Save slots cannot be read{}: playing on with {} in memory; nothing is saved until the slots can be read again",
        read.why.empty() ? std::string() : " (" + read.why + ")",
        read.fromSlot ? "the record that could be read" : "a new record");
    // A store that could not be opened has warned already.
    if (read.why.empty()) engine::LogInfo(text);
    else engine::LogWarning(text);
    return std::move(read.data);
}

bool SLMaster::MayWrite(PlayerData& data, const std::function<SlotRead()>& reread) {
    if (!suspended_) return true;
    SlotRead read = reread();
    if (!read.complete) {
        engine::LogInfo("Save slots still cannot be read: nothing saved");
        return false;
    }
    data = MergeRun(read.data, base_, data);
    // Clearing this also keeps the merge from happening twice. With base 0, stored 100 and a run
    // at 5, data becomes 105; a second merge against the same base would add 105 to the stored
    // 105. If the write after this fails, the next save just writes the merged record.
    suspended_ = false;
    engine::LogInfo("Save slots can be read again: this run's record joins what they hold, and saving resumes");
    return true;
}

PlayerData SLMaster::MergeRun(const PlayerData& stored, const PlayerData& base, const PlayerData& run) {
    // Starting from the stored record keeps cats and counters that this run never saw.
    PlayerData merged = stored;
    merged.AppVersion = run.AppVersion;
    merged.CloseAppTime = run.CloseAppTime;
    merged.Score = AddChange(stored.Score, base.Score, run.Score);
    for (const auto& [id, cat] : run.CatSaveData) {
        if (sudsy::CatSaveData* held = merged.CatSaveData.Find(id)) {
            // For a cat held on both sides the stored entry stays, and only an unlock is carried
            // over; a cat locked in this run never locks the stored one.
            if (cat.Unlocked) held->Unlock();
        } else {
            merged.CatSaveData.Insert(id, cat);
        }
    }
    for (const auto& [way, value] : run.GetWayProgress) {
        const int64_t* had = stored.GetWayProgress.Find(way);
        // A best score is no sum: stored 90 and a run best of 70 must stay 90, where adding the
        // change from 0 would give 160.
        if (way == eGetWay::MaxScore) {
            merged.GetWayProgress.Set(way, had ? std::max(*had, value) : value);
            continue;
        }
        const int64_t* from = base.GetWayProgress.Find(way);
        // A counter missing from the stored or the base record counts as 0, so stored 12, no base
        // entry and a run value of 3 give 15.
        merged.GetWayProgress.Set(way, AddChange<int64_t>(had ? *had : 0, from ? *from : 0, value));
    }
    return merged;
}

bool SLMaster::TryParse(std::string_view slot, const std::string& text, PlayerData& out) {
    if (text.empty()) {
        engine::LogInfo(fmt::format("Save slot {} is empty", slot));
        return false;
    }
    try {
        // FromJson throws before the assignment, so a failed parse leaves out untouched and the
        // caller can use it for the next slot.
        out = PlayerData::FromJson(text);
        return true;
    } catch (const SaveRecordError& e) {
        engine::LogInfo(fmt::format("Save slot {} cannot be read: {}", slot, e.what()));
        return false;
    }
}

std::string SLMaster::QuarantineName(std::string_view slot, int n) {
    return n <= 1 ? fmt::format("{}.quarantine", slot) : fmt::format("{}.quarantine.{}", slot, n);
}

// Tries the names in order. If the first holds text A, then text B gets the second name, while A
// again gets the first with alreadyKept set.
SLMaster::QuarantineSpot SLMaster::QuarantineNameFor(std::string_view slot, const std::string& text,
                                                     const QuarantineReader& held) {
    // Enough for years of rare double failures; past it the earlier texts still stay untouched.
    constexpr int kMostKept = 100;
    QuarantineSpot spot;
    for (int n = 1; n <= kMostKept; ++n) {
        std::string name = QuarantineName(slot, n);
        const engine::ReadResult<std::string> there = held(name);
        if (there.Failed()) {
            // A name that cannot be read may hold an earlier text, so the search stops instead of
            // passing over it or offering it for writing.
            spot.readFailed = true;
            spot.readError = there.error;
            return spot;
        }
        if (!there.Found() || there.value.empty()) {
            spot.name = std::move(name);
            return spot;
        }
        if (there.value == text) {
            spot.name = std::move(name);
            spot.alreadyKept = true;
            return spot;
        }
    }
    // Reached when every name holds another text; the caller tells this from a failed read by the
    // empty name with readFailed unset.
    return spot;
}

void SLMaster::ReportBothUnreadable(std::string_view current, std::string_view backup,
                                    std::string_view currentKept, std::string_view backupKept) {
    auto kept = [](std::string_view name) { return name.empty() ? std::string("(nothing to keep)") : std::string(name); };
    engine::LogError(fmt::format(
        "Neither save slot can be read ({} and {}): starting a new record; their texts are kept as {} and {}",
        current, backup, kept(currentKept), kept(backupKept)));
}

}  // namespace sudsy
