// The desktop ad network: its settings, how loads go, and what a full-screen ad and a banner do
// to the game under them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Every ad id differs by format and by mode, so an ad that was given the wrong one can be told
// apart.
AdIdSettings TestIds() {
    AdIdSettings ids;
    ids.test = {"", "t-rewarded", "t-interstitial", "t-banner"};
    ids.production = {"app", "p-rewarded", "p-interstitial", "p-banner"};
    return ids;
}

// Hears focus changes the way a game's component does.
struct FocusProbe final : Component {
    // Holds each focus change in the order it came, so a test can check for repeated calls as well
    // as for the last state.
    std::vector<bool> seen;
    void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
};

// Gives each test an engine that counts as online and an ad network in test mode with default
// behaviour. Tests then change one format through Behave and load ads through LoadOutcome.
class AdNetworkTest : public testsupport::EngineTest {
protected:
    AdNetworkTest() {
        E().Service<AssetStore>().SetContentRoot(SUDSY_BINARY_DIR "/content");
        E().Service<Device>().SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        E().Service<EventSystem>();
        Net().Configure(AdsMode::Test, TestIds(), AdBehaviour{});
    }
    AdNetwork& Net() { return AdNetworkOf(E()); }
    // The member pointer picks the format to replace. The current behaviour is copied, changed in
    // that one place and set again, so the other formats keep what they had.
    void Behave(AdFormatBehaviour AdBehaviour::*format, AdFormatBehaviour b) {
        AdBehaviour all = Net().Behaviour();
        all.*format = b;
        Net().SetBehaviour(all);
    }
    // Loads `ad` and runs until it has an outcome; gives the failure code, or -1 when it loaded.
    template <class Ad>
    int LoadOutcome(Ad& ad, double* seconds = nullptr) {
        // -2 means no outcome yet. It can be neither a success, which is -1, nor one of the error
        // codes, which start at 0.
        int code = -2;
        const double start = E().time().RealTime();
        // A banner's load events have other names than those of the full-screen ads. The choice
        // has to be made at compile time, because the branch for the other kind of ad would not
        // compile.
        if constexpr (std::is_same_v<Ad, BannerView>) {
            ad.OnBannerAdLoaded.Add([&] { code = -1; });
            ad.OnBannerAdLoadFailed.Add([&](const AdError& e) { code = e.code; });
        } else {
            ad.OnAdLoaded.Add([&] { code = -1; });
            ad.OnAdFailedToLoad.Add([&](const AdError& e) { code = e.code; });
        }
        // The handlers are added before the load starts, so no outcome can be missed. They refer
        // to this call's local variables, which is why each ad goes through here only once.
        ad.LoadAd(AdRequest{});
        // An EXPECT and not an ASSERT, since ASSERT can't be used in a function that returns a
        // value. If 900 frames bring no outcome, the caller gets -2 and its own check fails too.
        EXPECT_TRUE(FramesUntil([&] { return code != -2; }, 900));
        if (seconds) *seconds = E().time().RealTime() - start;
        return code;
    }
    bool Click(std::string_view path) { return E().Service<EventSystem>().ClickNode(path); }
};

TEST(AdSettingsTest, BadFilesNameTheFileAndThePlace) {
    // The ids flag picks the parser: true for the ad ids, false for the behaviour settings. The
    // expected text is a fragment of the first message, not the whole of it.
    struct Case {
        const char* text;
        bool ids;
        const char* expected;
    } cases[] = {
        {R"({"production": {"rewarded": "a"}})", true, "ads.json: \"test\" is missing"},
        {R"({"production": {}, "test": {"rewarded": "has blank"}})", true, "\"test.rewarded\" must be an id text"},
        {R"({"production": {}, "test": {}, "beta": {}})", true, "\"beta\" is not a setting"},
        {R"([1])", true, "ads.json: the settings are a JSON object"},
        {R"({"production": )", true, "ads.json: not valid JSON at byte"},
        {R"({"rewarded": {"fillRate": 1.5}})", false, "\"rewarded.fillRate\" must be a number from 0 to 1"},
        {R"({"banner": {"latency": [3, 1]}})", false, "\"banner.latency\" must be seconds"},
        {R"({"interstitial": {"errorCode": 4}})", false, "\"interstitial.errorCode\" must be 0 (internal)"},
        {R"({"rewarded": {"reward": {"amount": "x"}}})", false, "\"rewarded.reward.amount\" must be a number"},
        {R"({"rewarded": {"countdown": 0}})", false, "\"rewarded.countdown\" must be seconds from 0.1"},
        {R"({"video": {}})", false, "\"video\" is not a setting"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors =
            c.ids ? ParseAdIdSettings(c.text, "ads.json").errors : ParseAdBehaviour(c.text, "ads.json").errors;
        // Without this ASSERT, front() would be called on an empty list whenever a bad text was
        // accepted.
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << c.text << " gave: " << errors.front();
        // A match at position 0 means that the message begins with the file name that was passed
        // to the parser.
        EXPECT_EQ(errors.front().rfind("ads.json: ", 0), 0u) << errors.front();
    }
    const auto good = ParseAdBehaviour(
        R"({"rewarded": {"fillRate": 0.25, "latency": [1, 2], "errorCode": 2, "countdown": 3,
            "reward": {"type": "Coins", "amount": 7.5}}, "banner": {"latency": 0.2}})",
        "ads.json");
    EXPECT_TRUE(good.errors.empty());
    EXPECT_DOUBLE_EQ(good.value.rewarded.fillRate, 0.25);
    EXPECT_EQ(good.value.rewarded.errorCode, 2);
    EXPECT_EQ(good.value.rewarded.rewardType, "Coins");
    EXPECT_DOUBLE_EQ(good.value.rewarded.rewardAmount, 7.5);
    // A single number for latency sets both ends of the range, so 0.2 becomes 0.2 to 0.2. A pair
    // gives the lower end first, which is why [3, 1] is refused above.
    EXPECT_DOUBLE_EQ(good.value.banner.latencyMin, 0.2);
    EXPECT_DOUBLE_EQ(good.value.banner.latencyMax, 0.2);
    EXPECT_DOUBLE_EQ(good.value.interstitial.fillRate, 1.0);  // untouched formats keep their defaults
}

