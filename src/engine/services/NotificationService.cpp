/*
 * Keeps channels and scheduled notifications in memory and mirrors them to one JSON file. The
 * calls that register, send or cancel run Initialize first, which loads the file through
 * ParseNotificationSchedule; they then change schedule_ and let Save write the whole of it back.
 * Parsing goes entry by entry, so a bad entry costs only itself and leaves an error message. No
 * timer runs here: whether an entry is still waiting or counts as shown is worked out from its
 * fire time when a cancel call asks.
 */
#include "engine/services/NotificationService.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/device/AtomicFile.h"
#include "engine/device/Device.h"

namespace engine {

namespace {

using json = nlohmann::json;

constexpr size_t kMaxBytes = 1u << 20;
// The parser reads at most this many entries of each list, and SendNotification refuses at the
// same number, so the scheduled list never outgrows what a later load takes in.
constexpr size_t kMaxEntries = 1000;
// Counted in bytes, not letters: a title of 600 two-byte letters is 1200 bytes and is refused.
constexpr size_t kMaxText = 1024;

// Reads one field into `out` when present with the right type; a wrong type is an error.
struct Reader {
    // The object, the source name and the error list are borrowed, so a Reader must not outlive
    // them; only `where` is its own copy.
    const json& object;
    std::string where;
    std::string_view source;
    std::vector<std::string>& errors;
    // Turns false at the first failure and never back. The caller can therefore read all fields,
    // collect every error of an entry, and decide once at the end whether to keep it.
    bool ok = true;

    // An absent optional key leaves `out` untouched, so the default in the struct stands.
    void Text(const char* key, std::string& out, bool required = false) {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Fail(key, "is missing");
            return;
        }
        // The type is tested first because get<std::string>() throws on any other type.
        if (!it->is_string() || it->get<std::string>().size() > kMaxText) return Fail(key, "must be a text of at most 1024 bytes");
        out = it->get<std::string>();
    }
    void Int(const char* key, int& out, int lo, int hi, bool required = false) {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Fail(key, "is missing");
            return;
        }
        // Compared as 64-bit before narrowing: 4294967297 is refused here, where a plain cast to
        // int would turn it into 1. A number written as 3.0 is not an integer to the JSON library
        // and fails too.
        if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi)
            return Fail(key, fmt::format("must be a whole number from {} to {}", lo, hi));
        out = static_cast<int>(it->get<int64_t>());
    }
    void Bool(const char* key, bool& out) {
        auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_boolean()) return Fail(key, "must be true or false");
        out = it->get<bool>();
    }
    // Builds the place from `where` and the key: "/channels/2" and "id" give "/channels/2/id is
    // missing" after the source name. The top-level reader has an empty `where`, which gives
    // "/nextId".
    void Fail(const char* key, std::string what) {
        errors.push_back(fmt::format("{}: {}/{} {}", source, where, key, what));
        ok = false;
    }
};

}  // namespace

