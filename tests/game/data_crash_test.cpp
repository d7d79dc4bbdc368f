// Saving into the real SQLite store from a helper process that is killed at random moments:
// every load afterwards gives a complete record, at least as new as the last save that
// finished.
#include <gtest/gtest.h>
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

}  // namespace
