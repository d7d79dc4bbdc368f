#pragma once
// The interstitial client: keeps a fresh interstitial loaded (again after each one shown, and
// when the network comes back) and shows it when loaded.
#include <memory>
#include <string>

#include "game/services/AdsInterstitial.h"
#include "game/services/iStateObserver.h"

namespace sudsy {

class ClientInterstitial final : public iStateObserver {
public:
    // Without `preload` nothing is made (the game always preloads).
    ClientInterstitial(std::string adUnitId, bool preload);

    // Appends this client's reload to the closed callbacks and hands the record to the wrapper.
    void SetEvent(std::shared_ptr<AdsInterstitialEvents> events);
    void Show() { adsInterstitial.Show(); }
    void NewAndLoadAd() { adsInterstitial.NewAndLoadAd(adUnitId); }
    void Notified(engine::NetworkReachability reachability) override;

    const std::string& AdUnitId() const { return adUnitId; }
    AdsInterstitial& Wrapper() { return adsInterstitial; }

private:
    std::string adUnitId;
    AdsInterstitial adsInterstitial;
    std::shared_ptr<bool> alive_;
};

}  // namespace sudsy
