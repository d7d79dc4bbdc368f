// The player record and its two save slots: the saved text, the slot alternation, reading the
// backup, keeping unreadable slots, deleting, and saves that fail at any step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data_TestStores.h"
#include "engine/device/Device.h"
#include "game/data/PlayerDataSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/data/RootMaster.h"
#include "game/data/SLMaster.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Runs the player record through saving and loading, with stores that can refuse, tear or fail to
// read at a chosen call. A save writes the current slot, then the other one, then flips the flag
// that picks the slot the next load starts from; a load falls back to the other slot when the
// current one is missing or holds no valid record. The tests hold on to one distinction
// throughout: text that is broken is put aside and replaced, while a slot that cannot be read
// suspends saving until it can. Later tests check joining a run with stored data, the JSON reader
// and writer, and the same scheme on files in editor mode.
const engine::DateTime kWhen{2026, 12, 23, 14, 36, 5, 1200000, 480};

// The system under test talks to the FailingStore, which sits in front of backing. Tests plant and
// inspect values in backing, past the wrapper, so their own accesses work even while failures are
// switched on.
class SaveTest : public testsupport::EngineTest {
protected:
    SaveTest() : store(datatest::Install<datatest::FailingStore>(E(), backing)) {}
    ~SaveTest() override = default;

    PlayerDataSystem& Data() { return PlayerDataSystem::Instance(); }
    // A valid saved text with this score.
    static std::string Record(int score) {
        PlayerData d;
        // Fixed, so that two calls with the same score can be compared as text.
        d.CloseAppTime = kWhen;
        d.Score = score;
        return d.ToJson();
    }
    // "<absent>" tells a missing key from a slot that holds an empty text.
    std::string Slot(const char* key) { return backing.GetString(key, "<absent>"); }

    datatest::MemoryStore backing;
    datatest::FailingStore& store;
};

TEST_F(SaveTest, FirstStartSavesBothSlotsAndTheNextLoadReadsTheSecond) {
    Data().Init();
    EXPECT_TRUE(Data().Cats().Empty());
    EXPECT_TRUE(Data().Data().GetWayProgress.Empty());
    EXPECT_FALSE(Log().Contains("Load Root"));

    Data().Save();
    // The order protects the record: the second slot is not touched until the first is written,
    // and the flag changes last.
    EXPECT_EQ(store.writes, (std::vector<std::string>{"GameSave1", "GameSave2", "IsLoadBackupData"}));
    EXPECT_EQ(Slot("GameSave1"), Slot("GameSave2"));
    // A set flag makes GameSave2 the current slot, so the next load reads it and the next save
    // begins with it.
    EXPECT_TRUE(PlayerPrefsSystem::IsLoadBackupData());

    Data().Init();
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "Load Root GameSave2"));
    store.writes.clear();
    Data().Save();
    EXPECT_EQ(store.writes, (std::vector<std::string>{"GameSave2", "GameSave1", "IsLoadBackupData"}));
    EXPECT_FALSE(PlayerPrefsSystem::IsLoadBackupData());
}

TEST_F(SaveTest, SavedTextIsCompactAndInMemberOrder) {
    Data().Init();
    Data().AddCat("Cat03", true);
    Data().SetProgress(eGetWay::MaxScore, 120);
    Data().AddProgress(eGetWay::PlayTimes, 1);
    Data().AddCat("Cat01", true);
    Data().SetAppVersion("1.2.0");
    Data().SetCloseAppTime(kWhen);
    Data().Save();
    // Cats appear in the order they were added, Cat03 before Cat01, not sorted. In the time, the
    // fraction 1200000 comes out as .12 of a second and the offset 480 minutes as +08:00.
    EXPECT_EQ(Slot("GameSave1"),
              R"({"AppVersion":"1.2.0","CloseAppTime":"2026-12-23T14:36:05.12+08:00","Score":0,)"
              R"("CatSaveData":{"Cat03":{"ID":"Cat03","Unlocked":true,"IsNew":true},)"
              R"("Cat01":{"ID":"Cat01","Unlocked":true,"IsNew":true}},)"
              R"("GetWayProgress":{"MaxScore":120,"PlayTimes":1}})");
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "AdCat Cat03, True"));
}

