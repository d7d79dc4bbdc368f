/*
 * Makes a top banner view as wide as the screen, attaches the event handlers and asks it to load;
 * the outcome arrives later through those handlers. They look up the caller's record when an event
 * fires, so SetTopEvents has to come before the load for its result to be heard. Loading, showing
 * and hiding do nothing until CreateTopAds has made a view.
 */
#include "game/services/AdsBanner.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/AdNetwork.h"
#include "game/services/AdsGuard.h"
#include "game/services/AdsRoutines.h"

namespace sudsy {

AdsBanner::AdsBanner() : alive_(std::make_shared<bool>(true)) {}

AdsBanner::~AdsBanner() { delayset.Dispose(); }

void AdsBanner::TopNewAndLoadAd(const std::string& adUnitID) {
    engine::LogErrorByDesign(fmt::format("NewTop & LoadBanner Ad:  {}", adUnitID));
    CreateTopAds(adUnitID);
    LoadTopBannerAd();
}

void AdsBanner::CreateTopAds(const std::string& adUnitID) {
    engine::Engine& e = engine::Engine::Current();
    const float widthPixels = e.platform().ScreenSize().x;
    // Rounded down so that the banner is never wider than the screen: 1080 pixels at a scale of
    // 2.75 give 392, not 393.
    const int widthDp = static_cast<int>(std::floor(widthPixels / engine::AdNetworkOf(e).DisplayScale()));
    const engine::AdSize size = engine::AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(widthDp);
    // The earlier view, if any, is only replaced: it goes from the screen with its last owner.
    topBannerView = engine::BannerView::Create(adUnitID, size, engine::AdPosition::Top);
    engine::BannerView& view = *topBannerView;
    view.OnBannerAdLoaded.Add(Guarded(alive_, [this] {
        const std::string info = topBannerView ? topBannerView->GetResponseInfo().ToString() : std::string();
        engine::LogInfo(fmt::format("TopBanner Ad Loaded, GetResponseInfo = {} ", info));
        // The local copy keeps the record alive while its handlers run, even if one of them
        // replaces topEvents.
        if (std::shared_ptr<AdsBannerEvents> caller = topEvents) RaiseAll(caller->OnAdLoaded);
    }));
    view.OnBannerAdLoadFailed.Add(Guarded(alive_, [this](const engine::AdError& e) {
        engine::LogInfo(fmt::format("TopBanner Ad Failed To Load : {}. {}", e.GetCode(), e.GetMessage()));
        if (std::shared_ptr<AdsBannerEvents> caller = topEvents) RaiseAll(caller->OnAdFailedToLoad);
        // Code 0 gets no retry, code 3 waits 30 s and every other code 5 s.
        if (e.GetCode() != 0) TopAdsFailProcess(e.GetCode() == 3 ? DELAY_NO_FILL_SECONDS : DELAY_LOAD_SECONDS);
        // The record is dropped after a failure, so the retry's outcome is only logged unless
        // SetTopEvents supplies a new one.
        topEvents = nullptr;
    }));
    view.OnAdOpening.Add(Guarded(alive_, [this](const engine::AdEventArgs& args) {
        engine::LogInfo(fmt::format("TopBanner Ad Opened, {}", args.ToString()));
        if (std::shared_ptr<AdsBannerEvents> caller = topEvents) RaiseAll(caller->OnAdOpening);
    }));
    view.OnAdClosed.Add(Guarded(alive_, [this](const engine::AdEventArgs& args) {
        engine::LogInfo(fmt::format("TopBanner Ad Closed, {}", args.ToString()));
        if (std::shared_ptr<AdsBannerEvents> caller = topEvents) RaiseAll(caller->OnAdClosed);
    }));
    view.OnAdPaid.Add(Guarded(alive_, [this](const engine::AdValue& v) {
        engine::LogInfo(fmt::format("TopBanner Ad Paid, {}", v.ToString()));
        if (std::shared_ptr<AdsBannerEvents> caller = topEvents) RaiseAll(caller->OnPaidEvent);
    }));
}

void AdsBanner::LoadTopBannerAd() {
    if (topBannerView) topBannerView->LoadAd(engine::AdRequest{});
}

void AdsBanner::ShowTopBanner() {
    if (topBannerView) topBannerView->Show();
}

void AdsBanner::HideTopBanner() {
    if (topBannerView) topBannerView->Hide();
}

void AdsBanner::TopAdsFailProcess(double delaySeconds) {
    // Cancelling the earlier timer first keeps at most one reload pending. The retry loads
    // whichever view is current when it fires and creates none.
    delayset.Dispose();
    delayset = CallAfterGameSeconds(delaySeconds, Guarded(alive_, [this] { LoadTopBannerAd(); }));
}

}  // namespace sudsy
