// fuzz-seeds: fuzz/seeds/notifications/*.json
// The schedule reader takes any bytes; what it keeps writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/services/NotificationService.h"

// Parses the bytes, checks the ids that were kept, then writes the schedule out and parses that
// text again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto r = engine::ParseNotificationSchedule(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    for (const auto& e : r.errors)
        if (e.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
    // Kept ids run from 1 to nextId - 1: with nextId 4, an id of 3 passes and 4 traps.
    for (const auto& s : r.schedule.scheduled)
        if (s.id < 1 || s.id >= r.schedule.nextId) __builtin_trap();
    // The first pass may report errors, the second may not. Only the counts are compared, not the
    // fields.
    const auto again = engine::ParseNotificationSchedule(engine::WriteNotificationSchedule(r.schedule), "again.json");
    if (!again.errors.empty() || again.schedule.scheduled.size() != r.schedule.scheduled.size() ||
        again.schedule.channels.size() != r.schedule.channels.size())
        __builtin_trap();
    return 0;
}
