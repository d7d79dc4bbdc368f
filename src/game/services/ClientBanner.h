#pragma once
// The top banner's client: makes and loads a new top banner on Initialize (at start and every
// time the network comes back) and, once it has loaded, shows it on the main screen and the
// result, and hides it anywhere else.
#include <memory>
#include <string>

#include "game/services/AdsBanner.h"
#include "game/services/iStateObserver.h"

namespace sudsy {

class ClientBanner final : public iStateObserver {
public:
    // With `preload` the banner is made at once (the game passes false and the ads facade
    // calls Initialize once the game root is up).
    ClientBanner(std::string adUnitId, bool preload);

    void Initialize();
    void Show() { adsBanner.ShowTopBanner(); }
    void Hide() { adsBanner.HideTopBanner(); }
    void Notified(engine::NetworkReachability reachability) override;

    // The banner view exists.
    bool HasBannerView() const { return adsBanner.TopBannerView() != nullptr; }
    const std::string& AdUnitId() const { return adUnitId; }
    AdsBanner& Wrapper() { return adsBanner; }

private:
    void OnLoaded();

    std::string adUnitId;
    AdsBanner adsBanner;
    std::shared_ptr<bool> alive_;
};

}  // namespace sudsy
