/*
 * Takes a rewarded ad through load, show, reward and close, with handlers attached to each ad as
 * it is created. The earned flag joins two separate network events: the reward sets it, and the
 * close reports it to the caller and clears it. A failed load takes its own path, which tells the
 * current caller, may schedule another load of the same ad and then lets the caller go.
 */
#include "game/services/AdsReward.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/services/AdsGuard.h"
#include "game/services/AdsRoutines.h"

namespace sudsy {

AdsReward::AdsReward() : alive_(std::make_shared<bool>(true)) {}

// Cancels a reload that is still waiting; handlers held by the ad are stopped by the alive_ token
// instead.
AdsReward::~AdsReward() { delayset.Dispose(); }

void AdsReward::NewAndLoadRewardAd(const std::string& adUnitId) {
    engine::LogErrorByDesign("New & LoadAd Reward Ad: " + adUnitId);
    Create(adUnitId);
    LoadAd();
}

void AdsReward::Create(const std::string& adUnitId) {
    rewardedAd = engine::RewardedAd::Create(adUnitId);
    SetReward();
}

// Needs rewardedAd to be set, so Create calls it right after making the ad. A second call on the
// same ad would attach the handlers again and deliver each event twice.
void AdsReward::SetReward() {
    engine::RewardedAd& ad = *rewardedAd;
    ad.OnAdLoaded.Add(Guarded(alive_, [this] { HandleRewardedAdLoaded(); }));
    ad.OnAdFailedToLoad.Add(Guarded(alive_, [this](const engine::AdError& e) { HandleRewardedAdFailedToLoad(e); }));
    ad.OnAdOpening.Add(Guarded(alive_, [this](const engine::AdEventArgs&) { HandleRewardedAdOpening(); }));
    ad.OnAdFailedToShow.Add(Guarded(alive_, [this](const engine::AdError& e) { HandleRewardedAdFailedToShow(e); }));
    ad.OnUserEarnedReward.Add(Guarded(alive_, [this](const engine::Reward& r) { HandleUserEarnedReward(r); }));
    ad.OnAdClosed.Add(Guarded(alive_, [this](const engine::AdEventArgs&) { HandleRewardedAdClosed(); }));
}

void AdsReward::LoadAd() {
    if (rewardedAd) rewardedAd->LoadAd(engine::AdRequest{});
}

bool AdsReward::IsLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }

void AdsReward::Show() {
    // Passes the call on without asking IsLoaded, unlike the interstitial wrapper, so a caller
    // that needs a loaded ad has to ask first.
    if (rewardedAd) rewardedAd->Show();
}

void AdsReward::HandleRewardedAdLoaded() {
    engine::LogInfo(fmt::format("Rewarded Ad Loaded, IsLoaded = {}", BoolText(IsLoaded())));
    if (events) RaiseAll(events->OnAdLoaded);
}

void AdsReward::HandleRewardedAdFailedToLoad(const engine::AdError& error) {
    engine::LogInfo(fmt::format("Rewarded Ad FailedToLoad: {}. {}", error.GetCode(), error.GetMessage()));
    // The caller present now hears of it on the next frame, even though it is dropped below.
    CallNextFrame(Guarded(alive_, [caller = events] {
        if (caller) RaiseAll(caller->OnAdFailedToLoad);
    }));
    // Code 0 schedules nothing, code 3 waits 30 seconds, and another code such as 2 waits 5.
    if (error.GetCode() != 0) FailProcess(error.GetCode() == 3 ? DELAY_NO_FILL_SECONDS : DELAY_LOAD_SECONDS);
    // The routine above already holds its own reference to the record. The reload reports to
    // nobody unless a new record has been set by then.
    events = nullptr;
}

void AdsReward::HandleRewardedAdOpening() {
    const std::string id = rewardedAd ? rewardedAd->GetResponseInfo().GetResponseId() : std::string();
    engine::LogInfo(fmt::format("Rewarded Ad Opening, GetResponseId = {}", id));
    if (events) RaiseAll(events->OnAdOpening);
}

void AdsReward::HandleRewardedAdFailedToShow(const engine::AdError& error) {
    engine::LogInfo(fmt::format("Rewarded Ad FailedToShow : {}", error.GetMessage()));
    if (events) RaiseAll(events->OnAdFailedToShow);
}

void AdsReward::HandleUserEarnedReward(const engine::Reward& reward) {
    engine::LogInfo(fmt::format("On User Earned Reward: type = {}, amount = {}", reward.type, reward.amount));
    // Set at once and not in the routine below, so a close in the same frame already sees it.
    IsRewarded = true;
    CallNextFrame(Guarded(alive_, [this] {
        if (events) RaiseAll(events->OnUserEarnedReward);
    }));
}

void AdsReward::HandleRewardedAdClosed() {
    engine::LogInfo(fmt::format("Rewarded Ad Closed: IsRewarded = {}", BoolText(IsRewarded)));
    CallNextFrame(Guarded(alive_, [this] {
        // Copied first: the caller's callbacks may hand in a new record before they return.
        std::shared_ptr<AdsRewardEvents> caller = events;
        // The flag is read in the later frame, so a reward that arrives just after the close still
        // counts.
        if (caller) RaiseAll(caller->OnAdClosed, IsRewarded);
        // Cleared after the callbacks, and also when there is no caller, so the next ad starts as
        // not earned.
        IsRewarded = false;
    }));
}

void AdsReward::FailProcess(double delaySeconds) {
    // At most one reload waits: a new failure drops the earlier wait and starts counting again.
    delayset.Dispose();
    delayset = CallAfterGameSeconds(delaySeconds, Guarded(alive_, [this] { LoadAd(); }));
}

}  // namespace sudsy
