// The preference stores: the shared contract over both, and what only the file store does
// (durability across reopening, unusable and broken files).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>
#include <memory>

#include "assets_fixture.h"
#include "engine/device/MemoryPreferenceStore.h"
#include "engine/device/SqlitePreferenceStore.h"

namespace {

using namespace engine;
using testsupport::TempFolder;

// Runs one set of contract tests over both preference stores, then tests what is particular to the
// file store and to the failure switches of the memory store. A maker builds the store under test
// inside a temporary folder, so the contract tests work through the common interface alone. The
// file tests come at the same database through a second store or a raw SQLite connection, to see
// what is on disk and how a lock held elsewhere is reported. A read ends as a value, as absent or
// as failed, and keeping the last two apart is what many of the checks are about.
struct Maker {
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const TempFolder&)> make;
};

// Another store joins the contract tests by a row here. The name becomes the end of the test's
// name, so it has to be made of letters, digits or underscores.
const Maker kMakers[] = {
    {"Sqlite", [](const TempFolder& f) { return std::make_unique<SqlitePreferenceStore>(f.Path() / "prefs.sqlite3"); }},
    {"Memory", [](const TempFolder&) { return std::make_unique<MemoryPreferenceStore>(); }},
};

class PrefsContract : public testsupport::EngineTest, public ::testing::WithParamInterface<Maker> {
protected:
    PrefsContract() : store_(GetParam().make(folder_)) {}
    // Must stay declared before store_: members are built in this order and destroyed in reverse,
    // so the folder is there when make uses it and outlives the open database.
    TempFolder folder_;
    std::unique_ptr<PreferenceStore> store_;
};

TEST_P(PrefsContract, AbsentKeysGiveTheFallback) {
    PreferenceStore& s = *store_;
    EXPECT_FALSE(s.HasKey("IsMuteBGM"));
    EXPECT_EQ(s.GetInt("IsMuteBGM", 7), 7);
    EXPECT_EQ(s.GetString("NowLanguage", "ZH_TW"), "ZH_TW");
    // The Get calls hide why there is no value; the Read calls tell it, and a store that could
    // look and found nothing says absent.
    EXPECT_TRUE(s.ReadString("GameSave1").Absent());
    EXPECT_TRUE(s.ReadInt("IsLoadBackupData").Absent());
}

TEST_P(PrefsContract, SetReadOverwriteAndDelete) {
    PreferenceStore& s = *store_;
    ASSERT_TRUE(s.SetInt("IsMuteBGM", 2));
    ASSERT_TRUE(s.SetString("NowLanguage", "JP"));
    EXPECT_TRUE(s.HasKey("IsMuteBGM"));
    EXPECT_EQ(s.GetInt("IsMuteBGM"), 2);
    EXPECT_EQ(s.GetString("NowLanguage"), "JP");
    // This number does not fit in 32 bits, so a store that narrows its integers fails here.
    ASSERT_TRUE(s.SetInt("IsMuteBGM", -9000000000LL));
    EXPECT_EQ(s.GetInt("IsMuteBGM"), -9000000000LL);
    // A key holds one value; reading it as the other type gives the fallback.
    ASSERT_TRUE(s.SetString("IsMuteBGM", "1"));
    // The text "1" is not converted to the number 1, and the integer stored before it is gone.
    EXPECT_EQ(s.GetInt("IsMuteBGM", 5), 5);
    EXPECT_EQ(s.GetString("NowLanguage", "x"), "JP");
    EXPECT_EQ(s.GetString("IsRate", "none"), "none");
    ASSERT_TRUE(s.SetInt("IsRate", 1));
    // An integer is not turned into text either, so a key of the other type looks just like the
    // absent key two lines above.
    EXPECT_EQ(s.GetString("IsRate", "none"), "none");

    ASSERT_TRUE(s.DeleteKey("IsMuteBGM"));
    EXPECT_FALSE(s.HasKey("IsMuteBGM"));
    EXPECT_TRUE(s.HasKey("NowLanguage"));
    // Deleting a key that was never set succeeds, since the wanted state already holds.
    EXPECT_TRUE(s.DeleteKey("NeverThere"));
    ASSERT_TRUE(s.DeleteAll());
    EXPECT_FALSE(s.HasKey("NowLanguage"));
    EXPECT_FALSE(s.HasKey("IsRate"));
    EXPECT_TRUE(s.Save());
}