TEST(AdSettingsTest, TheShippedIdsReadCleanly) {
    const auto shipped = LoadAdIdSettings(SUDSY_SOURCE_DIR "/content/Settings/Ads.json");
    // The message after << is only evaluated when the check fails, so front() is not reached with
    // an empty list.
    EXPECT_TRUE(shipped.errors.empty()) << shipped.errors.front();
    EXPECT_FALSE(shipped.value.production.rewarded.empty());
    EXPECT_FALSE(shipped.value.test.banner.empty());
    // Test mode refuses production ids, which can only work if the two sets differ.
    EXPECT_NE(shipped.value.production.rewarded, shipped.value.test.rewarded);
}

TEST_F(AdNetworkTest, LoadsFollowTheSettingsTheNetworkAndTheIds) {
    // One load under given conditions. The expected codes show what wins: with no fill the
    // configured errorCode comes back, while being offline gives 2, an id of the other mode 1 and
    // refused settings 0, even at a fill rate of 1.
    struct Case {
        const char* what;
        double fill;
        int errorCode;
        bool offline;
        const char* unit;
        bool refused;
        int expected;  // -1: loaded
    } cases[] = {
        {"fills", 1, 3, false, "t-rewarded", false, -1},
        {"no fill", 0, 3, false, "t-rewarded", false, 3},
        {"internal", 0, 0, false, "t-rewarded", false, 0},
        {"offline beats a full fill", 1, 3, true, "t-rewarded", false, 2},
        {"a production id in test mode", 1, 3, false, "p-rewarded", false, 1},
        {"unusable settings", 1, 3, false, "t-rewarded", true, 0},
    };
    for (const Case& c : cases) {
        // Configured anew for each case, so that every load starts from the same ids and
        // behaviour.
        Net().Configure(AdsMode::Test, TestIds(), AdBehaviour{});
        if (c.refused) Net().Refuse("broken");
        // The values are fill rate, shortest and longest latency in seconds, error code,
        // countdown, reward type and reward amount.
        Behave(&AdBehaviour::rewarded, {c.fill, 0.5, 0.7, c.errorCode, 15, "Revive", 1});
        E().Service<Device>().SetReachabilityOverride(c.offline ? NetworkReachability::NotReachable
                                                                : NetworkReachability::ReachableViaCarrierDataNetwork);
        auto ad = RewardedAd::Create(c.unit);
        double took = 0;
        EXPECT_EQ(LoadOutcome(*ad, &took), c.expected) << c.what;
        // Failures take their time as well: even a refused or offline load must not answer before
        // the shortest latency of 0.5 s.
        EXPECT_GE(took, 0.5) << c.what;
        // An outcome is only seen at a frame's end, so it may come one frame late: 0.7 + 0.0167 is
        // about 0.717 s.
        EXPECT_LE(took, 0.7 + 1.0 / 60) << c.what;
        EXPECT_EQ(ad->IsLoaded(), c.expected == -1) << c.what;
    }
}

