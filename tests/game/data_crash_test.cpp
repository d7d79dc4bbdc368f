// Saving into the real SQLite store from a helper process that is killed at random moments:
// every load afterwards gives a complete record, at least as new as the last save that
// finished.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "data_TestStores.h"
#include "engine/core/Engine.h"
#include "engine/device/SqlitePreferenceStore.h"
#include "game/data/PlayerDataSystem.h"

using namespace sudsy;

namespace {

// Save number n is a record with score n, n plays and (n % 6) + 1 cats.
void Fill(PlayerDataSystem& data, int32_t n) {
    for (int i = 1; i <= n % 6 + 1; ++i) data.AddCat("Cat0" + std::to_string(i), true);
    data.SetProgress(eGetWay::PlayTimes, n);
}

bool Complete(const PlayerDataSystem& data) {
    const int32_t n = data.CurrentScore();
    if (n == 0) return data.Cats().Empty() && data.Data().GetWayProgress.Empty();  // nothing saved yet
    return data.GetWayProgress(eGetWay::PlayTimes) == n && data.Cats().Size() >= static_cast<size_t>(n % 6 + 1);
}

// The helper: continues from what it loads and saves ever newer records until it is killed,
// telling the parent the number of every save that returned.
[[noreturn]] void SaveUntilKilled(const std::filesystem::path& file, int reportFd) {
    {
        engine::Engine e;
        e.SetService<engine::PreferenceStore>(std::make_unique<engine::SqlitePreferenceStore>(file));
        PlayerDataSystem& data = PlayerDataSystem::Instance();
        data.Init();
        for (int32_t n = data.CurrentScore() + 1;; ++n) {
            Fill(data, n);
            data.SetScore(n);  // saves both slots
            if (::write(reportFd, &n, sizeof n) != sizeof n) break;
        }
    }
    ::_exit(0);
}

TEST(SaveCrashTest, EveryLoadAfterAKillGivesACompleteRecord) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sudsy-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "prefs.sqlite3";

    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> pause(20, 220);  // milliseconds before each kill
    int32_t lastFinished = 0;
    int kills = 0;
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveUntilKilled(file, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        kills += WIFSIGNALED(status) ? 1 : 0;
        int32_t n = 0;
        while (::read(fds[0], &n, sizeof n) == sizeof n) lastFinished = std::max(lastFinished, n);
        ::close(fds[0]);

        engine::Engine e;
        auto& log = static_cast<engine::CaptureSink&>(e.log().AddSink(std::make_unique<engine::CaptureSink>()));
        e.SetService<engine::PreferenceStore>(std::make_unique<engine::SqlitePreferenceStore>(file));
        PlayerDataSystem& data = PlayerDataSystem::Instance();
        data.Init();
        SCOPED_TRACE(testing::Message() << "round " << round << ", last finished save " << lastFinished);
        EXPECT_GE(data.CurrentScore(), lastFinished);
        EXPECT_TRUE(Complete(data)) << "score " << data.CurrentScore();
        EXPECT_EQ(datatest::LinesWith(log, "cannot be read"), 0);
        EXPECT_EQ(datatest::LinesWith(log, "Neither save slot"), 0);
    }
    EXPECT_EQ(kills, 20);
    EXPECT_GT(lastFinished, 0) << "no save ever finished";
    std::filesystem::remove_all(folder);
}

// The helper for the busy round: it continues from what it loads, adds a play and a cat per
// round, and saves; it reports the play count of every save that reached both slots, and -1
// for a save the busy store refused.
[[noreturn]] void PlayUntilKilled(const std::filesystem::path& file, int reportFd) {
    {
        engine::Engine e;
        const engine::SqlitePreferenceStore::Patience patience{std::chrono::milliseconds(30), std::chrono::seconds(5)};
        e.SetService<engine::PreferenceStore>(std::make_unique<engine::SqlitePreferenceStore>(file, patience));
        PlayerDataSystem& data = PlayerDataSystem::Instance();
        data.Init();
        for (;;) {
            data.AddProgress(eGetWay::PlayTimes, 1);
            // Named by the stored play count, not this process's rounds: a later process starts
            // from the saved record, and the record must hold min(plays, 6) cats whatever came before.
            data.AddCat("Cat0" + std::to_string((data.GetWayProgress(eGetWay::PlayTimes) - 1) % 6 + 1), true);
            const int64_t plays = data.Save() ? data.GetWayProgress(eGetWay::PlayTimes) : -1;
            if (::write(reportFd, &plays, sizeof plays) != sizeof plays) break;
            // Saves come at pauses and quits, not back to back; the gap lets the other
            // connection in.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
    ::_exit(0);
}

// Another connection takes the store exclusively at random moments, for random spells longer
// and shorter than the helper's patience, while the helper loads and saves; the helper is
// killed at a random moment. No finished save is ever lost and no load starts over.
TEST(SaveCrashTest, KillsWhileTheStoreIsBusyAtRandomMomentsLoseNothing) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sudsy-busy-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "prefs.sqlite3";
    { engine::SqlitePreferenceStore create(file); }

    std::mt19937 random(20261225);
    int64_t lastFinished = 0;
    int refused = 0, kills = 0, spells = 0;
    for (int round = 0; round < 12; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            PlayUntilKilled(file, fds[1]);
        }
        ::close(fds[1]);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(other, 200);
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 400)(random));
        std::uniform_int_distribution<int> gap(0, 40), spell(5, 120);
        while (std::chrono::steady_clock::now() < killAt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
            if (sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) continue;
            ++spells;
            std::this_thread::sleep_for(std::chrono::milliseconds(spell(random)));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        }
        ::kill(child, SIGKILL);
        sqlite3_close(other);
        int status = 0;
        ::waitpid(child, &status, 0);
        kills += WIFSIGNALED(status) ? 1 : 0;
        for (int64_t plays = 0; ::read(fds[0], &plays, sizeof plays) == sizeof plays;) {
            if (plays < 0) ++refused;
            else lastFinished = std::max(lastFinished, plays);
        }
        ::close(fds[0]);

        engine::Engine e;
        auto& log = static_cast<engine::CaptureSink&>(e.log().AddSink(std::make_unique<engine::CaptureSink>()));
        e.SetService<engine::PreferenceStore>(std::make_unique<engine::SqlitePreferenceStore>(file));
        PlayerDataSystem& data = PlayerDataSystem::Instance();
        data.Init();
        SCOPED_TRACE(testing::Message() << "round " << round << ", last finished save " << lastFinished);
        EXPECT_FALSE(data.IsSavingSuspended());
        const int64_t plays = data.GetWayProgress(eGetWay::PlayTimes);
        EXPECT_GE(plays, lastFinished);
        EXPECT_EQ(data.Cats().Size(), static_cast<size_t>(std::min<int64_t>(plays, 6)));
        EXPECT_EQ(datatest::LinesWith(log, "cannot be read"), 0);
        EXPECT_EQ(datatest::LinesWith(log, "Neither save slot"), 0);
    }
    EXPECT_EQ(kills, 12);
    EXPECT_GT(lastFinished, 0) << "no save ever finished";
    EXPECT_GT(refused, 0) << "the store was never busy at a save; spells " << spells << " finished " << lastFinished;
    std::filesystem::remove_all(folder);
}

}  // namespace