TEST_P(PrefsContract, KeysAndValuesAreOnlyData) {
    PreferenceStore& s = *store_;
    // The explicit length 6 keeps the NUL and the two letters after it; built from the bare
    // literal, the string would end after "nul".
    const std::string nasty[] = {
        "it's", "a\"b", "x'; DROP TABLE prefs; --", "; DELETE FROM prefs;", "%_*", "", std::string("nul\0in", 6),
        "日本語のキー",
    };
    ASSERT_TRUE(s.SetString("GameSave1", "{\"Score\": 1}"));
    // All keys are written before the first is read back, so two keys taken for one another would
    // show up as a wrong value. The value is the key with more SQL punctuation behind it, which
    // puts both through the same trial.
    for (const auto& key : nasty) ASSERT_TRUE(s.SetString(key, key + "'); --")) << key;
    for (const auto& key : nasty) {
        EXPECT_TRUE(s.HasKey(key)) << key;
        EXPECT_EQ(s.GetString(key), key + "'); --") << key;
    }
    EXPECT_FALSE(s.HasKey("nul"));  // the key is all of its bytes
    EXPECT_EQ(s.GetString("GameSave1"), "{\"Score\": 1}");
    // Removes the one key that reads like a statement; the checks after it show that the table and
    // its other rows are still there.
    ASSERT_TRUE(s.DeleteKey("x'; DROP TABLE prefs; --"));
    EXPECT_TRUE(s.HasKey("GameSave1"));
    EXPECT_TRUE(s.HasKey("it's"));
}

// The maker's name replaces the running number, giving for example
// Stores/PrefsContract.AbsentKeysGiveTheFallback/Sqlite.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsContract, ::testing::ValuesIn(kMakers),
                         [](const auto& info) { return std::string(info.param.name); });

class PrefsFile : public testsupport::EngineTest {
protected:
    // Nothing here creates the data folder, so a store opened on this path has to make it.
    std::filesystem::path File() const { return folder_.Path() / "data" / "prefs.sqlite3"; }
    // Looks at lines of level Error alone; the warning about a store that could not be opened does
    // not count.
    bool LoggedError(std::string_view part) {
        for (const auto& line : Log().lines)
            if (line.level == LogLevel::Error && line.text.find(part) != std::string::npos) return true;
        return false;
    }
    TempFolder folder_;
};

TEST_F(PrefsFile, WritesAreOnDiskWhenTheCallReturns) {
    SqlitePreferenceStore store(File());
    ASSERT_TRUE(store.IsOpen());
    ASSERT_TRUE(store.SetString("GameSave1", "record"));
    ASSERT_TRUE(store.SetInt("IsLoadBackupData", 1));
    // Another connection sees them while the first is still open: each write was committed.
    sqlite3* other = nullptr;
    // Opened read-only, so the check itself cannot create or change the file.
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT count(*) FROM prefs", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // Two keys make two rows of the same table, whether they hold text or an integer.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 2);
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(stmt);
    sqlite3_close(other);
}

TEST_F(PrefsFile, ValuesOutliveTheStore) {
    {
        // The inner scope destroys this store, so the values read below can come from nowhere but
        // the file.
        SqlitePreferenceStore store(File());
        ASSERT_TRUE(store.SetString("GameSave2", "second"));
        ASSERT_TRUE(store.SetInt("IsRate", 1));
        ASSERT_TRUE(store.SetInt("Gone", 1));
        ASSERT_TRUE(store.DeleteKey("Gone"));
    }
    SqlitePreferenceStore reopened(File());
    EXPECT_EQ(reopened.GetString("GameSave2"), "second");
    EXPECT_EQ(reopened.GetInt("IsRate"), 1);
    EXPECT_FALSE(reopened.HasKey("Gone"));
    EXPECT_TRUE(std::filesystem::exists(File()));
    EXPECT_FALSE(std::filesystem::exists(File().string() + "-journal"));  // one file at rest
}

