// Rewarded ads through the facade: the wait behind the loading popup, the callbacks a caller
// gets and the log lines on the way.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/ads_fixture.h"

using namespace sudsy;
using engine::AdFormat;
using engine::LogLevel;

namespace {

// Sends requests for a rewarded ad through the facade and records what the caller hears and when.
// Caller() builds a record whose callbacks append to heard, and Heard and When search that list
// afterwards. The tests cover a request before start-up, one made while a load is running or has
// failed, and one with an ad ready. The popup counters and the log show which path the facade
// took.
class RewardedTest : public testsupport::AdsTest {
protected:
    // A caller's record that writes down what it hears, with the real time of each.
    std::shared_ptr<AdsRewardEvents> Caller() {
        // The callbacks hold this, so the record must not be called once the fixture is gone.
        auto events = AdsSystem::GetAdsRewardEvents();
        events->OnAdOpening.push_back([this] { heard.push_back({"opening", Now()}); });
        events->OnAdFailedToLoad.push_back([this] { heard.push_back({"failed", Now()}); });
        events->OnUserEarnedReward.push_back([this] { heard.push_back({"reward", Now()}); });
        // The flag is folded into the name, so a close with a reward and one without can be told
        // apart by text.
        events->OnAdClosed.push_back([this](bool r) { heard.push_back({r ? "closed:true" : "closed:false", Now()}); });
        return events;
    }
    bool Heard(const std::string& what) const {
        for (auto& h : heard)
            if (h.what == what) return true;
        return false;
    }
    // Gives the time of the first match, or -1 if it was never heard, so callers wait for Heard
    // before they compare times.
    double When(const std::string& what) const {
        for (auto& h : heard)
            if (h.what == what) return h.at;
        return -1;
    }
    struct Heard_ {
        std::string what;
        double at;
    };
    std::vector<Heard_> heard;
};

// StartAds is left out on purpose here, so no client exists when the request is made.
TEST_F(RewardedTest, BeforeTheNetworkIsReadyARequestEndsClosedWithoutReward) {
    Ads().ShowRewardedAds(Caller());
    // The answer does not come inside the call but one frame later.
    EXPECT_TRUE(heard.empty());
    Frames(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].what, "closed:false");
    Ads().ShowBanner();  // nothing to show yet, and nothing breaks
    Ads().HideBanner();
    EXPECT_FALSE(Net().IsShowingFullScreen());
}

struct WaitCase {
    const char* what;
    double fill, latency;
    bool afterFirstOutcome;  // ask once the first load has failed
    const char* expect;      // the caller's last word
    double at;               // seconds after the request
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.what; }

