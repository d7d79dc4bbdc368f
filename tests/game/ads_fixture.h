/*
 * Builds the common ground for the ad tests: the constructor configures the network and hands the
 * facade its callbacks, and the helpers then start it step by step. The order is Behave, StartAds,
 * then StartBanner where a banner is wanted. The popup counters, the stage and the preloaded flag
 * are shared with the facade through those callbacks, so a test steers or observes it by touching
 * plain members.
 */
#pragma once
// A running ads facade over the desktop ad network, with the loading popup, the stage and the
// preload replaced by values the test sets.
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/device/Device.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/EventSystem.h"
#include "game/core/UpdateSystem.h"
#include "game/services/AdsSystem.h"
#include "game/services/NetworkMonitor.h"
#include "support/EngineFixture.h"

namespace testsupport {

class AdsTest : public EngineTest {
protected:
    AdsTest() {
        E().Service<engine::AssetStore>().SetContentRoot(SUDSY_BINARY_DIR "/content");
        // The network is reachable before the monitor starts, so a later SetNetwork in a test is a
        // change from a known state.
        SetNetwork(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        E().Service<engine::EventSystem>();
        engine::AdIdSettings ids;
        // The prefixes tell the two sets apart in the log: in test mode a load reports t-rewarded,
        // not p-rewarded.
        ids.test = {"", "t-rewarded", "t-interstitial", "t-banner"};
        ids.production = {"app", "p-rewarded", "p-interstitial", "p-banner"};
        Net().Configure(engine::AdsMode::Test, ids, engine::AdBehaviour{});
        sudsy::UpdateSystem::Instance();
        sudsy::NetworkMonitor::Instance().Initialize();
        auto& ads = Ads();
        // The callbacks capture this, so they count and read the fixture's current members at the
        // moment of each call.
        ads.SetLoadingPopup([this] { ++popupShown; }, [this] { ++popupHidden; });
        ads.SetStageQuery([this] { return stage; });
        ads.SetPreloadQuery([this] { return preloaded; });
    }

    static sudsy::AdsSystem& Ads() { return sudsy::AdsSystem::Instance(); }
    engine::AdNetwork& Net() { return engine::AdNetworkOf(E()); }
    void SetNetwork(engine::NetworkReachability r) { E().Service<engine::Device>().SetReachabilityOverride(r); }
    // Every format behaves alike unless a test changes one.
    void Behave(double fill, double latency, int errorCode, double countdown = 1.0) {
        // The reward, Revive and 1, comes back in the log line the rewarded test expects.
        engine::AdFormatBehaviour b{fill, latency, latency, errorCode, countdown, "Revive", 1};
        Net().SetBehaviour({b, b, b});
    }
    // Initialises the facade and runs until its clients exist.
    void StartAds() {
        Ads().Initialize();
        // The client is null until start-up completes, which takes some frames. A failed ASSERT
        // here ends the helper, not the test that called it.
        ASSERT_TRUE(FramesUntil([] { return Ads().RewardedClient() != nullptr; }, 60));
    }
    void StartBanner() {
        Ads().OnInitialEnd();
        // The client is checked first because it may not exist yet when the polling begins.
        ASSERT_TRUE(FramesUntil([] { return Ads().BannerClient() && Ads().BannerClient()->HasBannerView(); }, 60));
    }
    // Counts starts, so failed loads and retries are included.
    int Loads(engine::AdFormat f) { return Net().LoadsStarted(f); }
    double Now() { return E().time().RealTime(); }
    bool Click(std::string_view path) { return E().Service<engine::EventSystem>().ClickNode(path); }

    int popupShown = 0, popupHidden = 0;
    // With these defaults a loaded banner is shown.
    sudsy::eStageState stage = sudsy::eStageState::MainUI;
    bool preloaded = true;
};

}  // namespace testsupport