TEST_F(AdNetworkTest, DrawsComeFromTheNetworksOwnGeneratorSeededByTheEngine) {
    // Loads 24 ads one after another at a fill rate of one half and writes F for each that loaded
    // and - for each that failed. There is no latency, so only the draw decides.
    auto outcomes = [&] {
        Behave(&AdBehaviour::interstitial, {0.5, 0, 0, 3, 5, "", 0});
        std::string seen;
        for (int i = 0; i < 24; ++i) {
            auto ad = InterstitialAd::Create("t-interstitial");
            seen += LoadOutcome(*ad) == -1 ? 'F' : '-';
        }
        return seen;
    };
    // A fresh generator with the engine's seed tells which number the game would draw first. If
    // any of the 24 loads took a number from the game's generator, the comparison after them would
    // fail.
    const uint64_t gameDraw = Random(E().Seed()).NextU64();
    const std::string first = outcomes();
    EXPECT_EQ(E().random().NextU64(), gameDraw) << "the game's sequence moved";
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
}

TEST_F(AdNetworkTest, ARewardedAdHoldsTheGameAndPaysOnlyWhenWatchedToTheEnd) {
    Behave(&AdBehaviour::rewarded, {1, 0.1, 0.1, 3, 2.0, "Revive", 1});
    // A button of the game right under the ad's centre.
    Node* canvas = Node::Create("GameCanvas");
    canvas->AddRect();
    canvas->AddComponent<Canvas>();
    auto& probe = canvas->AddComponent<FocusProbe>();
    Node* button = Node::Create("Button", canvas);
    // Made far larger than usual so that the click below would land on it if the ad let the
    // pointer through.
    button->AddRect().sizeDelta = {4000, 4000};
    button->AddComponent<Image>();
    int gameClicks = 0;
    button->AddComponent<Button>().onClick.Add([&] { ++gameClicks; });
    auto& audio = E().Service<AudioSystem>();

    struct Case {
        const char* what;
        bool watch;
        int expectRewards;
    } cases[] = {{"watched to the end", true, 1}, {"closed early after the question", false, 0}};
    for (const Case& c : cases) {
        // The probe outlives each case, so what it heard during the previous ad has to go first.
        probe.seen.clear();
        auto ad = RewardedAd::Create("t-rewarded");
        ASSERT_EQ(LoadOutcome(*ad), -1);
        std::vector<std::string> events;
        ad->OnAdOpening.Add([&](const AdEventArgs&) { events.push_back("opening"); });
        ad->OnUserEarnedReward.Add([&](const Reward& r) { events.push_back(r.type + ":" + std::to_string(int(r.amount))); });
        ad->OnAdClosed.Add([&](const AdEventArgs&) { events.push_back("closed"); });
        ad->Show();
        // This holds straight after Show, before another frame has run.
        EXPECT_FALSE(ad->IsLoaded()) << "an ad shows once";
        Frames(2);
        EXPECT_TRUE(Net().IsShowingFullScreen());
        EXPECT_TRUE(E().input().KeysBlocked());
        EXPECT_TRUE(audio.Interrupted());
        // Exactly one entry: focus is lost once when the ad opens, not reported again on each
        // frame.
        EXPECT_EQ(probe.seen, std::vector<bool>{false}) << c.what;
        EXPECT_TRUE(Click("GameCanvas/Button"));  // lands on the ad, not on the game
        EXPECT_EQ(gameClicks, 0);
        if (c.watch) {
            // The two events are the opening and the reward, so the reward comes when the
            // countdown ends and before the ad is closed. After that the close button closes at
            // once, without asking.
            ASSERT_TRUE(FramesUntil([&] { return events.size() == 2; }, 200)) << c.what;
            ASSERT_TRUE(Click(AdNetwork::kRewardedClose));
        } else {
            // Closes well before the 2 s countdown is over, so the first click on close only
            // brings up the question.
            Frames(30);
            ASSERT_TRUE(Click(AdNetwork::kRewardedClose));
            ASSERT_TRUE(Click(AdNetwork::kRewardedKeepWatching)) << "the question comes first";
            EXPECT_TRUE(Net().IsShowingFullScreen());
            // Read before the question is opened for the second time. The exact comparison 30
            // frames later would fail if even one frame had counted down.
            const double left = Net().CountdownLeft();
            ASSERT_TRUE(Click(AdNetwork::kRewardedClose));
            Frames(30);  // the countdown stands still while asking
            EXPECT_DOUBLE_EQ(Net().CountdownLeft(), left);
            ASSERT_TRUE(Click(AdNetwork::kRewardedCloseAnyway));
        }
        Frames(2);
        EXPECT_FALSE(Net().IsShowingFullScreen());
        EXPECT_FALSE(E().input().KeysBlocked());
        EXPECT_FALSE(audio.Interrupted());
        // Focus comes back exactly once, so the whole list is one loss and one return.
        EXPECT_EQ(probe.seen, (std::vector<bool>{false, true})) << c.what;
        EXPECT_EQ(events.front(), "opening");
        EXPECT_EQ(events.back(), "closed");
        // Opening and closed are always among the events, so what is left are the rewards: 3 - 2 =
        // 1 when watched to the end, 2 - 2 = 0 when closed early.
        EXPECT_EQ(static_cast<int>(events.size()) - 2, c.expectRewards) << c.what;
        EXPECT_TRUE(Click("GameCanvas/Button"));
        EXPECT_EQ(gameClicks, 1) << "the game hears the pointer again";
        // Set back for the next case, which again expects no click on the game while its ad is up.
        gameClicks = 0;
    }
}

