#pragma once
// The preference store on disk: one SQLite file (normally "prefs.sqlite3" in the data folder)
// with a table of key -> integer or text. Every write is its own transaction with
// synchronous=FULL, so it is on the disk when the call returns; a crash loses nothing that was
// acknowledged. Keys and values are always bound as parameters.
//
// Failures never throw: they are logged (naming the file) and reported as false or the
// fallback. A file that is not a database, or is corrupt, is moved aside to
// "<file>.broken-N" (kept, never deleted) and a fresh store is started in its place.
//
// The game reaches the store as the engine service engine::PreferenceStore. The app installs
// this one with UseSqlitePreferences(engine); tests install a MemoryPreferenceStore with
// engine.SetService<engine::PreferenceStore>(...), so they never touch the user's data folder.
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

    explicit SqlitePreferenceStore(std::filesystem::path file);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    bool IsOpen() const { return db_ != nullptr; }
    const std::filesystem::path& File() const { return file_; }

    bool HasKey(std::string_view key) override;
    int64_t GetInt(std::string_view key, int64_t fallback = 0) override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) override;
    bool SetInt(std::string_view key, int64_t value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override;

private:
    enum Statement { kGet, kSet, kDelete, kDeleteAll, kCount };
    bool Open();
    bool Prepare();
    void Close();
    void Fail(std::string_view what);
    // The statement, reset and with `key` bound as ?1; null when the store is not open.
    sqlite3_stmt* Begin(Statement s, std::string_view key);
    bool RunWrite(sqlite3_stmt* stmt, std::string_view what);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[kCount] = {};
};

// Installs "<data folder>/prefs.sqlite3" (Device::DataFolder, so --data-dir moves it) as the
// engine's PreferenceStore service.
void UseSqlitePreferences(Engine& engine);

}  // namespace engine