TEST_F(SaveTest, RecordSurvivesASaveAndLoad) {
    Data().Init();
    Data().AddCat("Cat02", true);
    Data().SetProgress(eGetWay::PlayTimes, 9);
    Data().SetCloseAppTime(kWhen);
    Data().SetScore(4);  // saves by itself
    Data().AddCat("Cat05", true);
    // Init replaces the record in memory with the stored one, which drops Cat05 but keeps all that
    // SetScore saved before it.
    Data().Init();
    EXPECT_EQ(Data().CurrentScore(), 4);
    EXPECT_TRUE(Data().IsUnlockedCat("Cat02"));
    EXPECT_TRUE(Data().IsNewCat("Cat02"));
    EXPECT_FALSE(Data().HasCat("Cat05"));  // added after the last save
    EXPECT_EQ(Data().GetWayProgress(eGetWay::PlayTimes), 9);
    EXPECT_EQ(Data().GetCloseAppTime(), kWhen);
}

TEST_F(SaveTest, UnreadableOrMissingCurrentSlotReadsTheBackup) {
    struct Case {
        const char* name;
        bool flag;
        const char* current;  // null: absent
        const char* backupKey;
    };
    // With the flag set, GameSave2 is current and GameSave1 becomes the backup. Valid JSON with a
    // wrong type, such as a Score of "seven", counts as unreadable just like broken text, and so
    // does an empty slot.
    const Case cases[] = {
        {"garbage first slot", false, "{\"Score\":", "GameSave2"},
        {"garbage second slot", true, "not json", "GameSave1"},
        {"record of another shape", false, "{\"Score\":\"seven\"}", "GameSave2"},
        {"empty first slot", false, "", "GameSave2"},
        {"absent first slot", false, nullptr, "GameSave2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot flag is kept in this store too, so the clearing must come before
        // SetIsLoadBackupData, and UseKey, which depends on the flag, after it.
        backing.values.clear();
        Log().lines.clear();
        PlayerPrefsSystem::SetIsLoadBackupData(c.flag);
        const std::string currentKey = RootMaster::UseKey();
        if (c.current) backing.SetString(currentKey, c.current);
        backing.SetString(c.backupKey, Record(7));
        Data().Init();
        EXPECT_EQ(Data().CurrentScore(), 7);
        EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "Load Root " + currentKey));
        EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, std::string("Load Root Backup ") + c.backupKey));
        EXPECT_TRUE(datatest::LineWith(Log(), engine::LogLevel::Info, "Save slot " + currentKey));
        // One readable slot is enough: the bad one is reported as information, not as the loss of
        // both.
        EXPECT_EQ(datatest::LinesWith(Log(), "Neither save slot"), 0);
    }
}

TEST_F(SaveTest, BothSlotsUnreadableKeepsTheirTextsAndStartsANewRecord) {
    backing.SetString("GameSave1", "{broken");
    backing.SetString("GameSave2", "");
    backing.SetString("GameSave2.quarantine", "older");
    Data().Init();
    EXPECT_EQ(Data().CurrentScore(), 0);
    EXPECT_TRUE(Data().Cats().Empty());
    EXPECT_TRUE(datatest::LineWith(Log(), engine::LogLevel::Error, "Neither save slot can be read (GameSave1 and GameSave2)"));
    EXPECT_EQ(Slot("GameSave1.quarantine"), "{broken");
    EXPECT_EQ(Slot("GameSave2.quarantine"), "older");  // an empty text never replaces it

    Data().AddCat("Cat01", true);
    Data().Save();
    // The new record may overwrite the broken slot because its text was already copied to the
    // quarantine key.
    EXPECT_NE(Slot("GameSave1").find("Cat01"), std::string::npos);
    EXPECT_EQ(Slot("GameSave1.quarantine"), "{broken");

    // A later, different breakage keeps its texts beside the earlier ones; loading the same
    // broken slots again keeps nothing twice.
    backing.SetString("GameSave1", "{second");
    // GameSave1.quarantine holds "{broken" and GameSave2.quarantine holds "older", so both new
    // texts go to a key ending in .2.
    backing.SetString("GameSave2", "{second backup");
    for (int load = 0; load < 2; ++load) {
        Log().lines.clear();
        Data().Init();
        // The second pass finds the same texts already kept under .2; it names these keys again
        // but must not go on to .3.
        EXPECT_TRUE(datatest::LineWith(Log(), engine::LogLevel::Error, "GameSave1.quarantine.2"));
        EXPECT_TRUE(datatest::LineWith(Log(), engine::LogLevel::Error, "GameSave2.quarantine.2"));
    }
    EXPECT_EQ(Slot("GameSave1.quarantine"), "{broken");
    EXPECT_EQ(Slot("GameSave2.quarantine"), "older");
    EXPECT_EQ(Slot("GameSave1.quarantine.2"), "{second");
    EXPECT_EQ(Slot("GameSave2.quarantine.2"), "{second backup");
    EXPECT_FALSE(backing.HasKey("GameSave1.quarantine.3"));
}

