// The game killed outright (SIGKILL) at random moments of autoplayed runs that save now and then
// (the application is hidden and shown again, as a phone does). After every kill a plain start on
// the same data must read a complete record, with no fault, holding at least the play count of
// the newest record the slots held while the killed run was alive. SUDSY_KILLS sets how many kills
// (30 by default) for a longer hunt by hand.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "e2e/RunSudsy.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The largest play count in a slot that parses whole, or -1 when none does; `complete` tells
// whether every slot present parses.
int64_t SavedPlays(const fs::path& prefs, bool* complete = nullptr) {
    int64_t best = -1;
    bool whole = true;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(prefs.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM prefs WHERE key IN ('GameSave1','GameSave2')", -1,
                               &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto* v = sqlite3_column_text(st, 0);
                const json record = json::parse(v ? reinterpret_cast<const char*>(v) : "", nullptr, false);
                if (!record.is_object() || !record.contains("GetWayProgress")) {
                    whole = false;
                    continue;
                }
                best = std::max(best, record["GetWayProgress"].value("PlayTimes", int64_t{0}));
            }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    if (complete) *complete = whole;
    return best;
}

int KillCount() {
    const char* asked = std::getenv("SUDSY_KILLS");
    const int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : 30;
}

TEST(GameKill, EveryStartAfterAKillLoadsACompleteRecordAtLeastAsNewAsTheLastSave) {
    const int kKills = KillCount();
    e2e::TempDir dir("game_kill");
    const fs::path data = dir.path / "data", prefs = data / "prefs.sqlite3";
    // Hidden and shown every few seconds of game time: each hiding saves.
    json script = json::array();
    for (double t = 2; t < 4000; t += 5) {
        script.push_back({{"t", t}, {"app", "pause"}});
        script.push_back({{"t", t + 0.5}, {"app", "resume"}});
    }
    std::ofstream(dir.path / "hide.json") << script.dump();

    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> killAfterMs(20, 800);
    int64_t baseline = 0;  // what the last clean start left
    int killedAlive = 0, recordsGrown = 0;
    for (int round = 0; round < kKills; ++round) {
        const int ms = killAfterMs(random);
        // The shell becomes the game (exec), so the kill and the wait reach the game itself.
        std::string cmd = e2e::SudsyCommand({"--headless", "--autoplay", "0", "--seed", std::to_string(round),
                                                   "--seconds", "100000", "--script", "hide.json", "--data-dir",
                                                   data.string()},
                                                  dir.path);
        cmd.insert(cmd.find("&& ") + 3, "exec env ");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Watch the slots until the moment comes: the newest whole record seen is a save that
        // finished. Even rounds die at any moment, start-up included; odd ones only after a new
        // play has been saved, so that the kills also land among saves of a growing record on a
        // busy machine.
        int64_t seen = baseline;
        int raw = 0;
        bool exited = false;
        // A look every 5 ms: often enough to catch every save, and the waiting costs no core.
        auto watchUntil = [&](auto done, std::chrono::steady_clock::time_point deadline) {
            while (!exited && !done() && std::chrono::steady_clock::now() < deadline) {
                if (::waitpid(child, &raw, WNOHANG) == child) {
                    exited = true;
                } else {
                    seen = std::max(seen, SavedPlays(prefs));
                    std::this_thread::sleep_until(std::min(deadline, std::chrono::steady_clock::now() + 5ms));
                }
            }
        };
        const auto start = std::chrono::steady_clock::now();
        if (round % 2 == 1) {
            watchUntil([&] { return seen > baseline; }, start + std::chrono::seconds(60));
            EXPECT_GT(seen, baseline) << "round " << round << ": no new play saved within a minute";
        }
        watchUntil([] { return false; }, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
        if (!exited) {
            ::kill(child, SIGKILL);
            ASSERT_EQ(::waitpid(child, &raw, 0), child);
            if (WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL) ++killedAlive;
        }
        ASSERT_FALSE(exited) << "round " << round << ": the run ended before its kill, status " << raw;

        const auto r = e2e::RunSudsy({"--headless", "--seconds", "1", "--data-dir", data.string()}, dir.path);
        ASSERT_EQ(r.status, 0) << "round " << round << " (kill after " << ms << " ms): " << r.err;
        const json s = json::parse(r.out, nullptr, false);
        ASSERT_TRUE(s.is_object()) << r.out;
        EXPECT_EQ(s["errors"], 0) << "round " << round << ": " << r.err;
        EXPECT_EQ(r.err.find("cannot be read"), std::string::npos) << "round " << round << ": " << r.err;
        const int64_t loaded = s.value("plays", int64_t{-1});
        EXPECT_GE(loaded, seen) << "round " << round << " (kill after " << ms << " ms) lost a finished save";
        bool complete = false;
        EXPECT_EQ(SavedPlays(prefs, &complete), loaded) << "round " << round;
        EXPECT_TRUE(complete) << "round " << round;
        recordsGrown += loaded > baseline ? 1 : 0;
        baseline = loaded;
    }
    EXPECT_EQ(killedAlive, kKills);
    EXPECT_GE(recordsGrown, kKills / 2) << "final play count " << baseline;
    std::printf("kills %d, starts after a kill that found more plays saved %d, final play count %lld\n", killedAlive,
                recordsGrown, static_cast<long long>(baseline));
}

}  // namespace
