#include "engine/device/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSetup =
    "PRAGMA journal_mode=DELETE;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";

constexpr const char* kSql[] = {
    "SELECT value FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

bool IsBrokenFile(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

// "<file>.broken-1", "-2", ... the first name not taken.
fs::path BrokenName(const fs::path& file) {
    std::error_code ec;
    for (int i = 1;; ++i) {
        fs::path candidate = file;
        candidate += fmt::format(".broken-{}", i);
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file) : file_(std::move(file)) {
    if (Open()) return;
    const int code = db_ ? sqlite3_extended_errcode(db_) & 0xff : SQLITE_CANTOPEN;
    Close();
    if (!IsBrokenFile(code)) return;
    // The old file may still hold the player's data: keep it for a person to look at.
    std::error_code ec;
    const fs::path aside = BrokenName(file_);
    fs::rename(file_, aside, ec);
    if (ec) {
        LogError(fmt::format("Preferences {}: the file is broken and cannot be moved aside ({}); "
                             "settings are not kept this run", file_.string(), ec.message()));
        return;
    }
    LogError(fmt::format("Preferences {}: the file was broken; kept as {} and a new one started", file_.string(),
                         aside.string()));
    Open();
}

SqlitePreferenceStore::~SqlitePreferenceStore() { Close(); }

bool SqlitePreferenceStore::Open() {
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    const int rc = sqlite3_open_v2(file_.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Fail("opening");
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_exec(db_, kSetup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("setting up");
        return false;
    }
    if (!Prepare()) return false;
    // SQLite falls back to reading a file it may not write without a word: say it once, since
    // nothing the player changes this run will be kept.
    if (sqlite3_db_readonly(db_, "main") == 1)
        LogWarning(fmt::format("Preferences {}: the file can only be read; changes are not kept this run", file_.string()));
    return true;
}

bool SqlitePreferenceStore::Prepare() {
    for (int i = 0; i < kCount; ++i) {
        if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) != SQLITE_OK) {
            Fail("preparing");
            return false;
        }
    }
    return true;
}

void SqlitePreferenceStore::Close() {
    for (auto& s : statements_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqlitePreferenceStore::Fail(std::string_view what) {
    LogError(fmt::format("Preferences {}: {} failed: {}", file_.string(), what,
                         db_ ? sqlite3_errmsg(db_) : "the store is not open"));
}

sqlite3_stmt* SqlitePreferenceStore::Begin(Statement s, std::string_view key) {
    if (!db_) return nullptr;
    sqlite3_stmt* stmt = statements_[s];
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (s != kDeleteAll) sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return stmt;
}

bool SqlitePreferenceStore::RunWrite(sqlite3_stmt* stmt, std::string_view what) {
    if (!stmt) {
        Fail(what);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        Fail(what);
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::HasKey(std::string_view key) {
    sqlite3_stmt* stmt = Begin(kGet, key);
    if (!stmt) return false;
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("reading");
    sqlite3_reset(stmt);
    return rc == SQLITE_ROW;
}

int64_t SqlitePreferenceStore::GetInt(std::string_view key, int64_t fallback) {
    sqlite3_stmt* stmt = Begin(kGet, key);
    if (!stmt) return fallback;
    int64_t value = fallback;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) value = sqlite3_column_int64(stmt, 0);
    else if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("reading");
    sqlite3_reset(stmt);
    return value;
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view fallback) {
    sqlite3_stmt* stmt = Begin(kGet, key);
    if (!stmt) return std::string(fallback);
    std::string value(fallback);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        value.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Fail("reading");
    }
    sqlite3_reset(stmt);
    return value;
}

bool SqlitePreferenceStore::SetInt(std::string_view key, int64_t value) {
    sqlite3_stmt* stmt = Begin(kSet, key);
    if (stmt) sqlite3_bind_int64(stmt, 2, value);
    return RunWrite(stmt, "writing");
}

bool SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* stmt = Begin(kSet, key);
    if (stmt) sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return RunWrite(stmt, "writing");
}

bool SqlitePreferenceStore::DeleteKey(std::string_view key) { return RunWrite(Begin(kDelete, key), "deleting"); }

bool SqlitePreferenceStore::DeleteAll() { return RunWrite(Begin(kDeleteAll, {}), "deleting everything"); }

bool SqlitePreferenceStore::Save() {
    if (!db_) Fail("saving");
    return db_ != nullptr;
}

void UseSqlitePreferences(Engine& engine) {
    const fs::path file = engine.Service<Device>().DataFolder() / SqlitePreferenceStore::kFileName;
    engine.SetService<PreferenceStore>(std::make_unique<SqlitePreferenceStore>(file));
}

}  // namespace engine
