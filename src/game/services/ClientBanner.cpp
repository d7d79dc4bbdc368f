/*
 * Ties the loading of the top banner to the current screen. Each Initialize sets a one-time loaded
 * handler and starts a load; when the load succeeds, the handler checks the preload and the stage
 * to decide what happens to the view. A notice that the network is reachable goes down the same
 * path again.
 */
#include "game/services/ClientBanner.h"

#include "game/services/AdsGuard.h"
#include "game/services/AdsSystem.h"
#include "game/services/NetworkMonitor.h"

namespace sudsy {

ClientBanner::ClientBanner(std::string id, bool preload) : adUnitId(std::move(id)), alive_(std::make_shared<bool>(true)) {
    if (preload) Initialize();
    NetworkMonitor::Instance().Register(this);
}

void ClientBanner::Initialize() {
    auto events = std::make_shared<AdsBannerEvents>();
    events->OnAdLoaded.push_back(Guarded(alive_, [this] { OnLoaded(); }));
    // Set before the load starts, so even a load that finishes at once finds the handler.
    adsBanner.SetTopEvents(std::move(events));
    adsBanner.TopNewAndLoadAd(adUnitId);
}

void ClientBanner::OnLoaded() {
    // Once per Initialize: a later load of the same view (a retry) leaves the banner as it is.
    adsBanner.SetTopEvents(std::make_shared<AdsBannerEvents>());
    AdsSystem& ads = AdsSystem::Instance();
    // Until the preload has finished the view is neither shown nor hidden here.
    if (!ads.IsPreloaded()) return;
    const eStageState stage = ads.CurrentStage();
    if (stage == eStageState::MainUI || stage == eStageState::WaitReward) ads.ShowBanner();
    else adsBanner.HideTopBanner();
}

void ClientBanner::Notified(engine::NetworkReachability reachability) {
    if (reachability != engine::NetworkReachability::NotReachable) Initialize();
}

}  // namespace sudsy
