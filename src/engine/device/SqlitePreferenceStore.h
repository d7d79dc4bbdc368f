#pragma once
// The preference store on disk: one SQLite file (normally "prefs.sqlite3" in the data folder)
// with a table of key -> integer or text. Every write is its own transaction with
// synchronous=FULL, so it is on the disk when the call returns; a crash loses nothing that was
// acknowledged. Keys and values are always bound as parameters.
//
// Another program may hold the database locked for a while (a backup tool, an SQLite browser).
// Every call waits for it within a bounded time (Patience::busy) and then fails; a failed read
// says so (ReadStatus::Failed with the file and SQLite's message), it never reads as "absent".
// Opening is retried for Patience::open; a store that still cannot be opened logs one warning
// and then fails every call quietly: the run keeps the defaults and saves nothing.
//
// Failures never throw. Write failures are logged (naming the file). A file that is not a
// database, or is corrupt, is moved aside to "<file>.broken-N" (kept, never deleted) and a
// fresh store is started in its place.
//
// The game reaches the store as the engine service engine::PreferenceStore. The app installs
// this one with UseSqlitePreferences(engine); tests install a MemoryPreferenceStore with
// engine.SetService<engine::PreferenceStore>(...), so they never touch the user's data folder.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/device/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Engine;

class SqlitePreferenceStore final : public PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    struct Patience {
        // How long one call waits for a database that another connection holds locked.
        std::chrono::milliseconds busy{2000};
        // How long opening keeps trying while the database is locked.
        std::chrono::milliseconds open{5000};
    };

    explicit SqlitePreferenceStore(std::filesystem::path file) : SqlitePreferenceStore(std::move(file), Patience{}) {}
    SqlitePreferenceStore(std::filesystem::path file, Patience patience);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    bool IsOpen() const { return db_ != nullptr; }
    const std::filesystem::path& File() const { return file_; }

    ReadResult<int64_t> ReadInt(std::string_view key) override;
    ReadResult<std::string> ReadString(std::string_view key) override;
    bool SetInt(std::string_view key, int64_t value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override;

private:
    enum Statement { kGet, kSet, kDelete, kDeleteAll, kCount };
    // SQLite's primary result code of the attempt (SQLITE_OK when open); the message in error_.
    int Open();
    int Prepare();
    void Close();
    // What SQLite said last, for a log line.
    std::string Message() const;
    void Fail(std::string_view what);
    // The statement, reset and with `key` bound as ?1; null when the store is not open.
    sqlite3_stmt* Begin(Statement s, std::string_view key);
    // sqlite3_step, stepping again while the database is busy until the patience is spent.
    int Step(sqlite3_stmt* stmt);
    bool RunWrite(sqlite3_stmt* stmt, std::string_view what);

    std::filesystem::path file_;
    Patience patience_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[kCount] = {};
};

// Installs "<data folder>/prefs.sqlite3" (Device::DataFolder, so --data-dir moves it) as the
// engine's PreferenceStore service.
void UseSqlitePreferences(Engine& engine);

}  // namespace engine