NotificationScheduleResult ParseNotificationSchedule(std::string_view text, std::string_view source) {
    NotificationScheduleResult r;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception&) {
        r.errors.push_back(fmt::format("{}: not valid JSON; starting with no notifications", source));
        return r;
    }
    if (!doc.is_object()) {
        r.errors.push_back(fmt::format("{}: the schedule is a JSON object; starting with no notifications", source));
        return r;
    }
    // Nobody asks this reader for `ok`: a bad nextId is reported, the default of 1 stays, and the
    // lists are still read.
    Reader top{doc, "", source, r.errors};
    top.Int("nextId", r.schedule.nextId, 1, 1 << 30);
    // Gives a pointer into `doc`, valid while `doc` is alive and unchanged. Null means either
    // absent, which is silent, or not a list, which is reported.
    auto list = [&](const char* key) -> const json* {
        auto it = doc.find(key);
        if (it == doc.end()) return nullptr;
        if (!it->is_array()) {
            r.errors.push_back(fmt::format("{}: /{} must be a list", source, key));
            return nullptr;
        }
        return &*it;
    };
    if (const json* channels = list("channels")) {
        for (size_t i = 0; i < channels->size() && i < kMaxEntries; ++i) {
            const json& c = (*channels)[i];
            const std::string where = fmt::format("/channels/{}", i);
            if (!c.is_object()) {
                r.errors.push_back(fmt::format("{}: {} must be an object", source, where));
                continue;
            }
            NotificationChannel ch;
            Reader rd{c, where, source, r.errors};
            // The id is the one field a channel cannot do without, since registering and sending
            // find channels by it.
            rd.Text("id", ch.id, true);
            rd.Text("name", ch.name);
            rd.Text("description", ch.description);
            rd.Int("importance", ch.importance, 0, 4);
            rd.Bool("canBypassDnd", ch.canBypassDnd);
            rd.Bool("canShowBadge", ch.canShowBadge);
            rd.Bool("enableLights", ch.enableLights);
            rd.Bool("enableVibration", ch.enableVibration);
            rd.Int("lockScreenVisibility", ch.lockScreenVisibility, -1, 1);
            if (rd.ok) r.schedule.channels.push_back(std::move(ch));
        }
    }
    if (const json* scheduled = list("scheduled")) {
        for (size_t i = 0; i < scheduled->size() && i < kMaxEntries; ++i) {
            const json& n = (*scheduled)[i];
            const std::string where = fmt::format("/scheduled/{}", i);
            if (!n.is_object()) {
                r.errors.push_back(fmt::format("{}: {} must be an object", source, where));
                continue;
            }
            ScheduledNotification s;
            std::string fire;
            Reader rd{n, where, source, r.errors};
            rd.Int("id", s.id, 1, 1 << 30, true);
            rd.Text("channel", s.channel, true);
            rd.Text("title", s.notification.title);
            rd.Text("text", s.notification.text);
            rd.Text("smallIcon", s.notification.smallIcon);
            rd.Text("largeIcon", s.notification.largeIcon);
            rd.Int("number", s.notification.number, 0, 1 << 30);
            rd.Text("fireTime", fire, true);
            // The time is parsed only once the other fields passed, so `fire` is known to have
            // been read. A failure here clears `ok` again, which the test below catches.
            if (rd.ok) {
                if (auto t = DateTime::ParseIso8601(fire)) s.notification.fireTime = *t;
                else rd.Fail("fireTime", "must be a date and time such as 2026-12-24T20:15:00+01:00");
            }
            if (!rd.ok) continue;
            // Keeps new ids clear of the loaded ones: with nextId 3 in the file and an entry of id
            // 7, the next id is 8. Ids end at 1 << 30, so adding one cannot overflow.
            r.schedule.nextId = std::max(r.schedule.nextId, s.id + 1);
            r.schedule.scheduled.push_back(std::move(s));
        }
    }
    // Unknown keys are only reported. They disappear with the next save, because the writer puts
    // out just the fields it knows.
    for (const auto& [key, value] : doc.items())
        if (key != "nextId" && key != "channels" && key != "scheduled")
            r.errors.push_back(fmt::format("{}: /{} is not part of a schedule", source, key));
    return r;
}

