// The ad clients over the network's settings: retries after failed loads, the network coming
// back, the banner's first show by stage, and the interstitial cooldown.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/ads_fixture.h"

using namespace sudsy;
using engine::AdFormat;
using engine::NetworkReachability;

namespace {

// Runs the ads facade over simulated frames and judges it by how many loads each format has
// started, which banner view is current and how much of the cooldown remains. The simulated
// network's behaviour is set before StartAds, because the first rewarded and interstitial loads
// start there, while the banner's first load waits for StartBanner. The retry and cooldown suites
// are tables of cases run through one test body. Delays are measured in game time, with 60 frames
// taken as one second.
class ClientsTest : public testsupport::AdsTest {
protected:
    // Game time, unlike the fixture's Now(), which reads real time.
    double GameNow() { return E().time().GameTime(); }
    // Runs until the format's load count passes `count`; gives the game time it did, or -1.
    double UntilLoadsPass(AdFormat f, int count, double limitSeconds) {
        // The limit becomes a frame budget: 45 seconds gives 2700 frames. The comparison is
        // strict, so a count of 1 waits for the second load.
        const bool ok = FramesUntil([&] { return Loads(f) > count; }, static_cast<int>(limitSeconds * 60));
        return ok ? GameNow() : -1;
    }
};

struct RetryCase {
    const char* what;
    AdFormat format;
    int errorCode;
    // Seconds from the failure, not from the start of the failed load.
    double retryAfter;  // -1: none
};

// GoogleTest finds this overload by argument lookup and prints the case's text instead of its raw
// bytes.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.what; }

class RetryTest : public ClientsTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryTest, AFailedLoadIsRetriedAfterTheDelayOfItsCode) {
    const RetryCase& c = GetParam();
    // A fill of 0 makes the load fail, 0.5 s after it starts and with the case's code.
    Behave(0, 0.5, c.errorCode);
    StartAds();
    if (c.format == AdFormat::Banner) StartBanner();
    // The baseline: one load has started and none has been repeated yet, so the next rise in the
    // count is the retry.
    ASSERT_EQ(Loads(c.format), 1);
    // The load has only just started, so its failure is expected half a second from now.
    const double failedAt = GameNow() + 0.5;
    // 45 s is well past the longest expected retry, 30.5 s after the load began, so -1 means that
    // none came.
    const double retried = UntilLoadsPass(c.format, 1, 45);
    if (c.retryAfter < 0) {
        EXPECT_EQ(retried, -1) << "no retry";
    } else {
        ASSERT_GT(retried, 0);
        // The tolerance is two and a half frames, about 0.04 s. With code 2 the second load starts
        // about 5.5 s after the first, which leaves 5 s after subtracting the failure time.
        EXPECT_NEAR(retried - failedAt, c.retryAfter, 2.5 / 60);
    }
}

// The delay depends on both code and format: code 3 gives 30 s for rewarded and banner but no
// retry for an interstitial, and code 0 gives none. Cases are named by index because test names
// may not hold the spaces and commas of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetryTest,
    ::testing::Values(RetryCase{"rewarded, no fill", AdFormat::Rewarded, 3, 30},
                      RetryCase{"rewarded, network", AdFormat::Rewarded, 2, 5},
                      RetryCase{"rewarded, invalid request", AdFormat::Rewarded, 1, 5},
                      RetryCase{"rewarded, internal", AdFormat::Rewarded, 0, -1},
                      RetryCase{"banner, no fill", AdFormat::Banner, 3, 30},
                      RetryCase{"banner, network", AdFormat::Banner, 2, 5},
                      RetryCase{"banner, internal", AdFormat::Banner, 0, -1},
                      RetryCase{"interstitial, no fill: no retry of its own", AdFormat::Interstitial, 3, -1}),
    [](const auto& info) { return std::to_string(info.index); });

// The first load fails at about 0.5 s, so its retry is due near 30.5 s. The load forced at 10 s
// fails near 10.5 s and moves the retry to about 40.5 s. A surviving first retry would come only
// 20 s after the second failure and miss the expected 30.
TEST_F(ClientsTest, TwoFailuresInARowLeaveOnePendingReload) {
    Behave(0, 0.5, 3);
    StartAds();
    Frames(10 * 60);
    // The network changes: a fresh rewarded ad, which fails again and moves the retry.
    SetNetwork(NetworkReachability::ReachableViaCarrierDataNetwork);
    ASSERT_GT(UntilLoadsPass(AdFormat::Rewarded, 1, 1), 0);
    const double secondFailure = GameNow() + 0.5;
    // One second takes the run past the second failure, so a reload must be pending by now.
    Frames(60);
    EXPECT_TRUE(Ads().RewardedClient()->Reward().HasPendingReload());
    const double retried = UntilLoadsPass(AdFormat::Rewarded, 2, 40);
    ASSERT_GT(retried, 0);
    EXPECT_NEAR(retried - secondFailure, 30, 2.5 / 60) << "the first failure's retry was cancelled";
    // The third load fails too, but its own retry is 30 s away, so another start within this
    // second would be a leftover one.
    Frames(60);
    EXPECT_EQ(Loads(AdFormat::Rewarded), 3);
}