TEST_F(SaveTest, AddCatTwiceChangesNothing) {
    Data().Init();
    Data().AddCat("Cat01", true);
    // The second call must not lock the cat again: an ID already held is left as it is.
    Data().AddCat("Cat01", false);
    EXPECT_EQ(Data().Cats().Size(), 1u);
    EXPECT_TRUE(Data().IsUnlockedCat("Cat01"));
    EXPECT_EQ(datatest::LinesWith(Log(), "AdCat"), 1);
    Data().AddCat("Cat02", false);
    EXPECT_FALSE(Data().IsUnlockedCat("Cat02"));
    EXPECT_TRUE(Data().IsNewCat("Cat02"));
    EXPECT_TRUE(Log().Contains("AdCat Cat02, False"));
    Data().UnlockCat("Cat02");
    EXPECT_TRUE(Data().IsUnlockedCat("Cat02"));
    Data().UnlockCat("Cat09");  // not held: logged, nothing added
    EXPECT_FALSE(Data().HasCat("Cat09"));
}

TEST_F(SaveTest, ProgressCountersStartAtZeroAndAdd) {
    Data().Init();
    EXPECT_EQ(Data().GetWayProgress(eGetWay::PlayTimes), 0);
    Data().AddProgress(eGetWay::PlayTimes, 1);
    Data().AddProgress(eGetWay::PlayTimes, 1);
    EXPECT_EQ(Data().GetWayProgress(eGetWay::PlayTimes), 2);
    // INT64_MAX + 5 would overflow a signed 64-bit value, so the sum stays at the limit.
    Data().SetProgress(eGetWay::MaxScore, INT64_MAX);
    Data().AddProgress(eGetWay::MaxScore, 5);
    EXPECT_EQ(Data().GetWayProgress(eGetWay::MaxScore), INT64_MAX);
}

TEST_F(SaveTest, AfterDeleteNothingIsSaved) {
    backing.SetString("GameSave1", Record(3));
    backing.SetString("GameSave2", Record(3));
    Data().Init();
    Data().Delete();
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "Delete All PlayerData"));
    EXPECT_TRUE(PlayerPrefsSystem::IsDelete());
    EXPECT_EQ(Data().CurrentScore(), 3);  // the run goes on with the record in memory
    // Both ways to save are tried after the deletion: SetScore, which saves by itself, and the
    // explicit call. Either one could bring the slots back.
    Data().SetScore(10);
    Data().Save();
    EXPECT_FALSE(backing.HasKey("GameSave1"));
    EXPECT_FALSE(backing.HasKey("GameSave2"));
}

TEST_F(SaveTest, SaveBeforeInitLeavesTheSlotsAlone) {
    backing.SetString("GameSave1", Record(50));
    // No record was loaded, so writing now would replace the stored score of 50 with an empty
    // record.
    Data().Save();
    EXPECT_EQ(Slot("GameSave1"), Record(50));
    EXPECT_FALSE(backing.HasKey("GameSave2"));
    EXPECT_TRUE(datatest::LineWith(Log(), engine::LogLevel::Warning, "nothing saved"));
}

TEST_F(SaveTest, NotifyChangeCallsTheLastRegisteredFirst) {
    struct Observer : iPlayerDataObserver {
        // The observers share one list by reference, which makes the order between them visible,
        // not just the number of calls.
        Observer(std::string n, std::vector<std::string>& c) : name(std::move(n)), calls(c) {}
        void OnChange() override { calls.push_back(name); }
        std::string name;
        std::vector<std::string>& calls;
    };
    std::vector<std::string> calls;
    Observer a("A", calls), b("B", calls);
    Data().Register(&a);
    Data().Register(&b);
    // Registering A again neither adds an entry nor moves it: A is called once, after B.
    Data().Register(&a);
    Data().NotifyChange();
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
    Data().UnRegister(&b);
    Data().NotifyChange();
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A", "A"}));
}

