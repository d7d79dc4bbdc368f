#pragma once
// The desktop's ad network: what a phone's ad SDK does for the game, with ads of our own.
//
// Initialise once (the completion reports our one adapter); then rewarded ads, interstitials and
// banner views (AdObjects.h) load by ad unit id and show. How loads go is a setting
// (AdSettings.h): per format a fill rate, a latency range in real time and the error code of a
// load that does not fill. A load also fails with code 2 while the device has no network, with
// code 1 for an ad unit id the settings do not list for the current mode, and with code 0 for
// everything while the settings are unusable. Outcomes are drawn from a generator of the
// network's own, seeded from the engine's seed, so ads never shift the game's random sequence.
//
// A full-screen ad is drawn over everything on a canvas of its own, with a countdown and a close
// button that are real UI nodes (paths below), so input scripts can click them. While it shows,
// the game under it gets no pointer (the card catches every press) and no keys, its audio is
// held, and the window's focus goes to the ad: the game sees focus lost, then gained when the
// ad closes. The banner is a strip at the top of the safe area on a canvas just below the ads'.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/services/AdObjects.h"
#include "engine/services/AdSettings.h"

namespace engine {

class Engine;
class Node;
class Font;
class SpriteAtlas;

class AdNetwork {
public:
    // Node paths of what the player sees, for input scripts and tests.
    static constexpr std::string_view kOverlayRoot = "AdNetwork";
    static constexpr std::string_view kRewardedClose = "AdNetwork/Rewarded/Close";
    static constexpr std::string_view kRewardedKeepWatching = "AdNetwork/Rewarded/Confirm/Resume";
    static constexpr std::string_view kRewardedCloseAnyway = "AdNetwork/Rewarded/Confirm/CloseAd";
    static constexpr std::string_view kInterstitialClose = "AdNetwork/Interstitial/Close";
    static constexpr std::string_view kBannerRoot = "AdBanner";
    static constexpr int kOverlaySortingOrder = 32000;
    static constexpr int kBannerSortingOrder = 31000;
    static constexpr std::string_view kAdapterName = "Sudsy.Ads.DesktopAdapter";

    explicit AdNetwork(Engine& engine);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // ---- settings (the app at start, tests) ----
    void Configure(AdsMode mode, AdIdSettings ids, AdBehaviour behaviour);
    // Reads both files (an empty behaviour path keeps the default behaviour). Every error goes
    // to the log at error level, and then every load fails with code 0.
    void ConfigureFromFiles(AdsMode mode, const std::filesystem::path& idsFile,
                            const std::filesystem::path& behaviourFile);
    // From now on every load fails with code 0 and this reason.
    void Refuse(std::string why);
    bool Usable() const { return refusal_.empty(); }
    AdsMode Mode() const { return mode_; }
    const AdIdSettings& Ids() const { return ids_; }
    // The ids the current mode uses on the phone the game ships on.
    const AdUnitIds& ModeIds() const { return mode_ == AdsMode::Test ? ids_.test : ids_.production; }
    const AdBehaviour& Behaviour() const { return behaviour_; }
    void SetBehaviour(AdBehaviour behaviour) { behaviour_ = std::move(behaviour); }

    // ---- the SDK's start ----
    // Completes on the main thread in a later frame with the adapters' statuses.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool IsInitialized() const { return initialized_; }

    // ---- what shows ----
    bool IsShowingFullScreen() const { return showing_ != nullptr; }
    const FullScreenAd* Showing() const { return showing_.get(); }
    // Seconds left of the showing ad's countdown (0 when none shows or it has run out).
    double CountdownLeft() const;
    // Loads started per format since the engine started (tests read it).
    int LoadsStarted(AdFormat format) const { return loadsStarted_[static_cast<int>(format)]; }
    // Screen pixels per density-independent pixel: the desktop counts a portrait screen as
    // 360 dp wide, as a common phone is.
    float DisplayScale() const;

private:
    friend class FullScreenAd;
    friend class BannerView;
    struct Outcome {
        bool filled = false;
        AdError error;
        double latency = 0;
        std::string responseId;
    };
    struct Strip;
    struct Card;

    Outcome Draw(AdFormat format, const std::string& adUnitId);
    bool KnowsUnit(AdFormat format, const std::string& adUnitId) const;
    const AdFormatBehaviour& BehaviourOf(AdFormat format) const;
    void StartLoad(FullScreenAd& ad);
    void StartLoad(BannerView& view);
    void Present(FullScreenAd& ad);
    void EarnReward();
    void Dismiss();
    void UpdateStrip(BannerView& view);
    void RemoveStrip(BannerView& view);
    void ClickBanner(uint64_t stripId);
    void LoadArt();

    Engine& engine_;
    Random random_;
    AdsMode mode_ = AdsMode::Test;
    AdIdSettings ids_;
    AdBehaviour behaviour_;
    std::string refusal_;
    bool initialized_ = false;
    bool initializing_ = false;
    int loadsStarted_[3] = {0, 0, 0};

    std::shared_ptr<FullScreenAd> showing_;
    std::unique_ptr<Card> card_;
    std::vector<std::unique_ptr<Strip>> strips_;
    uint64_t nextStrip_ = 0;
    std::shared_ptr<SpriteAtlas> atlas_;
    std::shared_ptr<Font> font_;
    bool artLoaded_ = false;
};

// The engine's ad network, made on first use: until configured it refuses every load.
AdNetwork& AdNetworkOf(Engine& engine);

}  // namespace engine