TEST_F(ClientsTest, TheNetworkComingBackMakesFreshAdsAndGoingAwayDoesNothing) {
    Behave(1, 0.5, 3);
    StartAds();
    StartBanner();
    // Sixty frames let the first loads, which take half a second, finish before the counts are
    // taken.
    Frames(60);
    const auto banner = Ads().BannerClient()->Wrapper().TopBannerView();
    const int rewarded = Loads(AdFormat::Rewarded), interstitial = Loads(AdFormat::Interstitial),
              banners = Loads(AdFormat::Banner);
    // Losing the network must neither start a load nor replace the banner view, even over two
    // seconds.
    SetNetwork(NetworkReachability::NotReachable);
    Frames(120);
    EXPECT_EQ(Loads(AdFormat::Rewarded), rewarded);
    EXPECT_EQ(Loads(AdFormat::Interstitial), interstitial);
    EXPECT_EQ(Loads(AdFormat::Banner), banners);
    EXPECT_EQ(Ads().BannerClient()->Wrapper().TopBannerView(), banner);
    SetNetwork(NetworkReachability::ReachableViaLocalAreaNetwork);
    // Two frames are enough for the return to be noticed and for one new load per format to start.
    Frames(2);
    EXPECT_EQ(Loads(AdFormat::Rewarded), rewarded + 1);
    EXPECT_EQ(Loads(AdFormat::Interstitial), interstitial + 1);
    EXPECT_EQ(Loads(AdFormat::Banner), banners + 1);
    EXPECT_NE(Ads().BannerClient()->Wrapper().TopBannerView(), banner) << "a new banner view";
}

// The stage and the preloaded flag reach the banner through the queries the fixture installed, so
// they are set before Initialize and are in place when the new view finishes loading.
TEST_F(ClientsTest, ALoadedBannerShowsOnTheMainScreenAndTheResultAndHidesElsewhere) {
    struct Case {
        eStageState stage;
        bool preloaded;
        bool visible;
    } cases[] = {{eStageState::MainUI, true, true},   {eStageState::WaitReward, true, true},
                 {eStageState::GamePlay, true, false}, {eStageState::Tutorial, true, false},
                 {eStageState::ContinuePlay, true, false}};
    Behave(1, 0.5, 3);
    StartAds();
    for (const Case& c : cases) {
        stage = c.stage;
        preloaded = c.preloaded;
        // Each Initialize makes a new view and shows or hides it once it has loaded.
        Ads().BannerClient()->Initialize();
        const auto view = Ads().BannerClient()->Wrapper().TopBannerView();
        // The load takes about 30 frames, so 60 leave room for it.
        ASSERT_TRUE(FramesUntil([&] { return view->IsLoaded(); }, 60));
        EXPECT_EQ(view->IsVisible(), c.visible) << EnumName(c.stage);
        // The strip's node can be found just when the banner is visible, so this checks the screen
        // as well as the view's own flag.
        EXPECT_EQ(E().Service<engine::EventSystem>().FindByPath("AdBanner/Strip") != nullptr, c.visible)
            << EnumName(c.stage);
    }
    // The stage changes afterwards through the facade.
    Ads().ShowBanner();
    // The last case left the banner hidden and the stage at ContinuePlay, so a direct request
    // shows it even on a stage where a fresh load would stay hidden.
    EXPECT_TRUE(Ads().BannerClient()->Wrapper().TopBannerView()->IsVisible());
    Ads().HideBanner();
    EXPECT_FALSE(Ads().BannerClient()->Wrapper().TopBannerView()->IsVisible());
}

enum class CooldownStep { Interstitial, RewardedWatched, RewardedClosedEarly };

struct CooldownCase {
    const char* what;
    double at;             // game seconds after start-up
    CooldownStep step;
    // 1 lets the interstitial load, 0 leaves none to show. The other formats keep a fill of 1.
    double interstitialFill;
    // Read for the interstitial step alone; the rewarded steps require a full-screen ad in any
    // case.
    bool expectShown;      // a full-screen ad appeared
    bool expectRestarted;  // the cooldown began again
};

