/*
 * Holds one connection and a set of prepared statements for the life of the store. The constructor
 * repeats Open() until it works or must be given up, and undoes each failed attempt with Close().
 * After that, reads and writes take the same path: Begin() binds the key, Step() runs the
 * statement and waits out locks, and a reset ends its hold on the database. A null db_ marks a
 * store that did not open; Begin() passes this on as a null statement.
 */
#include "engine/device/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace engine {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

// The value column has no declared type, so SQLite stores what was bound unchanged: the text "12"
// stays text. The type checks in ReadInt() and ReadString() depend on this.
constexpr const char* kSetup =
    "PRAGMA journal_mode=DELETE;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";

// Indexed by the Statement enum, so the order here must match kGet, kSet, kDelete, kDeleteAll.
constexpr const char* kSql[] = {
    "SELECT value FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

// Compares whole codes, so it needs the primary codes that Open() returns.
bool IsBrokenFile(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }
// The low byte is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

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

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file, Patience patience)
    : file_(std::move(file)), patience_(patience) {
    // One deadline for all attempts. It is checked between them, so the last attempt may run past
    // it.
    const SteadyClock::time_point deadline = SteadyClock::now() + patience_.open;
    bool movedAside = false;
    std::string why;
    for (;;) {
        const int code = Open();
        if (code == SQLITE_OK) {
            // SQLite falls back to reading a file it may not write without a word: say it once,
            // since nothing the player changes this run will be kept.
            if (sqlite3_db_readonly(db_, "main") == 1)
                LogWarning(fmt::format("Preferences {}: the file can only be read; changes are not kept this run",
                                       file_.string()));
            return;
        }
        // Taken before Close(), because the text belongs to the connection.
        why = Message();
        const bool broken = IsBrokenFile(code);
        // Needed after a failed open too, since SQLite usually hands back a handle even then. It
        // also lets go of the file before the rename below.
        Close();
        // Moving aside happens once per construction; if the new file is broken as well, the loop
        // ends with the warning.
        if (broken && !movedAside) {
            // The old file may still hold the player's data: keep it for a person to look at.
            movedAside = true;
            std::error_code ec;
            const fs::path aside = BrokenName(file_);
            fs::rename(file_, aside, ec);
            if (ec) {
                LogError(fmt::format("Preferences {}: the file is broken and cannot be moved aside ({}); "
                                     "settings are not kept this run", file_.string(), ec.message()));
                // db_ is null by now, so later reads and writes fail without further log lines.
                return;
            }
            LogError(fmt::format("Preferences {}: the file was broken; kept as {} and a new one started",
                                 file_.string(), aside.string()));
            // The name is free again, so the next Open() creates a new file.
            continue;
        }
        if (IsBusy(code) && SteadyClock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        break;
    }
    LogWarning(fmt::format("Preferences {}: cannot be opened ({}); settings keep their defaults and nothing is "
                           "saved in this run", file_.string(), why));
}

SqlitePreferenceStore::~SqlitePreferenceStore() { Close(); }

int SqlitePreferenceStore::Open() {
    std::error_code ec;
    // The error is not looked at: if the folder is missing, opening the file fails and reports it.
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    int rc = sqlite3_open_v2(file_.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc & 0xff;
    sqlite3_extended_result_codes(db_, 1);
    // SQLite's own wait is a slice of the patience; Step tries again until all of it is spent.
    const auto slice = std::max<std::chrono::milliseconds::rep>(1, patience_.busy.count() / 4);
    // With the default 2000 ms the slice is 500 ms. It is at least 1 because zero would switch
    // SQLite's waiting off, and the upper bound keeps the value within an int.
    sqlite3_busy_timeout(db_, static_cast<int>(std::min<std::chrono::milliseconds::rep>(slice, 1 << 30)));
    // SQLite puts off reading the file until it is first used, so a broken or locked file often
    // shows up here and not at the open call.
    rc = sqlite3_exec(db_, kSetup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc & 0xff;
    return Prepare();
}

int SqlitePreferenceStore::Prepare() {
    for (int i = 0; i < kCount; ++i) {
        const int rc = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
        // Statements prepared before the failure stay in the array until the constructor calls
        // Close().
        if (rc != SQLITE_OK) return rc & 0xff;
    }
    return SQLITE_OK;
}

void SqlitePreferenceStore::Close() {
    for (auto& s : statements_) {
        // Statements go first, because sqlite3_close refuses a connection that still has some.
        // Finalizing null does nothing, and clearing the pointers lets Close() run again from the
        // destructor.
        sqlite3_finalize(s);
        s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// A null handle after an attempt to open means that SQLite could not allocate one.
std::string SqlitePreferenceStore::Message() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

void SqlitePreferenceStore::Fail(std::string_view what) {
    LogError(fmt::format("Preferences {}: {} failed: {}", file_.string(), what, Message()));
}

sqlite3_stmt* SqlitePreferenceStore::Begin(Statement s, std::string_view key) {
    if (!db_) return nullptr;
    sqlite3_stmt* stmt = statements_[s];
    // SQLite refuses to bind to a statement that is still running, so the reset comes first.
    // Clearing then drops the previous call's value.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the key need not outlive this call.
    // kDeleteAll has no parameter to bind.
    if (s != kDeleteAll) sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return stmt;
}

int SqlitePreferenceStore::Step(sqlite3_stmt* stmt) {
    const SteadyClock::time_point deadline = SteadyClock::now() + patience_.busy;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        // Rows, completion and other errors return at once. With the defaults a locked database is
        // tried about four times, each try waiting up to 500 ms inside SQLite.
        if (!IsBusy(rc) || SteadyClock::now() >= deadline) return rc;
        // A reset keeps the bindings, so the same key and value are used on the next try.
        sqlite3_reset(stmt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool SqlitePreferenceStore::RunWrite(sqlite3_stmt* stmt, std::string_view what) {
    if (!stmt) return false;  // never opened: said once already
    const int rc = Step(stmt);
    // These statements yield no rows, so SQLITE_DONE is the one successful end.
    if (rc != SQLITE_DONE) {
        // Logged before the reset, while the connection still holds this error's message.
        Fail(what);
        sqlite3_reset(stmt);
        return false;
    }
    sqlite3_reset(stmt);
    return true;
}

ReadResult<int64_t> SqlitePreferenceStore::ReadInt(std::string_view key) {
    sqlite3_stmt* stmt = Begin(kGet, key);
    if (!stmt) return ReadResult<int64_t>::Fail({});
    // Starts as Absent and stays so when there is no row or the row holds the other type.
    ReadResult<int64_t> result;
    const int rc = Step(stmt);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) result = ReadResult<int64_t>::Hit(sqlite3_column_int64(stmt, 0));
    } else if (rc != SQLITE_DONE) {
        result = ReadResult<int64_t>::Fail(fmt::format("Preferences {}: reading {} failed: {}", file_.string(), key, Message()));
    }
    // Ends the read and its shared lock, which would otherwise keep other connections from
    // writing.
    sqlite3_reset(stmt);
    return result;
}

ReadResult<std::string> SqlitePreferenceStore::ReadString(std::string_view key) {
    sqlite3_stmt* stmt = Begin(kGet, key);
    if (!stmt) return ReadResult<std::string>::Fail({});
    ReadResult<std::string> result;
    const int rc = Step(stmt);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // The length comes from SQLite, so a text with zero bytes inside is kept whole. The
            // copy is made before the reset, which invalidates the pointer.
            result = ReadResult<std::string>::Hit(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0))));
        }
    } else if (rc != SQLITE_DONE) {
        result = ReadResult<std::string>::Fail(
            fmt::format("Preferences {}: reading {} failed: {}", file_.string(), key, Message()));
    }
    sqlite3_reset(stmt);
    return result;
}