// Uses the same keys as the parser, so a field added to one has to be added to the other.
std::string WriteNotificationSchedule(const NotificationSchedule& schedule) {
    json doc;
    doc["nextId"] = schedule.nextId;
    // Made an array explicitly: without this an empty list would be written as null, which the
    // parser rejects as not a list.
    doc["channels"] = json::array();
    for (const auto& c : schedule.channels)
        doc["channels"].push_back({{"id", c.id},
                                   {"name", c.name},
                                   {"description", c.description},
                                   {"importance", c.importance},
                                   {"canBypassDnd", c.canBypassDnd},
                                   {"canShowBadge", c.canShowBadge},
                                   {"enableLights", c.enableLights},
                                   {"enableVibration", c.enableVibration},
                                   {"lockScreenVisibility", c.lockScreenVisibility}});
    doc["scheduled"] = json::array();
    for (const auto& s : schedule.scheduled)
        doc["scheduled"].push_back({{"id", s.id},
                                    {"channel", s.channel},
                                    {"title", s.notification.title},
                                    {"text", s.notification.text},
                                    {"smallIcon", s.notification.smallIcon},
                                    {"largeIcon", s.notification.largeIcon},
                                    {"fireTime", s.notification.fireTime.ToIso8601()},
                                    {"number", s.notification.number}});
    // With the replace handler invalid UTF-8 in a text becomes a replacement character; the
    // default handler would throw and the save would be lost.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

DesktopNotifications::DesktopNotifications(Engine& engine, std::filesystem::path folder)
    : engine_(engine), folder_(std::move(folder)) {}

void DesktopNotifications::Initialize() {
    if (initialized_) return;
    // Set before the read, so a file that cannot be loaded is tried and reported only once.
    initialized_ = true;
    const auto read = ReadWholeFile(File());
    // No file yet is the normal first run and needs no message.
    if (read.Absent()) return;
    if (read.Failed() || read.value.size() > kMaxBytes) {
        engine_.log().Error(fmt::format("Notifications: cannot read '{}' ({}); starting with no notifications",
                                        File().string(), read.Failed() ? read.error : "larger than 1 MiB"));
        return;
    }
    auto parsed = ParseNotificationSchedule(read.value, File().string());
    for (const auto& e : parsed.errors) engine_.log().Error(fmt::format("Notifications: {}", e));
    schedule_ = std::move(parsed.schedule);
}

void DesktopNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    Initialize();
    auto it = std::find_if(schedule_.channels.begin(), schedule_.channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
    // A known id is overwritten in place with all its settings, so registering at every start does
    // not add duplicates.
    if (it != schedule_.channels.end()) *it = channel;
    else schedule_.channels.push_back(channel);
    Save();
}

int DesktopNotifications::SendNotification(const Notification& notification, const std::string& channelId) {
    Initialize();
    // The channel may come from this run or from the loaded file, but it has to exist before the
    // first notification on it.
    const bool known = std::any_of(schedule_.channels.begin(), schedule_.channels.end(),
                                   [&](const NotificationChannel& c) { return c.id == channelId; });
    if (!known) {
        engine_.log().Warning(fmt::format("Notifications: no channel \"{}\"; the notification is not scheduled", channelId));
        return 0;
    }
    // Entries already due count as well until CancelAllDisplayedNotifications removes them.
    if (schedule_.scheduled.size() >= kMaxEntries) {
        engine_.log().Warning("Notifications: 1000 notifications are scheduled already; this one is not");
        return 0;
    }
    // Cancelling does not lower nextId, and it is saved with the schedule, so the id of a
    // cancelled notification is not handed out again. Ids start at 1, which leaves 0 free to mean
    // refused.
    const int id = schedule_.nextId++;
    schedule_.scheduled.push_back({id, channelId, notification});
    Save();
    return id;
}

// A fire time equal to the current second counts as due. The two cancel calls use this test and
// its opposite, so together they cover the whole list.
bool DesktopNotifications::IsDue(const ScheduledNotification& n) const {
    return n.notification.fireTime.ToUnix() <= DateTime::Now().ToUnix();
}

void DesktopNotifications::CancelAllScheduledNotifications() {
    Initialize();
    const size_t before = schedule_.scheduled.size();
    std::erase_if(schedule_.scheduled, [&](const ScheduledNotification& n) { return !IsDue(n); });
    // The file is rewritten only when something was removed.
    if (schedule_.scheduled.size() != before) Save();
}

void DesktopNotifications::CancelAllDisplayedNotifications() {
    Initialize();
    const size_t before = schedule_.scheduled.size();
    std::erase_if(schedule_.scheduled, [&](const ScheduledNotification& n) { return IsDue(n); });
    if (schedule_.scheduled.size() != before) Save();
}

void DesktopNotifications::Save() {
    std::error_code ec;
    // The error code only keeps this call from throwing; what gets logged is the outcome of the
    // write.
    std::filesystem::create_directories(folder_, ec);
    const FileWriteResult written = WriteFileAtomically(File(), WriteNotificationSchedule(schedule_));
    if (!written) engine_.log().Warning(fmt::format("Notifications: {}", written.error));
}

NotificationService& NotificationServiceOf(Engine& engine) {
    if (NotificationService* installed = engine.TryService<NotificationService>()) return *installed;
    engine.SetService<NotificationService>(
        std::make_unique<DesktopNotifications>(engine, engine.Service<Device>().DataFolder()));
    // Looked up again because the engine now owns the object. The file is not read until the first
    // call that needs it.
    return *engine.TryService<NotificationService>();
}

}  // namespace engine
