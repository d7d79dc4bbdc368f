// The money value and its counting display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/ValueSystem.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Checks that ValueSystem reports the true amount to money observers at once, while the shown
// amount climbs towards it over game time. One Watcher listens for both and keeps every value as
// text, with the game time of each shown one, so a test can compare whole sequences and their
// pace.
struct Watcher : IMoneyObserver, IShowMoneyObserver {
    std::vector<std::string> money, shown;
    std::vector<double> shownAt;
    void OnMoneyChange(const mpq_class& m) override { money.push_back(m.get_str()); }
    void OnShowMoneyChange(const mpq_class& m) override {
        shown.push_back(m.get_str());
        shownAt.push_back(engine::Engine::Current().time().GameTime());
    }
};

class ValueTest : public testsupport::EngineTest {
protected:
    Watcher w;
    ValueSystem& vs = ValueSystem::Instance();
    ValueTest() {
        vs.RegisterMoney(&w);
        vs.RegisterShowMoney(&w);
        vs.RegisterMoney(&w);  // registered once only
    }
};

TEST_F(ValueTest, ALargeIncreaseCountsUpInTenStepsThenSettlesOnTheAmount) {
    vs.AddMoney(27);
    EXPECT_EQ(w.money, (std::vector<std::string>{"27"}));
    Frames(60);
    // The step is 27 / 10 rounded up to 3, so ten steps overshoot to 30 and the closing entry sets
    // the true 27.
    EXPECT_EQ(w.shown, (std::vector<std::string>{"3", "6", "9", "12", "15", "18", "21", "24", "27", "30", "27"}));
    // Steps are 0.025 s apart but can only land on a frame, hence a tolerance of one frame.
    for (size_t i = 1; i < 10; ++i) EXPECT_NEAR(w.shownAt[i] - w.shownAt[i - 1], 0.025, 1.0 / 60 + 1e-9);
}

TEST_F(ValueTest, ASmallIncreaseCountsByOnes) {
    vs.AddMoney(4);
    Frames(30);
    // An increase below ten moves by 1, and the closing entry repeats the amount already reached.
    EXPECT_EQ(w.shown, (std::vector<std::string>{"1", "2", "3", "4", "4"}));
}

TEST_F(ValueTest, ANewIncreaseReplacesTheRunningCount) {
    vs.AddMoney(100);
    Frames(2);
    EXPECT_EQ(w.shown, (std::vector<std::string>{"10", "20"}));
    const size_t second = w.shown.size();
    vs.AddMoney(100);
    Frames(90);
    // Only the second count shows from here: ten steps of (200 - 20) / 10, then the amount. A first
    // count still running would slip its own steps of 10 in between.
    const std::vector<std::string> fromSecond(w.shown.begin() + static_cast<long>(second), w.shown.end());
    EXPECT_EQ(fromSecond, (std::vector<std::string>{"38", "56", "74", "92", "110", "128", "146", "164", "182", "200", "200"}));
}

TEST_F(ValueTest, SpendingNeverGoesBelowZeroAndShowsAtOnce) {
    vs.SetMoney(5);
    w.money.clear();
    vs.MinusMoney(10);
    // Observers first get the negative result and then the corrected zero, so they must cope with
    // a brief amount below zero.
    EXPECT_EQ(w.money, (std::vector<std::string>{"-5", "0"}));
    EXPECT_EQ(w.shown.back(), "0");
}

TEST_F(ValueTest, InitShowsTheTrueAmount) {
    vs.SetMoney(12);
    vs.Init();
    // No frame has run, so the single entry is the full amount shown directly, without a count.
    EXPECT_EQ(w.shown, (std::vector<std::string>{"12"}));
}

}  // namespace