bool SqlitePreferenceStore::SetInt(std::string_view key, int64_t value) {
    sqlite3_stmt* stmt = Begin(kSet, key);
    // A null statement skips the binding and goes on to RunWrite(), which turns it into false.
    if (stmt) sqlite3_bind_int64(stmt, 2, value);
    return RunWrite(stmt, "writing");
}

bool SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* stmt = Begin(kSet, key);
    if (stmt) sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return RunWrite(stmt, "writing");
}

// Deleting a key that is not there also ends in SQLITE_DONE and gives true.
bool SqlitePreferenceStore::DeleteKey(std::string_view key) { return RunWrite(Begin(kDelete, key), "deleting"); }

bool SqlitePreferenceStore::DeleteAll() { return RunWrite(Begin(kDeleteAll, {}), "deleting everything"); }

// Touches no data; the answer only tells whether the store is open.
bool SqlitePreferenceStore::Save() { return db_ != nullptr; }

void UseSqlitePreferences(Engine& engine) {
    const fs::path file = engine.Service<Device>().WritableDataFolder() / SqlitePreferenceStore::kFileName;
    // The file is opened during this call, so a locked database delays it by up to about
    // Patience::open.
    engine.SetService<PreferenceStore>(std::make_unique<SqlitePreferenceStore>(file));
}

}  // namespace engine
