#pragma once
// The one entry point through which the game shows advertisements: rewarded ads on request,
// an interstitial when its cooldown has run out, and the top banner.
//
// Until the ad network has reported that it is ready there are no clients: a rewarded request
// then ends in the caller's closed callback with false on the next frame (so a revive button
// becomes usable again), an interstitial request does nothing, and the banner calls do nothing.
//
// The ids come from the ad network's settings (Settings/Ads.json): the production ids in
// production mode, the test ids in test mode.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/task/Disposable.h"
#include "game/core/IInitialObserver.h"
#include "game/core/Singleton.h"
#include "game/services/AdMobID.h"
#include "game/services/AdsRewardEvents.h"
#include "game/services/ClientBanner.h"
#include "game/services/ClientInterstitial.h"
#include "game/services/ClientRewarded.h"
#include "game/stage/eStageState.h"
#include "game/util/CountdownTimer.h"

namespace sudsy {

class AdsSystem : public Singleton<AdsSystem>, public IInitialObserver {
public:
    static constexpr std::string_view kTypeName = "AdsSystem";
    static constexpr int kInterstitialCooldownSeconds = 50;

    AdsSystem();
    ~AdsSystem() override;

    // Starts the interstitial cooldown, then initialises the ad network (once, at start-up).
    void Initialize();
    // The game root has finished initialising: start the banner.
    void OnInitialEnd() override;

    // A new, empty record for a caller to fill in.
    static std::shared_ptr<AdsRewardEvents> GetAdsRewardEvents();
    // Shows a rewarded ad (at once if loaded, else after a wait behind the loading popup).
    void ShowRewardedAds(std::shared_ptr<AdsRewardEvents> adsRewardEvents);
    // Shows an interstitial only when the cooldown allows; restarts the cooldown then.
    void ShowInterstitial();
    // Show or hide the top banner if it exists; otherwise nothing.
    void ShowBanner();
    void HideBanner();

    // Restarts the interstitial cooldown when `restartCD` is true.
    void ReStartIntCD(bool restartCD);

    // ---- state, for the game and tests ----
    static bool HaveNoInterstitialChance;
    bool IsShowInterstitial() const { return isShowInterstitial; }
    const CountdownTimer& CdTimer() const { return cdTimer; }
    ClientRewarded* RewardedClient() const { return AdsReward.get(); }
    ClientInterstitial* InterstitialClient() const { return Interstitial.get(); }
    ClientBanner* BannerClient() const { return AdsBanner.get(); }
    const AdMobID& TestAdIds() const { return TestAd; }
    const AdMobID& AndroidIds() const { return Android; }
    // The ids in use: Android's in production mode, the test ids in test mode.
    const AdMobID& UsedIds() const;

    // ---- what the ads ask of the screens and the stage (tests put their own in) ----
    // The loading popup behind which a rewarded request waits for a late ad: PopupLoading
    // through the UI station unless replaced.
    void SetLoadingPopup(std::function<void()> show, std::function<void()> hide);
    void ShowLoadingPopup();
    void HideLoadingPopup();
    // The stage's state, for the banner's first show: the stage manager's (None without a game
    // root) unless replaced.
    void SetStageQuery(std::function<eStageState()> query) { stageQuery_ = std::move(query); }
    eStageState CurrentStage() const;
    // Whether the start-up preload has finished: the preloader's own flag unless replaced.
    void SetPreloadQuery(std::function<bool()> query) { preloadQuery_ = std::move(query); }
    bool IsPreloaded() const;

private:
    void CDEnd() { isShowInterstitial = true; }
    void ReadIds();
    void CreateClients();

    AdMobID TestAd;
    AdMobID TestAdiOS;
    AdMobID Android;
    AdMobID iOS;
    std::unique_ptr<ClientRewarded> AdsReward;
    std::unique_ptr<ClientInterstitial> Interstitial;
    std::unique_ptr<ClientBanner> AdsBanner;
    CountdownTimer cdTimer;
    bool isShowInterstitial = false;

    bool initializeAsked_ = false;
    engine::Disposable bannerStart_;
    std::function<void()> showLoading_, hideLoading_;
    std::shared_ptr<bool> loadingWanted_;  // false once a hide has been asked for
    std::function<eStageState()> stageQuery_;
    std::function<bool()> preloadQuery_;
    std::shared_ptr<bool> alive_;
};

}  // namespace sudsy
