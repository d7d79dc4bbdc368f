// What the analytics and notification services leave in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/NotificationService.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the desktop analytics and notification services on a temporary folder and checks what they
// leave there. The analytics test reads the log files back line by line, before and after
// rotation. The notification tests build a second service on the folder of the first to imitate a
// restart, and give broken schedule text straight to the parser. The folder is made before each
// test body and removed after it, so the services in one test start without the records of
// another.
class RecordsTest : public testsupport::EngineTest {
protected:
    RecordsTest() : folder_(testsupport::ProcessTempFolder("records")) { fs::create_directories(folder_); }
    ~RecordsTest() override { fs::remove_all(folder_); }
    // Splits the file at newlines. A file that can't be opened gives an empty list and no failure,
    // so callers check the size before they index.
    std::vector<std::string> Lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    fs::path folder_;
};

TEST_F(RecordsTest, AnalyticsWritesOneWholeJsonLinePerEventAndRotatesBeforeItGrowsTooLarge) {
    DesktopAnalytics analytics(E(), folder_);
    analytics.SetUserId("user-1");
    analytics.LogEvent("WatchAds_Revive");
    // The quotes and the newline must be escaped in the output. A raw newline would split this
    // event in two, and Lines would return three entries where two are expected.
    analytics.LogEvent("odd \"name\"\n");
    auto lines = Lines(folder_ / DesktopAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    const auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["userId"], "user-1");
    EXPECT_EQ(first["event"], "WatchAds_Revive");
    const auto when = DateTime::ParseIso8601(first["time"].get<std::string>());
    ASSERT_TRUE(when.has_value()) << first["time"];
    // The written time must parse back to the present. Five seconds leave room for a slow run but
    // still expose a wrong time zone offset.
    EXPECT_NEAR(when->ToUnix(), DateTime::Now().ToUnix(), 5.0);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "odd \"name\"\n");

    // Two lines are already in the file when the limit drops to 400 bytes, and twelve more events
    // take the total well past it, so at least one rotation has to happen.
    analytics.SetRotateBytes(400);
    for (int i = 0; i < 12; ++i) analytics.LogEvent("Score_" + std::to_string(i));
    const auto current = Lines(folder_ / DesktopAnalytics::kFileName);
    const auto rotated = Lines(folder_ / DesktopAnalytics::kRotatedName);
    // The size has to be tested before a line is added. Rotating after the write would let the
    // current file pass 400 bytes for a while.
    EXPECT_LE(fs::file_size(folder_ / DesktopAnalytics::kFileName), 400u);
    ASSERT_FALSE(rotated.empty());
    // Parsing each line of both files shows that rotation falls between lines and doesn't cut one
    // in half.
    for (const auto* file : {&current, &rotated})
        for (const auto& l : *file) EXPECT_TRUE(nlohmann::json::accept(l)) << l;
    EXPECT_EQ(nlohmann::json::parse(current.back())["event"], "Score_11") << "the newest event is kept";
}

