#pragma once
// The banner format's wrapper: owns the top banner view, logs its events, retries a failed load
// after 5 s (30 s when nothing filled) and forwards the events to the caller's record.
#include <memory>
#include <string>

#include "engine/services/AdObjects.h"
#include "engine/task/Disposable.h"
#include "game/services/AdsBannerEvents.h"

namespace sudsy {

class AdsBanner {
public:
    static constexpr double DELAY_LOAD_SECONDS = 5.0;
    static constexpr double DELAY_NO_FILL_SECONDS = 30.0;

    AdsBanner();
    ~AdsBanner();
    AdsBanner(const AdsBanner&) = delete;
    AdsBanner& operator=(const AdsBanner&) = delete;

    void SetTopEvents(std::shared_ptr<AdsBannerEvents> events) { topEvents = std::move(events); }
    // Logs the id at error level, creates a new top banner view and loads it.
    void TopNewAndLoadAd(const std::string& adUnitID);
    void CreateTopAds(const std::string& adUnitID);
    void LoadTopBannerAd();
    void ShowTopBanner();
    void HideTopBanner();

    const std::shared_ptr<engine::BannerView>& TopBannerView() const { return topBannerView; }
    const std::shared_ptr<AdsBannerEvents>& TopEvents() const { return topEvents; }
    bool HasPendingReload() const { return delayset.IsActive(); }

private:
    void TopAdsFailProcess(double delaySeconds);

    engine::Disposable delayset;
    std::shared_ptr<engine::BannerView> topBannerView;
    std::shared_ptr<AdsBannerEvents> topEvents;
    std::shared_ptr<bool> alive_;
};

}  // namespace sudsy
