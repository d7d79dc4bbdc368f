// The unlock progress: best score only rises, plays only grow, observers per way.
#include <gtest/gtest.h>

#include "data_TestStores.h"
#include "game/data/GetNewCatManager.h"
#include "game/data/PlayerDataSystem.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Exercises GetNewCatManager on top of the player record: the manager applies a rule for each way,
// stores what it accepts through PlayerDataSystem, and passes values to the observers registered
// for that way. This recorder keeps the values it is told, in order, so a test can check both how
// often and with what it was notified.
struct Recorder : GetNewCatManager::iProgressObserver {
    void Notified(int64_t progress) override { seen.push_back(progress); }
    std::vector<int64_t> seen;
};

class ProgressTest : public testsupport::EngineTest {
protected:
    ProgressTest() {
        // The store has to be in place before Init, which loads the record from it; an empty store
        // gives a record without progress.
        datatest::Install<datatest::MemoryStore>(E());
        PlayerDataSystem::Instance().Init();
    }
    int64_t Stored(eGetWay way) { return PlayerDataSystem::Instance().GetWayProgress(way); }
    GetNewCatManager mgr;
};

TEST_F(ProgressTest, BestScoreOnlyRisesAndAnEqualScoreStillNotifies) {
    // Written straight to the record, so 80 is there before the observer registers and is what
    // Register reports at once.
    PlayerDataSystem::Instance().SetProgress(eGetWay::MaxScore, 80);
    Recorder r;
    mgr.Register(eGetWay::MaxScore, &r);
    EXPECT_EQ(r.seen, (std::vector<int64_t>{80}));

    struct Step {
        int64_t score;
        int64_t best;
        bool notified;
    };
    // The steps build on each other: 50 stays below 80 and is silent, 80 ties and notifies, 81
    // raises the best, and 0 then leaves 81.
    const Step steps[] = {{50, 80, false}, {80, 80, true}, {81, 81, true}, {0, 81, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.score);
        const size_t before = r.seen.size();
        mgr.SetProgress(eGetWay::MaxScore, s.score);
        EXPECT_EQ(mgr.Progress(eGetWay::MaxScore), s.best);
        EXPECT_EQ(r.seen.size() - before, s.notified ? 1u : 0u);
        if (s.notified) {
            EXPECT_EQ(r.seen.back(), s.score);
        }
    }
}

TEST_F(ProgressTest, EachWayAcceptsOnlyItsOwnRule) {
    // PlayTimes refuses a set, and MaxScore and Default refuse an add. A refused call must not
    // even leave a zero entry in the map.
    mgr.SetProgress(eGetWay::PlayTimes, 9);
    mgr.AddProgress(eGetWay::MaxScore);
    mgr.AddProgress(eGetWay::Default);
    EXPECT_EQ(Stored(eGetWay::PlayTimes), 0);
    EXPECT_EQ(Stored(eGetWay::MaxScore), 0);
    EXPECT_TRUE(PlayerDataSystem::Instance().Data().GetWayProgress.Empty());

    Recorder plays;
    mgr.Register(eGetWay::PlayTimes, &plays);
    mgr.AddProgress(eGetWay::PlayTimes);
    mgr.AddProgress(eGetWay::PlayTimes);
    EXPECT_EQ(mgr.Progress(eGetWay::PlayTimes), 2);
    EXPECT_EQ(plays.seen, (std::vector<int64_t>{0}));  // only the registration
}

TEST_F(ProgressTest, RegisteringTwiceKeepsOneEntryButNotifiesEachTime) {
    Recorder a, b;
    mgr.Register(eGetWay::MaxScore, &a);
    mgr.Register(eGetWay::MaxScore, &a);
    mgr.Register(eGetWay::MaxScore, &b);
    // Both registrations reported the current value, though the second one added no entry.
    EXPECT_EQ(a.seen.size(), 2u);
    mgr.Notify(eGetWay::MaxScore, 5);
    EXPECT_EQ(a.seen.size(), 3u);  // once more, not twice
    EXPECT_EQ(b.seen.back(), 5);
    mgr.UnRegister(eGetWay::MaxScore, &a);
    mgr.UnRegister(eGetWay::PlayTimes, &a);  // a way without a list
    mgr.Notify(eGetWay::MaxScore, 6);
    EXPECT_EQ(a.seen.size(), 3u);
    EXPECT_EQ(b.seen.back(), 6);
}

TEST_F(ProgressTest, ANewBestWithNoObserverIsStillStored) {
    mgr.SetProgress(eGetWay::MaxScore, 30);
    EXPECT_EQ(Stored(eGetWay::MaxScore), 30);
    mgr.Notify(eGetWay::PlayTimes, 1);  // nobody there
}

}  // namespace