TEST_F(PrefsFile, AnUnusablePlaceFailsEveryCallAndSaysWhereOnce) {
    folder_.Write("blocker", "a file where the data folder should be");
    // The parent of this path is a plain file, so neither the folder nor the database in it can be
    // created.
    const auto file = folder_.Path() / "blocker" / "prefs.sqlite3";
    SqlitePreferenceStore store(file);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.SetInt("IsMuteBGM", 1));
    EXPECT_FALSE(store.SetString("GameSave1", "x"));
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.ReadString("GameSave1").Failed());  // never "absent": it was not looked at
    EXPECT_TRUE(store.ReadInt("IsMuteBGM").Failed());
    // HasKey and GetInt have no way to report a failure and answer as if the key were absent. Code
    // that must know the difference has to use the Read calls.
    EXPECT_FALSE(store.HasKey("IsMuteBGM"));
    EXPECT_EQ(store.GetInt("IsMuteBGM", 3), 3);
    // The one line comes from opening; the calls that failed after it add none.
    ASSERT_EQ(Log().lines.size(), 1u);
    EXPECT_EQ(Log().lines[0].level, LogLevel::Warning);
    EXPECT_NE(Log().lines[0].text.find(file.string()), std::string::npos);
}

// Another connection that holds the database in an exclusive transaction, as a second copy of
// the game in the middle of a write or an SQLite browser would.
class ExclusiveHolder {
public:
    // The file must exist already, since the flags do not ask for it to be created. BEGIN
    // EXCLUSIVE takes the lock at once and not at the first write.
    explicit ExclusiveHolder(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~ExclusiveHolder() { Release(); }
    // May be called before the destructor calls it again: by then db_ is null, the COMMIT is
    // skipped and sqlite3_close does nothing with a null handle.
    void Release() {
        if (db_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// Waits of a fraction of a second, for tests that are meant to run out of patience.
constexpr SqlitePreferenceStore::Patience kShortPatience{std::chrono::milliseconds(80), std::chrono::milliseconds(200)};

TEST_F(PrefsFile, ALockedDatabaseFailsReadsInsteadOfReadingAbsent) {
    SqlitePreferenceStore store(File(), kShortPatience);
    ASSERT_TRUE(store.SetString("GameSave1", "record"));
    ASSERT_TRUE(store.SetInt("IsLoadBackupData", 1));
    {
        // The store was opened and written to before the lock is taken, so what fails here is the
        // single call and not the opening.
        ExclusiveHolder other(File());
        const ReadResult<std::string> text = store.ReadString("GameSave1");
        EXPECT_TRUE(text.Failed());
        EXPECT_NE(text.error.find(File().string()), std::string::npos) << text.error;
        EXPECT_NE(text.error.find("database is locked"), std::string::npos) << text.error;
        EXPECT_TRUE(store.ReadInt("IsLoadBackupData").Failed());
        // Even a key that was never set has to fail: absent would be a statement about data that
        // could not be looked at.
        EXPECT_TRUE(store.ReadString("NoSuchKey").Failed());
        EXPECT_FALSE(store.SetString("GameSave1", "over"));
        EXPECT_TRUE(LoggedError("database is locked"));
    }
    // With the lock gone the same store works again without being reopened, and the refused write
    // has left the old value in place.
    EXPECT_EQ(store.ReadString("GameSave1").value, "record");
    EXPECT_TRUE(store.ReadString("NoSuchKey").Absent());
    EXPECT_EQ(store.ReadInt("IsLoadBackupData").value, 1);
}

TEST_F(PrefsFile, ALockReleasedWithinThePatienceIsWaitedFor) {
    { SqlitePreferenceStore first(File()); ASSERT_TRUE(first.SetString("GameSave2", "kept")); }
    // Far longer than the 150 ms for which the lock is held, so a slow machine does not run out of
    // patience.
    const SqlitePreferenceStore::Patience patient{std::chrono::seconds(20), std::chrono::seconds(20)};
    for (bool atOpen : {false, true}) {
        SCOPED_TRACE(atOpen ? "locked while opening" : "locked while reading");
        std::unique_ptr<SqlitePreferenceStore> store;
        if (!atOpen) store = std::make_unique<SqlitePreferenceStore>(File(), patient);
        auto other = std::make_unique<ExclusiveHolder>(File());
        // The holder lets go a moment later, while the store is already waiting.
        std::thread release([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            other->Release();
        });
        if (atOpen) store = std::make_unique<SqlitePreferenceStore>(File(), patient);
        EXPECT_TRUE(store->IsOpen());
        EXPECT_EQ(store->ReadString("GameSave2").value, "kept");
        // The thread uses the holder by reference, so it must have ended before the holder is
        // destroyed at the end of the round.
        release.join();
    }
    // Waiting for a lock that is released in time is not worth a line in the log.
    EXPECT_TRUE(Log().lines.empty());
}

TEST_F(PrefsFile, AStoreLockedPastItsOpeningPatienceWarnsOnceAndSavesNothing) {
    { SqlitePreferenceStore first(File()); ASSERT_TRUE(first.SetString("GameSave1", "the player's")); }
    // Taken before the store exists, so this time the opening itself meets the lock.
    ExclusiveHolder other(File());
    SqlitePreferenceStore store(File(), kShortPatience);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(store.ReadString("GameSave1").Failed());
    EXPECT_FALSE(store.SetString("GameSave1", "new"));
    EXPECT_FALSE(store.SetInt("IsMuteBGM", 1));
    ASSERT_EQ(Log().lines.size(), 1u);
    EXPECT_EQ(Log().lines[0].level, LogLevel::Warning);
    EXPECT_NE(Log().lines[0].text.find(File().string()), std::string::npos);
    EXPECT_NE(Log().lines[0].text.find("database is locked"), std::string::npos) << Log().lines[0].text;
    other.Release();
    // A fresh store shows what the file holds: the old value, and no trace of the two refused
    // writes.
    SqlitePreferenceStore later(File());
    EXPECT_EQ(later.ReadString("GameSave1").value, "the player's");
    EXPECT_FALSE(later.HasKey("IsMuteBGM"));
}

TEST_F(PrefsFile, ABrokenFileIsKeptAsideAndANewStoreStarts) {
    std::filesystem::create_directories(File().parent_path());
    // A page of one repeated letter has no SQLite header, so it cannot be read as a database.
    const std::string garbage(4096, 'Z');
    folder_.Write("data/prefs.sqlite3", garbage);
    SqlitePreferenceStore store(File());
    ASSERT_TRUE(store.IsOpen());
    EXPECT_TRUE(store.SetInt("IsMuteSound", 1));
    EXPECT_EQ(store.GetInt("IsMuteSound"), 1);
    const auto aside = File().string() + ".broken-1";
    ASSERT_TRUE(std::filesystem::exists(aside));
    // The equal size shows that the broken file was kept whole.
    EXPECT_EQ(std::filesystem::file_size(aside), garbage.size());
    EXPECT_TRUE(LoggedError(aside));
}

TEST_F(PrefsFile, MemoryStoreCanFailReads) {
    MemoryPreferenceStore store;
    ASSERT_TRUE(store.SetString("GameSave1", "kept"));
    store.SetFailReads(true);
    EXPECT_TRUE(store.ReadString("GameSave1").Failed());
    // While reads fail, a key that is not there fails as well; it is absent again once the switch
    // is off.
    EXPECT_TRUE(store.ReadInt("Absent").Failed());
    store.SetFailReads(false);
    EXPECT_EQ(store.ReadString("GameSave1").value, "kept");
    EXPECT_TRUE(store.ReadInt("Absent").Absent());
}

TEST_F(PrefsFile, MemoryStoreCanRefuseWrites) {
    MemoryPreferenceStore store;
    ASSERT_TRUE(store.SetString("GameSave1", "kept"));
    store.SetFailWrites(true);
    EXPECT_FALSE(store.SetString("GameSave1", "lost"));
    EXPECT_FALSE(store.DeleteAll());
    // The switch stops writes alone: reading goes on and finds the value untouched by the refused
    // overwrite and DeleteAll.
    EXPECT_EQ(store.GetString("GameSave1"), "kept");
    EXPECT_TRUE(LoggedError("writes are switched off"));
}

}  // namespace