class RewardedWaitTest : public RewardedTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RewardedWaitTest, ARequestWhileLoadingWaitsBehindThePopupForAtMostFiveSeconds) {
    const WaitCase& c = GetParam();
    // Code 3 delays a retry by 30 s, so in the case with a failed load no second load can fill the
    // ad during the wait.
    Behave(c.fill, c.latency, 3, 30);
    StartAds();
    // For a latency of 0.5 s this is 32 frames, two past the failure.
    if (c.afterFirstOutcome) Frames(static_cast<int>(c.latency * 60) + 2);
    const double asked = Now();
    Ads().ShowRewardedAds(Caller());
    EXPECT_EQ(popupShown, 1);
    // Seven seconds leave two to spare over the longest expected wait.
    ASSERT_TRUE(FramesUntil([&] { return Heard(c.expect); }, 7 * 60));
    // The wait looks for an ad once a second: one loaded at 2.5 s is missed by the check at 2 s
    // and shown at 3 s.
    EXPECT_NEAR(When(c.expect) - asked, c.at, 2.5 / 60);
    EXPECT_EQ(popupHidden, 1);
    const bool timedOut = std::string(c.expect) == "closed:false";
    // Comparing with timedOut checks both ways: the warning must appear after a time-out and must
    // be absent when the ad opens. The text has to match the log letter for letter.
    EXPECT_EQ(Log().Contains(LogLevel::Warning, "Loading over 5 scends, Time Out!!"), timedOut);
    EXPECT_EQ(Log().Contains(LogLevel::Info, "Rewarded Ad Closed: IsRewarded = False"), timedOut);
    EXPECT_EQ(Net().IsShowingFullScreen(), !timedOut);
    if (timedOut) {
        // One more frame gives a second callback the chance to show itself.
        Frames(1);
        EXPECT_EQ(heard.size(), 1u) << "nothing but the close";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedWaitTest,
    ::testing::Values(
        WaitCase{"loads 2.5 s after the request: shown at the check after the third wait", 1, 2.5, false, "opening", 3.0},
        WaitCase{"nothing filled before the request: closed without reward after 5 s", 0, 0.5, true, "closed:false", 5.0},
        WaitCase{"would load only after 8 s: closed without reward after 5 s", 1, 8.0, false, "closed:false", 5.0}),
    [](const auto& info) { return std::to_string(info.index); });

// The load fails 2 s after it starts, while the request is waiting. The caller hears of it at
// once, but the popup stays up until the five-second limit.
TEST_F(RewardedTest, ALoadThatFailsWhileTheCallerWaitsReportsTheFailureAndNothingMore) {
    Behave(0, 2.0, 3, 30);
    StartAds();
    const double asked = Now();
    Ads().ShowRewardedAds(Caller());
    ASSERT_TRUE(FramesUntil([&] { return Heard("failed"); }, 3 * 60));
    EXPECT_NEAR(When("failed") - asked, 2.0 + 1.0 / 60, 1.5 / 60) << "one frame after the network's report";
    // Four more seconds from about 2 s reach 6 s, past the limit at 5 s.
    ASSERT_TRUE(FramesUntil([&] { return popupHidden == 1; }, 4 * 60));
    // A late close would arrive in these frames.
    Frames(2);
    EXPECT_TRUE(Log().Contains(LogLevel::Warning, "Loading over 5 scends, Time Out!!"));
    EXPECT_FALSE(Heard("closed:false")) << "the failed load dropped the caller's record";
}

TEST_F(RewardedTest, AWatchedAdRewardsThenClosesThenLoadsAFreshOne) {
    Behave(1, 0.2, 3, 1.0);
    StartAds();
    // Twenty frames are about 0.33 s, enough for a load of 0.2 s.
    Frames(20);
    ASSERT_TRUE(Ads().RewardedClient()->Reward().IsLoaded());
    std::vector<std::string> order;
    auto events = Caller();
    events->OnAdClosed.push_back([&](bool) { order.push_back("caller"); });
    // Kept to show that the ad after the close is a different object, and to read the response id
    // for the log line.
    const auto before = Ads().RewardedClient()->Reward().RewardedAd();
    Ads().ShowRewardedAds(events);
    EXPECT_EQ(popupShown, 0) << "a loaded ad needs no wait";
    ASSERT_TRUE(Net().IsShowingFullScreen());
    const std::string id = before->GetResponseInfo().GetResponseId();
    ASSERT_TRUE(FramesUntil([&] { return Heard("reward"); }, 120));
    ASSERT_TRUE(Click(engine::AdNetwork::kRewardedClose));
    ASSERT_TRUE(FramesUntil([&] { return Heard("closed:true"); }, 5));
    // The comparison is strict, so the reward and the close must not carry the same time.
    EXPECT_LT(When("reward"), When("closed:true"));
    EXPECT_NE(Ads().RewardedClient()->Reward().RewardedAd(), before) << "a fresh ad after the close";
    struct Line {
        LogLevel level;
        std::string text;
    } lines[] = {
        {LogLevel::Info, "Sudsy.Ads.DesktopAdapter, Ready: Ready (test mode)"},
        {LogLevel::Info, "===========Init Ads Complete==========================="},
        {LogLevel::Error, "New & LoadAd Reward Ad: t-rewarded"},
        {LogLevel::Error, "Interstitial adUnitId: t-interstitial"},
        {LogLevel::Info, "Rewarded Ad Loaded, IsLoaded = True"},
        {LogLevel::Info, "Rewarded Ad Opening, GetResponseId = " + id},
        {LogLevel::Info, "On User Earned Reward: type = Revive, amount = 1"},
        {LogLevel::Info, "Rewarded Ad Closed: IsRewarded = True"},
    };
    for (const Line& l : lines) EXPECT_TRUE(Log().Contains(l.level, l.text)) << l.text;
    // One load at start-up and one after the close.
    EXPECT_EQ(Log().Count("New & LoadAd Reward Ad: t-rewarded"), 2);
    // The ids are logged at error level by design; the run's count of errors counts faults only.
    EXPECT_EQ(E().log().ErrorCount(), 0);
    // The three are the two rewarded load lines and the one interstitial id line.
    EXPECT_EQ(E().log().ByDesignErrorCount(), 3);
}

}  // namespace