// A save that fails at any one step, with the store refusing the write or leaving half of it:
// the next load gives the previous record or the new one, never a fresh one.
TEST_F(SaveTest, ASaveFailingAtAnyStepLeavesARecordToLoad) {
    // How many store calls a whole save makes.
    Data().Init();
    // Counts the store calls of one undisturbed save, so the loop below can fail each of them in
    // turn. At least three are expected, the two slots and the flag.
    const int before = store.calls;
    Data().Save();
    const int steps = store.calls - before;
    ASSERT_GE(steps, 3);

    for (bool tear : {false, true}) {
        // A save flips the slot flag, so a different number of earlier saves makes the failing
        // save start from the other slot.
        for (int earlierSaves : {1, 2}) {
            for (int step = 0; step < steps; ++step) {
                SCOPED_TRACE(testing::Message() << "tear " << tear << ", earlier saves " << earlierSaves
                                                << ", failing call " << step);
                backing.values.clear();
                Data().Init();
                Data().SetScore(0);
                Data().AddCat("Cat01", true);
                for (int i = 0; i < earlierSaves; ++i) Data().SetScore(1);

                // Cat02, the added play and score 2 belong to the new record alone. The checks
                // after the load tie them together, so a mixture of old and new fails as well as a
                // lost record.
                Data().AddCat("Cat02", true);
                Data().ResetScore();
                Data().AddProgress(eGetWay::PlayTimes, 1);
                store.tear = tear;
                // failAt is a position in the running count of store calls, not an index within
                // the save. With 40 calls made and step 2, the third call of this SetScore fails.
                store.failAt = store.calls + step;
                Data().SetScore(2);
                // Failing is switched off before the load, so only the damage left by the save is
                // tested.
                store.failAt = -1;

                Data().Init();
                const int32_t score = Data().CurrentScore();
                EXPECT_TRUE(score == 1 || score == 2) << "loaded score " << score;
                EXPECT_TRUE(Data().HasCat("Cat01"));
                EXPECT_EQ(Data().HasCat("Cat02"), score == 2);
                EXPECT_EQ(Data().GetWayProgress(eGetWay::PlayTimes), score == 2 ? 1 : 0);
            }
        }
    }
}