void PrintTo(const CooldownCase& c, std::ostream* os) { *os << c.what; }

class CooldownTest : public ClientsTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(CooldownTest, TheInterstitialWaitsFiftySecondsAfterStartAndAfterEachRestart) {
    const CooldownCase& c = GetParam();
    Behave(1, 0.5, 3, 1.0);
    // Behave sets all formats alike, so the interstitial's fill is changed on a copy and put back
    // before StartAds begins loading.
    engine::AdBehaviour b = Net().Behaviour();
    b.interstitial.fillRate = c.interstitialFill;
    Net().SetBehaviour(b);
    StartAds();
    // Ten spare frames are allowed: a case at 51 s gets 3070 frames.
    ASSERT_TRUE(FramesUntil([&] { return GameNow() >= c.at; }, static_cast<int>(c.at * 60) + 10));
    const engine::Decimal before = Ads().CdTimer().RemainSecond();
    if (c.step == CooldownStep::Interstitial) {
        Ads().ShowInterstitial();
        EXPECT_EQ(Net().IsShowingFullScreen(), c.expectShown) << c.what;
        if (c.expectShown) {
            // The condition does the clicking: it tries the close button each frame until a click
            // lands, within 90 frames for a one-second countdown.
            ASSERT_TRUE(FramesUntil([&] { return Click(engine::AdNetwork::kInterstitialClose); }, 90));
            Frames(2);
            EXPECT_EQ(Loads(AdFormat::Interstitial), 2) << "a fresh interstitial after the close";
        }
    } else {
        bool closed = false;
        auto events = AdsSystem::GetAdsRewardEvents();
        // The callback writes to a local, so the wait for the close below must stay inside this
        // block.
        events->OnAdClosed.push_back([&](bool) { closed = true; });
        Ads().ShowRewardedAds(events);
        ASSERT_TRUE(Net().IsShowingFullScreen());
        if (c.step == CooldownStep::RewardedWatched) {
            // Waiting out the countdown earns the reward, after which one click closes the ad.
            ASSERT_TRUE(FramesUntil([&] { return Net().CountdownLeft() <= 0; }, 90));
            ASSERT_TRUE(Click(engine::AdNetwork::kRewardedClose));
        } else {
            // Before the countdown ends, closing takes two clicks: the close button, then the
            // confirmation.
            ASSERT_TRUE(Click(engine::AdNetwork::kRewardedClose));
            ASSERT_TRUE(Click(engine::AdNetwork::kRewardedCloseAnyway));
        }
        ASSERT_TRUE(FramesUntil([&] { return closed; }, 5));
    }
    const engine::Decimal after = Ads().CdTimer().RemainSecond();
    if (c.expectRestarted) {
        EXPECT_FALSE(Ads().IsShowInterstitial()) << c.what;
        EXPECT_GT(after.ToDouble(), 47.0) << c.what;  // begun again; the ad took about a second
    } else {
        // Without a restart the remaining time can only stay or fall: a request at 10 s finds
        // about 40 s left and must not raise it.
        EXPECT_LE(after.ToDouble(), before.ToDouble()) << c.what;
        // At 10 s the first cooldown still blocks an interstitial; at 51 s it has run out and
        // stays so.
        EXPECT_EQ(Ads().IsShowInterstitial(), c.at > 50) << c.what;
    }
    // A second request right after a restart shows nothing.
    if (c.expectRestarted) {
        // Ten seconds is long enough for a fresh interstitial to load where the fill is 1, yet
        // well inside the 50 s, so there the cooldown is what blocks it.
        Frames(10 * 60);
        Ads().ShowInterstitial();
        EXPECT_FALSE(Net().IsShowingFullScreen()) << c.what;
    }
}

// The watched ad is placed at 30 s, when about 20 s remain, so a result above 47 can come only
// from a restart.
INSTANTIATE_TEST_SUITE_P(
    Cases, CooldownTest,
    ::testing::Values(
        CooldownCase{"within the first 50 s nothing shows and nothing restarts", 10, CooldownStep::Interstitial, 1, false, false},
        CooldownCase{"after 50 s it shows and restarts", 51, CooldownStep::Interstitial, 1, true, true},
        CooldownCase{"with nothing loaded it shows nothing and still restarts", 51, CooldownStep::Interstitial, 0, false, true},
        CooldownCase{"a rewarded ad watched to its reward restarts it", 30, CooldownStep::RewardedWatched, 1, true, true},
        CooldownCase{"a rewarded ad closed early does not", 51, CooldownStep::RewardedClosedEarly, 1, true, false}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
