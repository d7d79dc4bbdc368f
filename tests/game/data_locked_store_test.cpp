// The save slots on the real SQLite store while another connection holds it locked: at the
// load, or between the load and the save. The run never starts over on disk and never writes
// over the slots it could not read; once the lock goes, the old record loads whole.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "data_TestStores.h"
#include "engine/core/Engine.h"
#include "engine/device/SqlitePreferenceStore.h"
#include "game/data/PlayerDataSystem.h"
#include "support/TempFolder.h"

using namespace sudsy;

namespace {

constexpr engine::SqlitePreferenceStore::Patience kPatience{std::chrono::milliseconds(60), std::chrono::milliseconds(300)};

class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~ExclusiveHolder() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

// Every row of the store, as another program sees it.
std::map<std::string, std::string> Rows(const std::filesystem::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

class LockedStoreTest : public ::testing::Test {
protected:
    LockedStoreTest() : folder(testsupport::ProcessTempFolder("sudsy-locked")) {
        std::filesystem::create_directories(folder);
        // A player with a record: two cats, score 5, nine plays, saved twice.
        Run([](PlayerDataSystem& data) {
            data.Init();
            data.AddCat("Cat01", true);
            data.AddCat("Cat02", true);
            data.SetProgress(eGetWay::PlayTimes, 9);
            data.SetScore(4);
            data.SetScore(5);
        });
        saved = Rows(File());
        EXPECT_EQ(saved.count("GameSave1"), 1u);
    }
    ~LockedStoreTest() override { std::filesystem::remove_all(folder); }

    std::filesystem::path File() const { return folder / "prefs.sqlite3"; }
    // One run of the game on the store; the engine goes when it returns, as at quit.
    template <class Body>
    void Run(Body body) {
        engine::Engine e;
        log = &static_cast<engine::CaptureSink&>(e.log().AddSink(std::make_unique<engine::CaptureSink>()));
        e.SetService<engine::PreferenceStore>(std::make_unique<engine::SqlitePreferenceStore>(File(), kPatience));
        body(PlayerDataSystem::Instance());
        log = nullptr;
    }
    void ExpectTheOldRecordWhole() {
        Run([](PlayerDataSystem& data) {
            data.Init();
            EXPECT_FALSE(data.IsSavingSuspended());
            EXPECT_EQ(data.CurrentScore(), 5);
            EXPECT_EQ(data.Cats().Size(), 2u);
            EXPECT_EQ(data.GetWayProgress(eGetWay::PlayTimes), 9);
        });
    }

    std::filesystem::path folder;
    std::map<std::string, std::string> saved;
    engine::CaptureSink* log = nullptr;
};

TEST_F(LockedStoreTest, LockedDuringTheLoadTheRunNeitherStartsOverNorWritesTheSlots) {
    Run([&](PlayerDataSystem& data) {
        ExclusiveHolder other(File());
        data.Init();
        EXPECT_TRUE(data.IsSavingSuspended());
        EXPECT_TRUE(data.Cats().Empty());  // playing on with a new record in memory
        EXPECT_TRUE(datatest::LineWith(*log, engine::LogLevel::Warning, File().string()));
        EXPECT_TRUE(datatest::LineWith(*log, engine::LogLevel::Warning, "database is locked"));
        data.AddCat("Cat05", true);
        data.AddProgress(eGetWay::PlayTimes, 1);
        EXPECT_FALSE(data.Save());  // the pause; and the quit below
        data.SetScore(1);
    });
    EXPECT_EQ(Rows(File()), saved);
    ExpectTheOldRecordWhole();
}

TEST_F(LockedStoreTest, LockedBetweenTheLoadAndTheSaveTheSlotsStayAsTheyWere) {
    Run([&](PlayerDataSystem& data) {
        data.Init();
        EXPECT_EQ(data.CurrentScore(), 5);
        ExclusiveHolder other(File());
        data.AddCat("Cat05", true);
        EXPECT_FALSE(data.Save());
        data.SetScore(6);
    });
    EXPECT_EQ(Rows(File()), saved);
    ExpectTheOldRecordWhole();
}

TEST_F(LockedStoreTest, ALockGoneBeforeALaterSaveKeepsTheOldRecordAndThisRunsGains) {
    Run([&](PlayerDataSystem& data) {
        {
            ExclusiveHolder other(File());
            data.Init();
        }
        data.AddCat("Cat05", true);
        data.AddProgress(eGetWay::PlayTimes, 2);
        EXPECT_TRUE(data.Save());
        EXPECT_EQ(data.CurrentScore(), 5);  // the record in memory is the joined one now
        EXPECT_TRUE(data.HasCat("Cat01"));
    });
    Run([](PlayerDataSystem& data) {
        data.Init();
        EXPECT_EQ(data.CurrentScore(), 5);
        EXPECT_EQ(data.Cats().Size(), 3u);
        EXPECT_EQ(data.GetWayProgress(eGetWay::PlayTimes), 11);
    });
}

}  // namespace
