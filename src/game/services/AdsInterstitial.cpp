/*
 * Wraps one interstitial at a time: creating an ad also attaches the handlers that log its events
 * and pass them to the caller's record. Each handler looks up that record when it runs, so a
 * record set after the ad was created still receives its events, and one left in place goes on to
 * serve the next ad. Create has to come before LoadAd or Show, which do nothing while there is no
 * ad.
 */
#include "game/services/AdsInterstitial.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/services/AdsGuard.h"
#include "game/services/AdsRoutines.h"

namespace sudsy {

AdsInterstitial::AdsInterstitial() : alive_(std::make_shared<bool>(true)) {}

void AdsInterstitial::NewAndLoadAd(const std::string& adUnitId) {
    engine::LogErrorByDesign("Interstitial adUnitId: " + adUnitId);
    Create(adUnitId);
    LoadAd();
}

void AdsInterstitial::Create(const std::string& adUnitId) {
    interstitial = engine::InterstitialAd::Create(adUnitId);
    engine::InterstitialAd& ad = *interstitial;
    ad.OnAdLoaded.Add(Guarded(alive_, [this] {
        engine::LogInfo(fmt::format("Interstitial Ad Loaded, {}", BoolText(IsLoaded())));
        if (events) RaiseAll(events->OnAdLoaded);
    }));
    ad.OnAdFailedToLoad.Add(Guarded(alive_, [this](const engine::AdError& e) {
        engine::LogInfo(fmt::format("Interstitial Failed To Load: {}", e.GetCode()));
        if (events) RaiseAll(events->OnAdFailedToLoad);
    }));
    ad.OnAdOpening.Add(Guarded(alive_, [this](const engine::AdEventArgs&) {
        const std::string id = interstitial ? interstitial->GetResponseInfo().GetResponseId() : std::string();
        engine::LogInfo(fmt::format("Interstitial Ad Opened, GetResponseId = {}", id));
        if (events) RaiseAll(events->OnAdOpening);
    }));
    ad.OnAdClosed.Add(Guarded(alive_, [this](const engine::AdEventArgs& args) {
        engine::LogInfo(fmt::format("Interstitial AdClosed {}", args.ToString()));
        // The record is read when the frame comes, so one set between the close and that frame
        // gets the call. The local copy keeps the list alive should a callback set another record.
        CallNextFrame(Guarded(alive_, [this] {
            std::shared_ptr<AdsInterstitialEvents> caller = events;
            if (caller) RaiseAll(caller->OnAdClosed);
        }));
    }));
    ad.OnAdFailedToShow.Add(Guarded(alive_, [this](const engine::AdError& e) {
        engine::LogInfo(fmt::format("Interstitial Failed To Show {}", e.ToString()));
        if (events) RaiseAll(events->OnAdFailedToShow);
    }));
    ad.OnAdPaid.Add(Guarded(alive_, [this](const engine::AdValue& v) {
        engine::LogInfo(fmt::format("Interstitial Ad Paid, {}", v.ToString()));
        if (events) RaiseAll(events->OnPaidEvent);
    }));
}

void AdsInterstitial::LoadAd() {
    if (interstitial) interstitial->LoadAd(engine::AdRequest{});
}

void AdsInterstitial::Show() {
    // A request for an ad that is not loaded is dropped, not queued, so nothing pops up later when
    // the load completes.
    if (IsLoaded()) interstitial->Show();
}

}  // namespace sudsy