// A load that cannot read a slot (the store locked, an I/O error) is no first start: the run
// plays on with a new record in memory and writes nothing while the slots stay unreadable; the
// first save that can read them again keeps what they hold and adds this run's progress.
TEST_F(SaveTest, ALoadThatCannotReadTheSlotsNeitherStartsOverOnDiskNorWritesOverThem) {
    PlayerData held;
    held.Score = 7;
    held.CatSaveData.Insert("Cat01", CatSaveData("Cat01", true));
    held.GetWayProgress.Insert(eGetWay::PlayTimes, 3);
    held.GetWayProgress.Insert(eGetWay::MaxScore, 120);
    const std::string record = held.ToJson();
    struct Case {
        const char* name;
        const char* slot1;  // null: absent
        const char* slot2;
        int failingRead;  // store calls of a load: the slot flag, the current slot, the backup, a quarantine key
        bool recordThere;
    };
    // The index reaches a key only if the load gets that far. The backup, call 2, is asked for
    // when the current slot gives no record, and a quarantine key, call 3, when neither slot does;
    // hence the absent and garbage texts in those rows.
    const Case cases[] = {
        {"the slot flag", record.c_str(), record.c_str(), 0, true},
        {"the current slot", record.c_str(), record.c_str(), 1, true},
        {"the backup, the current slot absent", nullptr, record.c_str(), 2, true},
        {"the backup, the current slot garbage", "{garbage", record.c_str(), 2, true},
        {"a quarantine key, both slots garbage", "{garbage", "{junk", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backing.values.clear();
        Log().lines.clear();
        if (c.slot1) backing.SetString("GameSave1", c.slot1);
        backing.SetString("GameSave2", c.slot2);
        store.failAt = store.calls + c.failingRead;
        Data().Init();
        store.failAt = -1;
        EXPECT_TRUE(Data().IsSavingSuspended());
        // The stored score of 7 must not appear here: the run plays on with an empty record, and
        // the suspension marks it as not being a first start.
        EXPECT_EQ(Data().CurrentScore(), 0);
        EXPECT_TRUE(Data().Cats().Empty());
        EXPECT_TRUE(datatest::LineWith(Log(), engine::LogLevel::Warning, "Save slots cannot be read (test store: reading"));
        EXPECT_EQ(datatest::LinesWith(Log(), "Neither save slot"), 0);

        Data().AddCat("Cat09", true);
        Data().AddProgress(eGetWay::PlayTimes, 2);
        Data().SetProgress(eGetWay::MaxScore, 5);
        const auto before = backing.values;
        store.failReads = true;  // still locked at the next save (on pause, say)
        // Save tries to read the slots again before it writes anything, and gives up while that
        // fails.
        EXPECT_FALSE(Data().Save());
        // The whole store is compared, so a changed slot flag or a new quarantine key would fail
        // too.
        EXPECT_EQ(backing.values, before);
        store.failReads = false;
        EXPECT_TRUE(Data().Save());
        EXPECT_FALSE(Data().IsSavingSuspended());
        // The failed load and the failed save belong to the same outage and give one warning
        // between them.
        EXPECT_EQ(datatest::LinesWith(Log(), "Save slots cannot be read"), 1);

        Data().Init();
        EXPECT_FALSE(Data().IsSavingSuspended());
        EXPECT_TRUE(Data().HasCat("Cat09"));
        // Plays add up, 3 stored and 2 from this run making 5, while the best score takes the
        // higher of 120 and 5. With both slots garbage, the run's own values stand alone.
        EXPECT_EQ(Data().GetWayProgress(eGetWay::PlayTimes), c.recordThere ? 5 : 2);
        EXPECT_EQ(Data().GetWayProgress(eGetWay::MaxScore), c.recordThere ? 120 : 5);
        EXPECT_EQ(Data().CurrentScore(), c.recordThere ? 7 : 0);
        EXPECT_EQ(Data().HasCat("Cat01"), c.recordThere);
        if (!c.recordThere) {
            // Save has overwritten this slot by now, so its old text must have been put aside
            // before the write.
            EXPECT_EQ(Slot("GameSave1.quarantine"), "{garbage");
        }
    }
}

TEST(SaveMergeTest, ARunJoinsWhatTheSlotsHeld) {
    engine::Engine e;
    PlayerData stored, base, run;
    stored.Score = 10;
    stored.CatSaveData.Insert("A", CatSaveData("A", false));
    stored.CatSaveData.Insert("B", CatSaveData("B", true));
    stored.GetWayProgress.Insert(eGetWay::MaxScore, 120);
    stored.GetWayProgress.Insert(eGetWay::PlayTimes, INT64_MAX - 1);
    // base is the record the run is measured from: the join adds only what the run gained since,
    // not its totals.
    base.Score = 2;
    base.GetWayProgress.Insert(eGetWay::PlayTimes, 4);
    run.Score = 5;
    run.AppVersion = "2.0";
    run.CatSaveData.Insert("C", CatSaveData("C", true));
    run.CatSaveData.Insert("A", CatSaveData("A", true));
    run.GetWayProgress.Insert(eGetWay::PlayTimes, 9);
    run.GetWayProgress.Insert(eGetWay::MaxScore, 60);
    const PlayerData merged = SLMaster::MergeRun(stored, base, run);
    // 10 + (5 - 2) = 13.
    EXPECT_EQ(merged.Score, 13);
    EXPECT_EQ(merged.AppVersion, "2.0");
    ASSERT_EQ(merged.CatSaveData.Size(), 3u);
    // Stored cats keep their places and new ones follow, giving A, B, C although the run listed C
    // first. A is unlocked because the run unlocked it, even though the stored entry was locked.
    EXPECT_EQ(merged.CatSaveData.At(0).first, "A");
    EXPECT_TRUE(merged.CatSaveData.At(0).second.Unlocked);
    EXPECT_EQ(merged.CatSaveData.At(2).first, "C");
    EXPECT_EQ(*merged.GetWayProgress.Find(eGetWay::MaxScore), 120);           // the higher one
    // The gain is 9 - 4 = 5, and INT64_MAX - 1 + 5 would overflow.
    EXPECT_EQ(*merged.GetWayProgress.Find(eGetWay::PlayTimes), INT64_MAX);  // +5, held at the limit
    run.GetWayProgress.Set(eGetWay::MaxScore, 130);
    EXPECT_EQ(*SLMaster::MergeRun(stored, base, run).GetWayProgress.Find(eGetWay::MaxScore), 130);
}

TEST(SaveRecordTest, ReadingFillsWhatTheTextHasAndKeepsDefaultsForTheRest) {
    engine::Engine e;
    const PlayerData d = PlayerData::FromJson(
        R"({"Score":3,"CatSaveData":{"Cat01":{"ID":"Cat01","Unlocked":true},"Cat02":{"Unlocked":false,"IsNew":false}},)"
        R"("GetWayProgress":{"PlayTimes":4,"2":5,"Stars":6,"MaxScore":9007199254740993},"Extra":[1,2]})");
    EXPECT_EQ(d.Score, 3);
    EXPECT_EQ(d.AppVersion, "");
    ASSERT_EQ(d.CatSaveData.Size(), 2u);
    EXPECT_TRUE(d.CatSaveData.Find("Cat01")->IsNew);  // no "IsNew": new
    EXPECT_FALSE(d.CatSaveData.Find("Cat02")->IsNew);
    // The text gives this cat no ID, so it is taken from the key of its entry.
    EXPECT_EQ(d.CatSaveData.Find("Cat02")->ID, "Cat02");
    // The later entry replaces the 4; the two are not added.
    EXPECT_EQ(*d.GetWayProgress.Find(eGetWay::PlayTimes), 5);  // "2" names PlayTimes too
    // This is 2^53 + 1, which a double cannot hold, so the number must not pass through floating
    // point on its way in.
    EXPECT_EQ(*d.GetWayProgress.Find(eGetWay::MaxScore), 9007199254740993);
    EXPECT_EQ(d.GetWayProgress.Size(), 2u);  // "Stars" names no way
}

TEST(SaveRecordTest, TextsThatAreNoRecordFail) {
    engine::Engine e;
    // The numbers lie just past their ranges: 2147483648 is one above the largest int32_t, and
    // 18446744073709551615 is the largest unsigned 64-bit value, too big for int64_t. No text is
    // converted to fit: "5" is not a number here, 1 is not a bool, and 1.5 is not rounded.
    const char* texts[] = {
        "",
        "[]",
        "{\"Score\":",
        R"({"Score":"5"})",
        R"({"Score":2147483648})",
        R"({"AppVersion":5})",
        R"({"CloseAppTime":"yesterday"})",
        R"({"CatSaveData":[]})",
        R"({"CatSaveData":{"C":{"Unlocked":1}}})",
        R"({"CatSaveData":{"C":7}})",
        R"({"GetWayProgress":{"MaxScore":1.5}})",
        R"({"GetWayProgress":{"MaxScore":18446744073709551615}})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Empty input, broken JSON and wrong types must all arrive as this one exception type.
        EXPECT_THROW(PlayerData::FromJson(text), SaveRecordError);
    }
}

TEST(SaveRecordTest, WritingNeverThrowsOnBadBytes) {
    engine::Engine e;
    PlayerData d;
    // 0xFF never occurs in UTF-8, and the 0xC3 below starts a sequence that is not finished. The
    // writer puts U+FFFD, the bytes EF BF BD, in place of such bytes, so a bad name cannot stop a
    // save.
    d.AppVersion = "1.0\xFF";
    d.CatSaveData.Insert("Cat\xC3", CatSaveData("Cat\xC3", true));
    const std::string text = d.ToJson();
    const PlayerData back = PlayerData::FromJson(text);
    EXPECT_EQ(back.AppVersion, "1.0\xEF\xBF\xBD");
    EXPECT_EQ(back.CatSaveData.Size(), 1u);
}

// Switches the device to editor mode, where the slots are .dat files in the data folder. The
// preference store is still needed, because the flag that picks the current slot stays there.
class EditorSaveTest : public testsupport::EngineTest {
protected:
    EditorSaveTest() {
        datatest::Install<datatest::MemoryStore>(E());
        // The seed and the test name give each test its own folder; what an earlier run with the
        // same seed left behind is removed first.
        folder = std::filesystem::path(testing::TempDir()) /
                 ("sudsy_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        auto& device = E().Service<engine::Device>();
        device.SetEditor(true);
        device.SetDataFolder(folder);
    }
    ~EditorSaveTest() override { std::filesystem::remove_all(folder); }
    std::string Read(const char* name) {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) return "<absent>";
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load.
    void Write(const char* name, const std::string& text) { std::ofstream(folder / name, std::ios::binary) << text; }
    std::filesystem::path folder;
};

TEST_F(EditorSaveTest, FilesFollowTheSameSlotScheme) {
    PlayerDataSystem& data = PlayerDataSystem::Instance();
    data.Init();
    data.AddCat("Cat04", true);
    data.Save();
    EXPECT_NE(Read("GameSave1.dat").find("Cat04"), std::string::npos);
    EXPECT_EQ(Read("GameSave1.dat"), Read("GameSave2.dat"));
    EXPECT_TRUE(PlayerPrefsSystem::IsLoadBackupData());
    EXPECT_FALSE(std::filesystem::exists(folder / "GameSave1.dat.tmp"));

    // The save set the flag, so GameSave2.dat is the current file and breaking it sends the load
    // to GameSave1.dat. The leading bytes are a UTF-8 byte order mark, which the quarantine copy
    // must keep.
    Write("GameSave2.dat", "\xEF\xBB\xBF{oops");
    data.Init();
    EXPECT_TRUE(Log().Contains("Load File " + (folder / "GameSave2.dat").string()));
    EXPECT_TRUE(Log().Contains("Load File Backup " + (folder / "GameSave1.dat").string()));
    EXPECT_TRUE(data.HasCat("Cat04"));

    Write("GameSave1.dat", "");
    data.Init();
    EXPECT_FALSE(data.HasCat("Cat04"));
    EXPECT_TRUE(datatest::LineWith(Log(), engine::LogLevel::Error, "Neither save slot can be read"));
    EXPECT_EQ(Read("GameSave2.dat.quarantine"), "\xEF\xBB\xBF{oops");
    // The empty file counts as unreadable, but there is no text in it worth keeping.
    EXPECT_EQ(Read("GameSave1.dat.quarantine"), "<absent>");

    data.Delete();
    EXPECT_EQ(Read("GameSave1.dat"), "<absent>");
    EXPECT_EQ(Read("GameSave2.dat"), "<absent>");
    data.Save();
    EXPECT_EQ(Read("GameSave1.dat"), "<absent>");
}

// A save file that is there but cannot be read (here: a folder in its place) is not a missing
// one: nothing is written over the slots until they can be read, then the run joins them.
TEST_F(EditorSaveTest, AFileThatCannotBeReadSuspendsSavingUntilItCanBe) {
    PlayerData d;
    d.Score = 11;
    d.CatSaveData.Insert("Cat02", CatSaveData("Cat02", true));
    Write("GameSave2.dat", d.ToJson());
    std::filesystem::create_directories(folder / "GameSave1.dat" / "in the way");
    PlayerDataSystem& data = PlayerDataSystem::Instance();
    data.Init();
    // Saving is suspended even though GameSave2.dat holds a good record; a current file that is
    // simply missing would have led to the backup instead.
    EXPECT_TRUE(data.IsSavingSuspended());
    EXPECT_TRUE(datatest::LineWith(Log(), engine::LogLevel::Warning, (folder / "GameSave1.dat").string()));
    data.AddCat("Cat04", true);
    EXPECT_FALSE(data.Save());
    EXPECT_EQ(Read("GameSave2.dat"), d.ToJson());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "GameSave1.dat" / "in the way"));

    // GameSave1.dat is now missing rather than unreadable, so Save can read the backup and join
    // its score 11 and Cat02 with this run's Cat04.
    std::filesystem::remove_all(folder / "GameSave1.dat");
    EXPECT_TRUE(data.Save());
    data.Init();
    EXPECT_EQ(data.CurrentScore(), 11);
    EXPECT_TRUE(data.HasCat("Cat02"));
    EXPECT_TRUE(data.HasCat("Cat04"));
}

TEST_F(EditorSaveTest, AMissingCurrentFileReadsTheBackup) {
    PlayerData d;
    d.Score = 11;
    // The flag was never set, so GameSave1.dat is the current file, and it does not exist.
    Write("GameSave2.dat", d.ToJson());
    PlayerDataSystem::Instance().Init();
    EXPECT_EQ(PlayerDataSystem::Instance().CurrentScore(), 11);
}

}  // namespace
