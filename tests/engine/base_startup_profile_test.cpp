// The start-up profile: work nested in other work is counted once, in the inner piece; off, it
// keeps nothing.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/base/StartupProfile.h"

namespace {

using engine::StartupProfile;

// Spins until the profile's clock has moved on by `seconds`.
void Spend(double seconds) {
    const double until = StartupProfile::Now() + seconds;
    while (StartupProfile::Now() < until) {
    }
}

// The seconds and count the report gives a kind of work; -1 when it is not there.
std::pair<double, int> WorkOf(const std::string& name) {
    for (const std::string& line : StartupProfile::Report()) {
        const size_t at = line.find("  " + name + " (");
        if (at == std::string::npos) continue;
        return {std::stod(line.substr(0, at)), std::stoi(line.substr(at + name.size() + 4))};
    }
    return {-1, -1};
}

class StartupProfileTest : public ::testing::Test {
protected:
    void SetUp() override { StartupProfile::Reset(); }
    void TearDown() override { StartupProfile::Reset(); }
};

TEST_F(StartupProfileTest, NestedWorkCountsOnceAndEveryThreadAdds) {
    StartupProfile::Enable();
    const double start = StartupProfile::Now();
    {
        StartupProfile::Scope outer("outer");
        Spend(0.01);
        {
            StartupProfile::Scope inner("inner");
            Spend(0.01);
        }
    }
    const double wall = StartupProfile::Now() - start;
    std::thread([] { StartupProfile::Scope other("inner"); }).join();
    StartupProfile::Mark("done");
    const auto [outer, outerCount] = WorkOf("outer");
    const auto [inner, innerCount] = WorkOf("inner");
    EXPECT_EQ(outerCount, 1);
    EXPECT_EQ(innerCount, 2);
    EXPECT_GE(outer, 0.0099);
    EXPECT_GE(inner, 0.0099);
    EXPECT_LE(outer + inner, wall + 0.0002) << "the inner time is not counted in the outer as well";
    bool marked = false;
    for (const std::string& line : StartupProfile::Report()) marked = marked || line.ends_with("  done");
    EXPECT_TRUE(marked);
}

TEST_F(StartupProfileTest, OffItKeepsNothingAndFinishedItKeepsWhatItHad) {
    {
        StartupProfile::Scope unseen("unseen");
        StartupProfile::Add("unseen", 1);
    }
    EXPECT_EQ(WorkOf("unseen").second, -1);
    StartupProfile::Enable();
    StartupProfile::Add("kept", 0.5);
    StartupProfile::Finish();
    StartupProfile::Add("kept", 0.5);
    EXPECT_EQ(WorkOf("kept"), std::make_pair(0.5, 1));
}

}  // namespace