TEST_F(AdNetworkTest, AnInterstitialClosesOnlyAfterItsCountdownAndShowsOnce) {
    Behave(&AdBehaviour::interstitial, {1, 0.1, 0.1, 3, 1.0, "", 0});
    auto ad = InterstitialAd::Create("t-interstitial");
    ASSERT_EQ(LoadOutcome(*ad), -1);
    int closed = 0;
    std::vector<int> showErrors;
    ad->OnAdClosed.Add([&](const AdEventArgs&) { ++closed; });
    ad->OnAdFailedToShow.Add([&](const AdError& e) { showErrors.push_back(e.code); });
    ad->Show();
    Frames(1);
    // Click gives false when there is nothing at that path to click.
    EXPECT_FALSE(Click(AdNetwork::kInterstitialClose)) << "no close button yet";
    // A second ad can load while the first one is on the screen; only showing it is refused.
    auto other = InterstitialAd::Create("t-interstitial");
    ASSERT_EQ(LoadOutcome(*other), -1);
    other->OnAdFailedToShow.Add([&](const AdError& e) { showErrors.push_back(e.code); });
    other->Show();  // another full-screen ad is up
    EXPECT_TRUE(other->IsLoaded()) << "a refused show keeps the ad";
    ASSERT_TRUE(FramesUntil([&] { return Net().CountdownLeft() <= 0; }, 120));
    // One more frame after the countdown lets the close button appear.
    Frames(1);
    EXPECT_TRUE(Click(AdNetwork::kInterstitialClose));
    // The closed event comes within the click itself, with no frame in between.
    EXPECT_EQ(closed, 1);
    ad->Show();  // shown already
    // The order follows the calls: first the refused show of the other ad, then the second show of
    // the one already used. Both ads write to the same list.
    EXPECT_EQ(showErrors, (std::vector<int>{int(AdShowErrorCode::AnotherAdShowing), int(AdShowErrorCode::NotReady)}));
}

TEST_F(AdNetworkTest, ABannerStripFollowsItsViewAndPaysOncePerLoad) {
    Behave(&AdBehaviour::banner, {1, 0.1, 0.1, 3, 0, "", 0});
    const AdSize size = AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(360);
    EXPECT_EQ(size.width, 360);
    EXPECT_EQ(size.height, 56);
    auto view = BannerView::Create("t-banner", size, AdPosition::Top);
    int paid = 0;
    view->OnAdPaid.Add([&](const AdValue&) { ++paid; });
    // Looks the strip up anew each time, because it comes and goes with the view and a kept
    // pointer could outlive it.
    auto strip = [&] { return E().Service<EventSystem>().FindByPath("AdBanner/Strip"); };
    EXPECT_EQ(LoadOutcome(*view), -1);
    // Loading alone puts the strip on the screen; Show has not been called yet.
    ASSERT_NE(strip(), nullptr);
    view->Hide();
    EXPECT_EQ(strip(), nullptr);
    view->Show();
    EXPECT_NE(strip(), nullptr);
    // Hiding and showing again is not a new load, so the count stays at the one payment.
    EXPECT_EQ(paid, 1);
    int opened = 0;
    view->OnAdOpening.Add([&](const AdEventArgs&) { ++opened; });
    EXPECT_TRUE(Click("AdBanner/Strip"));
    EXPECT_EQ(opened, 1);
    view.reset();  // a banner whose view is gone leaves the screen
    Frames(1);
    EXPECT_EQ(strip(), nullptr);
}

TEST_F(AdNetworkTest, InitialisationReportsOurAdapter) {
    // Refused settings don't stop the initialisation from completing. It reports the adapter as
    // not ready and passes this reason on as its description.
    Net().Refuse("the ids file is broken");
    InitializationStatus got;
    bool done = false;
    Net().Initialize([&](const InitializationStatus& s) {
        // Copied out so that the checks below can read the status after the callback has returned.
        got = s;
        done = true;
    });
    EXPECT_FALSE(done) << "completes in a later frame";
    ASSERT_TRUE(FramesUntil([&] { return done; }, 60));
    ASSERT_EQ(got.adapterStatusMap.size(), 1u);
    const AdapterStatus& ours = got.adapterStatusMap.at(std::string(AdNetwork::kAdapterName));
    EXPECT_EQ(ours.initializationState, AdapterStatus::State::NotReady);
    EXPECT_EQ(ours.description, "the ids file is broken");
}

}  // namespace
