#pragma once
// The interstitial format's wrapper: owns the ad network's interstitial, logs its events and
// forwards them to the caller's record (the close one frame later). A failed load is not
// retried here: the client reloads when the network comes back or after a shown ad closes.
#include <memory>
#include <string>

#include "engine/services/AdObjects.h"
#include "game/services/AdsInterstitialEvents.h"

namespace sudsy {

class AdsInterstitial {
public:
    AdsInterstitial();
    AdsInterstitial(const AdsInterstitial&) = delete;
    AdsInterstitial& operator=(const AdsInterstitial&) = delete;

    void SetEvents(std::shared_ptr<AdsInterstitialEvents> newEvents) { events = std::move(newEvents); }
    // Logs the id at error level, creates a fresh ad and loads it.
    void NewAndLoadAd(const std::string& adUnitId);
    void Create(const std::string& adUnitId);
    void LoadAd();
    bool IsLoaded() const { return interstitial && interstitial->IsLoaded(); }
    // Shows only a loaded ad.
    void Show();

    const std::shared_ptr<AdsInterstitialEvents>& Events() const { return events; }
    const std::shared_ptr<engine::InterstitialAd>& Ad() const { return interstitial; }

private:
    std::shared_ptr<engine::InterstitialAd> interstitial;
    std::shared_ptr<AdsInterstitialEvents> events;
    std::shared_ptr<bool> alive_;
};

}  // namespace sudsy