TEST_F(RecordsTest, TheScheduleSurvivesARestartAndCancelsByFireTime) {
    // Read once, so both fire times and the later comparison rest on the same instant.
    const double now = DateTime::Now().ToUnix();
    {
        // The inner scope destroys this service before the next one is built on the same folder,
        // as a restart would.
        DesktopNotifications n(E(), folder_);
        n.Initialize();
        NotificationChannel other;
        other.id = "Other";
        other.importance = 4;
        n.RegisterNotificationChannel(other);
        Notification later{"Sudsy", "Come back", "icon_small", "icon_large", DateTime::FromUnix(now + 86400), 1};
        // A fire time 60 seconds ago is still accepted and given an id. It stands for a
        // notification that has already been shown.
        Notification past{"Sudsy", "Shown", "icon_small", "icon_large", DateTime::FromUnix(now - 60), 1};
        EXPECT_EQ(n.SendNotification(later, "Other"), 1);
        EXPECT_EQ(n.SendNotification(past, "Other"), 2);
        // Zero means that nothing was scheduled. The refusal uses up no id either: the next one
        // given out, further down, is 3.
        EXPECT_EQ(n.SendNotification(later, "Nowhere"), 0) << "an unknown channel schedules nothing";
    }
    DesktopNotifications again(E(), folder_);
    again.Initialize();
    ASSERT_EQ(again.Schedule().scheduled.size(), 2u);
    EXPECT_EQ(again.Schedule().channels.at(0).importance, 4);
    EXPECT_EQ(again.Schedule().scheduled[0].notification.text, "Come back");
    // The fire time goes to disk and back, and must keep its fraction of a second to within a
    // millisecond.
    EXPECT_NEAR(again.Schedule().scheduled[0].notification.fireTime.ToUnix(), now + 86400, 1e-3);
    // Entries are sorted by fire time against the clock: one still ahead counts as scheduled, one
    // already past as displayed. This call therefore removes "Come back", a day ahead, and leaves
    // "Shown" for the next call.
    again.CancelAllScheduledNotifications();
    ASSERT_EQ(again.Schedule().scheduled.size(), 1u);
    EXPECT_EQ(again.Schedule().scheduled[0].notification.text, "Shown");
    again.CancelAllDisplayedNotifications();
    EXPECT_TRUE(again.Schedule().scheduled.empty());
    // Ids 1 and 2 were given out by the earlier object and both entries are gone by now, so the
    // counter itself has to survive the restart and the cancelling.
    EXPECT_EQ(again.SendNotification({}, "Other"), 3) << "ids are never reused";
    EXPECT_FALSE(fs::exists(folder_ / "notifications.json.tmp"));
}

TEST_F(RecordsTest, ABadScheduleNamesTheFileAndThePlaceAndKeepsWhatFits) {
    struct Case {
        const char* text;
        const char* error;
        // Counts scheduled entries, not channels. In the third case the entry with id 1 stays and
        // the one dated "tomorrow" is dropped, which leaves 1.
        size_t kept;
    } cases[] = {
        {"{", "s.json: not valid JSON", 0},
        {"[]", "s.json: the schedule is a JSON object", 0},
        {R"({"scheduled": [{"id": 1, "channel": "Other", "fireTime": "2027-01-01T10:00:00+01:00"},
                           {"id": 2, "channel": "Other", "fireTime": "tomorrow"}]})",
         "s.json: /scheduled/1/fireTime must be a date and time", 1},
        {R"({"scheduled": [{"channel": "Other", "fireTime": "2027-01-01T10:00:00Z"}]})", "s.json: /scheduled/0/id is missing", 0},
        {R"({"channels": [{"id": "Other", "importance": 9}]})", "s.json: /channels/0/importance must be a whole number", 0},
        {R"({"scheduled": {}})", "s.json: /scheduled must be a list", 0},
    };
    for (const Case& c : cases) {
        const auto r = ParseNotificationSchedule(c.text, "s.json");
        ASSERT_FALSE(r.errors.empty()) << c.text;
        // Compares the start of the first error, so the parser may add detail after it or report
        // further errors.
        EXPECT_EQ(r.errors.front().rfind(c.error, 0), 0u) << r.errors.front();
        EXPECT_EQ(r.schedule.scheduled.size(), c.kept) << c.text;
    }
    // Takes the third case by its index, so inserting a case before it changes what is tested
    // here. What was kept from damaged text must be written out and read again without errors.
    const auto round = ParseNotificationSchedule(
        WriteNotificationSchedule(ParseNotificationSchedule(cases[2].text, "s.json").schedule), "again.json");
    EXPECT_TRUE(round.errors.empty());
    // The text holds no counter, so it is worked out from what was kept: the highest id is 1,
    // which makes the next one 2. The id of the dropped entry doesn't count.
    EXPECT_EQ(round.schedule.nextId, 2);
}

}  // namespace
