#pragma once
// The rewarded format's wrapper: owns the ad network's rewarded ad, logs its events, retries a
// failed load after 5 s (30 s when nothing filled) and forwards the events to the caller's
// record. Failed-to-load, earned-reward and closed reach the caller one frame later.
#include <memory>
#include <string>

#include "engine/services/AdObjects.h"
#include "engine/task/Disposable.h"
#include "game/services/AdsRewardEvents.h"

namespace sudsy {

class AdsReward {
public:
    static constexpr double DELAY_LOAD_SECONDS = 5.0;
    static constexpr double DELAY_NO_FILL_SECONDS = 30.0;

    AdsReward();
    ~AdsReward();
    AdsReward(const AdsReward&) = delete;
    AdsReward& operator=(const AdsReward&) = delete;

    void SetRewardEvents(std::shared_ptr<AdsRewardEvents> newEvents) { events = std::move(newEvents); }
    // Logs the id at error level, creates a fresh ad and loads it.
    void NewAndLoadRewardAd(const std::string& adUnitId);
    void Create(const std::string& adUnitId);
    void LoadAd();
    bool IsLoaded() const;
    void Show();

    // The closed handler; the client's time-out runs it as if the network had closed the ad.
    void HandleRewardedAdClosed();

    // ---- for tests and the client ----
    const std::shared_ptr<AdsRewardEvents>& Events() const { return events; }
    const std::shared_ptr<engine::RewardedAd>& RewardedAd() const { return rewardedAd; }
    bool HasPendingReload() const { return delayset.IsActive(); }

private:
    void SetReward();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const engine::AdError& error);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const engine::AdError& error);
    void HandleUserEarnedReward(const engine::Reward& reward);
    void FailProcess(double delaySeconds);

    std::shared_ptr<engine::RewardedAd> rewardedAd;
    std::shared_ptr<AdsRewardEvents> events;
    engine::Disposable delayset;
    bool IsRewarded = false;
    std::shared_ptr<bool> alive_;  // handlers and routines check it, so none outlives this
};

}  // namespace sudsy
