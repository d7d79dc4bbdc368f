// Analytics events and reminders as the game sends them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data_TestStores.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/DateTime.h"
#include "engine/device/Device.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/NotificationService.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/services/AnalyticsSystem.h"
#include "game/services/MobileNotification.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace sudsy;
namespace fs = std::filesystem;

namespace {

// Runs the game's analytics and reminder calls against the desktop services and reads back what
// they leave behind. The fixture gives the engine an in-memory store, a temporary data folder and
// the built content, in that order, before any call is made. Analytics events are read from a file
// of one JSON object per line; reminders are read from the service's schedule and from
// notifications.json. Calls that return a task go through Run, which steps frames until they are
// done.
class LeaveTest : public testsupport::EngineTest {
protected:
    LeaveTest() : folder_(testsupport::ProcessTempFolder("leave")) {
        datatest::Install<datatest::MemoryStore>(E());
        E().Service<engine::Device>().SetDataFolder(folder_);
        auto& store = E().Service<engine::AssetStore>();
        // The content comes from the build folder, so the score thresholds and reminder texts
        // checked below are the shipped ones.
        store.SetContentRoot(std::string(SUDSY_BINARY_DIR) + "/content");
        store.InitializeNow();
    }
    ~LeaveTest() override { fs::remove_all(folder_); }
    // The event names in the order they were written. A missing file gives an empty list, which is
    // what a score below the first threshold relies on.
    std::vector<std::string> Events() {
        std::vector<std::string> names;
        std::ifstream in(folder_ / engine::DesktopAnalytics::kFileName);
        for (std::string l; std::getline(in, l);) names.push_back(nlohmann::json::parse(l)["event"]);
        return names;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so that test goes on
    // to its own checks.
    template <class T>
    void Run(engine::Task<T> task) {
        ASSERT_TRUE(FramesUntil([&] { return task.IsDone(); }, 120));
        task.Result();
    }
    const engine::NotificationSchedule& Schedule() {
        // A cast to a reference throws if another notification service is installed, so a wrong
        // set-up cannot pass as an empty schedule.
        return dynamic_cast<engine::DesktopNotifications&>(engine::NotificationServiceOf(E())).Schedule();
    }
    fs::path folder_;
};

TEST_F(LeaveTest, TheGateSendsNothingWhileCheatingAndNamesTheUserFirst) {
    AnalyticsSystem::SetCheatQuery([] { return true; });
    AnalyticsSystem::WatchAds_Revive();
    Run(AnalyticsSystem::AnalyScoreRecord(500));
    EXPECT_FALSE(AnalyticsSystem::IsInit());
    // The gate comes before any set-up: while cheating, neither the system is initialized nor the
    // file created.
    EXPECT_FALSE(fs::exists(folder_ / engine::DesktopAnalytics::kFileName));
    // Without a query nothing counts as cheating. The next event is then the first to be sent, and
    // it also initializes the system.
    AnalyticsSystem::SetCheatQuery(nullptr);
    AnalyticsSystem::WatchAds_Revive();
    AnalyticsSystem::FinishAds_Revive();
    EXPECT_TRUE(AnalyticsSystem::IsInit());
    EXPECT_EQ(Events(), (std::vector<std::string>{"WatchAds_Revive", "FinishAds_Revive"}));
    std::ifstream in(folder_ / engine::DesktopAnalytics::kFileName);
    std::string line;
    std::getline(in, line);
    // The first line already carries the user id, so the user was named before the first event was
    // written.
    EXPECT_EQ(nlohmann::json::parse(line)["userId"], E().Service<engine::Device>().DeviceUniqueIdentifier());
}

TEST_F(LeaveTest, AScoreSendsEveryThresholdItReachesInRowOrder) {
    // The shipped thresholds: 0, 15, 30, 50, 80, 120.
    struct Case {
        int score;
        // A threshold counts as reached when the score equals it: 30 sends Score_30, while 29
        // stops at Score_15. A score of -1 lies below the first row and sends nothing.
        std::vector<std::string> events;
    } cases[] = {{-1, {}}, {0, {"Score_0"}}, {30, {"Score_0", "Score_15", "Score_30"}}, {29, {"Score_0", "Score_15"}},
                 {999, {"Score_0", "Score_15", "Score_30", "Score_50", "Score_80", "Score_120"}}};
    for (const Case& c : cases) {
        // Events reads the whole file, so without this the events of the last score would be
        // counted again.
        fs::remove(folder_ / engine::DesktopAnalytics::kFileName);
        Run(AnalyticsSystem::AnalyScoreRecord(c.score));
        EXPECT_EQ(Events(), c.events) << c.score;
    }
}

TEST_F(LeaveTest, LeavingSchedulesThreeRemindersAndComingBackCancelsThem) {
    MobileNotification::DoNotification();  // before Init: nothing
    // Set before Init because the title and texts checked below are the English ones.
    PlayerPrefsSystem::SetNowLanguage(eLanguage::EN);
    Run(MobileNotification::Init());
    ASSERT_TRUE(MobileNotification::IsInit());
    // Neither the call before Init nor Init itself may leave a reminder behind.
    EXPECT_TRUE(Schedule().scheduled.empty());
    EXPECT_EQ(MobileNotification::NotifyTitle(), "Sudsy");
    ASSERT_EQ(Schedule().channels.size(), 1u);
    EXPECT_EQ(Schedule().channels[0].id, "Other");
    EXPECT_EQ(Schedule().channels[0].description, "Notification_2");
    EXPECT_EQ(Schedule().channels[0].importance, 4);

    // Taken just before the call, so the fire times can be measured from it. The 5 s tolerance
    // below covers the time that passes in between.
    const double left = engine::DateTime::Now().ToUnix();
    MobileNotification::DoNotification();
    ASSERT_EQ(Schedule().scheduled.size(), 3u);
    const double hours[] = {24, 48, 96};
    const std::string texts[] = {"Mochi misses bath time! Come back for a splash.",
                                 "The bubbles are getting cold... One more round?"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& s = Schedule().scheduled[i];
        EXPECT_EQ(s.channel, "Other");
        EXPECT_EQ(s.notification.title, "Sudsy");
        // Each reminder may carry either text, so the test does not depend on which one was
        // picked.
        EXPECT_TRUE(s.notification.text == texts[0] || s.notification.text == texts[1]) << s.notification.text;
        EXPECT_EQ(s.notification.smallIcon, "icon_small");
        EXPECT_EQ(s.notification.largeIcon, "icon_large");
        EXPECT_EQ(s.notification.number, 1);
        // The hours are turned into seconds: the first reminder is due 24 * 3600 = 86400 s after
        // leaving.
        EXPECT_NEAR(s.notification.fireTime.ToUnix() - left, hours[i] * 3600, 5);
    }
    // The file holds the same schedule for the next start.
    const auto reread = engine::ParseNotificationSchedule(
        [&] {
            std::ifstream in(folder_ / "notifications.json");
            return std::string(std::istreambuf_iterator<char>(in), {});
        }(),
        "notifications.json");
    // The written file has to parse without errors, or the next start could not take up the
    // schedule.
    EXPECT_TRUE(reread.errors.empty());
    EXPECT_EQ(reread.schedule.scheduled.size(), 3u);

    MobileNotification::CancelPush();
    EXPECT_TRUE(Schedule().scheduled.empty());
}

TEST_F(LeaveTest, InsideTheEditorNothingIsScheduled) {
    // Has to be set before Init, which is the call that looks at it: Init finishes but leaves the
    // system uninitialized, and DoNotification then does nothing.
    E().Service<engine::Device>().SetEditor(true);
    Run(MobileNotification::Init());
    EXPECT_FALSE(MobileNotification::IsInit());
    MobileNotification::DoNotification();
    EXPECT_FALSE(fs::exists(folder_ / "notifications.json"));
}

}  // namespace
