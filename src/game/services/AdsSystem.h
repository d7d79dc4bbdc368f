#pragma once
// The one entry point through which the game shows advertisements: rewarded ads on request,
// an interstitial when its cooldown has run out, and the top banner.
//
// Until the ad network has reported that it is ready there are no clients: a rewarded request
// then ends in the caller's closed callback with false on the next frame (so a revive button
// becomes usable again), an interstitial request does nothing, and the banner calls do nothing.
#include <memory>
#include <string_view>

#include "game/core/IInitialObserver.h"
#include "game/core/Singleton.h"
#include "game/services/AdsRewardEvents.h"

namespace sudsy {

class AdsSystem : public Singleton<AdsSystem>, public IInitialObserver {
public:
    static constexpr std::string_view kTypeName = "AdsSystem";

    AdsSystem() = default;
    ~AdsSystem() override = default;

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
};

}  // namespace sudsy
